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

std::optional<QVector<Placement>> LayoutEquation(const QString &text, GlyphFamily family,
                                                 int width, int height)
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
    return placements;
}

} // namespace sparvel
