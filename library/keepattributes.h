// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a replaced file keeps of the file it replaces.

#include <QString>

#include <sys/stat.h>

namespace sparvel {

// Gives the new file (open on `newFd`) what decides who may use the old one (open on `oldFd`,
// whose state is `old`): its group, its owner where this process may give files away (only a
// privileged one may), its extended attributes with its ACL, and its permission bits. False, with
// the reason, when one of them other than the owner cannot be kept: a library shared by a group
// must not leave the group's hands because one of its users saved it.
bool CarryOverMetadata(int newFd, int oldFd, const struct stat &old, QString *reason);

} // namespace sparvel
