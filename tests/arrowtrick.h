// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The example trick "Arrow" (two matches, one in the solution) as the program writes it: 84 bytes,
// every line ending with CR LF.
inline QByteArray ArrowTrick()
{
    return QByteArray::fromHex("2A4172726F770D0A"
                               "2B4D6F7665206F6E65206D617463680D0A"
                               "2B200D0A"
                               "2032200D0A"
                               "203430202C203230202C2030200D0A"
                               "203430202C203436202C2034200D0A"
                               "2031200D0A"
                               "203430202C203230202C2038200D0A");
}
