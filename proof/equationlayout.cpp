// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/equationlayout.h"

namespace sparvel {

int RowWidth(QStringView text, GlyphFamily family)
{
    int total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > 127 || !FindGlyph(family, char(c)))
            return -1;
        total += GlyphRoom(family, char(c)).width() + (i > 0 ? GlyphGap : 0);
    }
    return total;
}

std::optional<QVector<Placement>> LayoutEquation(const QString &text, GlyphFamily family, int width,
                                                 int height)
{
    const int total = RowWidth(text, family);
    if (total < 0)
        return std::nullopt;
    QVector<Placement> placements;
    placements.reserve(text.size() * 7);
    int left = (width - total) / 2;
    const int top = (height - RowHeight) / 2;
    for (const QChar ch : text) {
        const char symbol = char(ch.unicode());
        const GlyphExtent room = GlyphRoom(family, symbol);
        const QPoint origin(left - room.left, top);
        for (const Placement &stroke : FindGlyph(family, symbol)->strokes)
            placements.append(StrokeAt(stroke, origin));
        left += room.width() + GlyphGap;
    }
    // The rooms are centred; where a glyph is narrower than its room at an end of the row (a 1
    // leading a number stands at the right of its digit's room), the matches may fit the box's
    // border only when they are centred instead.
    const GlyphExtent drawn = ExtentOf(placements);
    if (drawn.width() > width - 2 * BoxBorderWidth)
        return std::nullopt;
    if (drawn.left < BoxBorderWidth || drawn.right > width - BoxBorderWidth) {
        const int dx = (width - drawn.width()) / 2 - drawn.left;
        for (Placement &p : placements)
            p.x = qint16(p.x + dx);
    }
    return placements;
}

} // namespace sparvel
