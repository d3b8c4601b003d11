// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/orientation.h"

#include "board/int16.h"

namespace sparvel {

// Turns orientation codes into decimal text and back, the reader being the lenient side: it takes
// the number a text begins with and falls back to 0.
QString OrientationTag(qint16 code)
{
    return QString::number(code);
}

qint16 TagCode(const QString &tag)
{
    qsizetype i = 0;
    const qsizetype n = tag.size();
    while (i < n && tag.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (tag.at(i) == u'-' || tag.at(i) == u'+')) {
        negative = tag.at(i) == u'-';
        ++i;
    }
    double value = 0;
    // Past 1e9 no further digit can bring the value back into 16 bits, so a long run of digits
    // stops here and ends as 0.
    while (i < n && tag.at(i).isDigit() && tag.at(i).unicode() < 128 && value < 1e9)
        value = value * 10 + (tag.at(i++).unicode() - u'0');
    if (i < n && tag.at(i) == u'.') {
        double scale = 0.1;
        for (++i; i < n && tag.at(i).unicode() >= u'0' && tag.at(i).unicode() <= u'9';
             ++i, scale /= 10)
            value += (tag.at(i).unicode() - u'0') * scale;
    }
    // Halves go to the even number on both sides of zero: "2.5" gives 2 and "-3.5" gives -4.
    return ToInt16(negative ? -value : value).value_or(0);
}

} // namespace sparvel
