// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/accountnames.h"

#include "library/terminaltext.h"

#include <grp.h>
#include <pwd.h>

namespace sparvel {

// Turns user and group numbers into text for messages through the reentrant account lookups, which
// fill a buffer on the stack. The number itself is shown when a lookup fails or finds no entry.
QString UserName(uid_t uid)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    // An unknown uid can also return 0 and leave found null, so both are tested.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QStringLiteral("user %1").arg(
            EscapedForTerminal(QString::fromLocal8Bit(found->pw_name)));
    return QStringLiteral("user %1").arg(uid);
}

QString GroupName(gid_t gid)
{
    struct group entry {};
    struct group *found = nullptr;
    char buffer[4096];
    if (::getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return EscapedForTerminal(QString::fromLocal8Bit(found->gr_name));
    return QString::number(gid);
}

} // namespace sparvel
