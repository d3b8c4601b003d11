// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace sparvel {

// The window's icon, drawn at whatever size the desktop asks for (the title bar, a task bar, a
// screen of any pixel ratio) when it asks, rather than scaled from one size.
QIcon WindowIcon();

} // namespace sparvel
