// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Users and groups by name, for messages.

#include <QString>

#include <sys/types.h>

namespace sparvel {

// "user alice", or "user 1234" where the number has no name; names come from the system's user
// list and are shown with their control characters escaped.
QString UserName(uid_t uid);
// The group's name, or its number where it has none.
QString GroupName(gid_t gid);

} // namespace sparvel
