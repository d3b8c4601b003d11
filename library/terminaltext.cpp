// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/terminaltext.h"

#include <cstdio>

namespace sparvel {

namespace {

bool IsControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

} // namespace

QString EscapedForTerminal(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (IsControl(ch.unicode())) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", unsigned(ch.unicode()));
            out += QLatin1StringView(escape);
        } else {
            out += ch;
        }
    }
    return out;
}

void AppendEscapedForTerminal(QByteArray &out, QStringView text)
{
    // Most texts are plain ASCII: they go in without a detour, straight into the room made for
    // them.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *to = out.data() + start;
    const char16_t *from = text.utf16();
    qsizetype plain = 0;
    while (plain < text.size() && from[plain] < 0x80 && !IsControl(from[plain])) {
        to[plain] = char(from[plain]);
        ++plain;
    }
    out.resize(start + plain);
    if (plain < text.size())
        out.append(EscapedForTerminal(text.sliced(plain)).toUtf8());
}

} // namespace sparvel
