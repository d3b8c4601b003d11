// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text from a library file, or from another user, on its way to a terminal.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace sparvel {

// The text with every control character written as \xNN (the C0 controls and DEL, and the C1
// controls U+0080 to U+009F, which a terminal may act on as well): a description that holds the
// escape character cannot retitle, clear or recolour the terminal of the one who reads it. All
// other characters, a backslash among them, stay as they are.
QString EscapedForTerminal(QStringView text);

// The same for UTF-8 bytes, appended to `out`.
void AppendEscapedForTerminal(QByteArray &out, QStringView text);

} // namespace sparvel
