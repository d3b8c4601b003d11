#include "proof/equationlayout.h"

namespace sparvel {

std::optional<QVector<Placement>> LayoutEquation(const QString &text, GlyphFamily family,
                                                 int width, int height)
{
    QVector<GlyphExtent> rooms;
    int total = 0;
    for (const QChar ch : text) {
        if (ch.unicode() > 127 || !FindGlyph(family, char(ch.unicode())))
            return std::nullopt;
        const GlyphExtent room = GlyphRoom(family, char(ch.unicode()));
        rooms.append(room);
        total += room.width() + (rooms.size() > 1 ? GlyphGap : 0);
    }
    QVector<Placement> placements;
    int left = (width - total) / 2;
    const int top = (height - RowHeight) / 2;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QPoint origin(left - rooms[i].left, top);
        for (const Placement &stroke : FindGlyph(family, char(text[i].unicode()))->strokes)
            placements.append(StrokeAt(stroke, origin));
        left += rooms[i].width() + GlyphGap;
    }
    return placements;
}

} // namespace sparvel
