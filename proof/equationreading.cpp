#include "proof/equationreading.h"

#include "board/segment.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <optional>

namespace sparvel {

EquationReading ReadEquation(const QVector<Placement> &placements)
{
    return ReadEquation(MakeFigure(placements));
}

EquationReading ReadEquation(const Figure &figure)
{
    EquationReading reading;
    // Matches overlapping from left to right (within this many pixels) belong to one glyph.
    constexpr double Joining = 2.0;
    QVarLengthArray<int, 64> order(figure.size());
    for (int i = 0; i < figure.size(); ++i)
        order[i] = i;
    auto leftOf = [&](int i) { return std::min(figure[i].s.a.x(), figure[i].s.b.x()); };
    auto rightOf = [&](int i) { return std::max(figure[i].s.a.x(), figure[i].s.b.x()); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return leftOf(a) < leftOf(b); });

    bool digits = false;
    bool roman = false;
    bool equals = false;
    for (qsizetype begin = 0; begin < order.size();) {
        // The glyph's matches: order[begin] up to order[end - 1].
        qsizetype end = begin + 1;
        double reach = rightOf(order[begin]);
        while (end < order.size() && leftOf(order[end]) <= reach + Joining)
            reach = std::max(reach, rightOf(order[end++]));
        const QVarLengthArray<int, 16> cluster(order.begin() + begin, order.begin() + end);
        begin = end;

        std::optional<GlyphRead> found;
        const FigureMatch &first = figure[cluster[0]];
        for (GlyphFamily family : {GlyphFamily::Digits, GlyphFamily::Roman}) {
            for (const GlyphShape &shape : GlyphShapes(family)) {
                if (found || shape.strokes.size() != cluster.size())
                    continue;
                if (family == GlyphFamily::Roman && IsOperator(shape.symbol))
                    continue; // already tried with the digits
                for (const Placement &stroke : shape.strokes) {
                    if (found || DirectionClass(stroke.o) != DirectionClass(first.p.o))
                        continue;
                    const QPointF d = first.s.middle() - PlacementSegment(stroke).middle();
                    const QPoint origin(int(std::lround(d.x())), int(std::lround(d.y())));
                    QVarLengthArray<int, 8> used;
                    for (const Placement &s : shape.strokes) {
                        const Segment want = PlacementSegment(StrokeAt(s, origin));
                        const qsizetype before = used.size();
                        for (int m : cluster) {
                            if (!used.contains(m) && SamePlace(want, figure[m].s)) {
                                used.append(m);
                                break;
                            }
                        }
                        if (used.size() == before)
                            break;
                    }
                    if (used.size() == cluster.size())
                        found = GlyphRead{shape.symbol, &shape, origin};
                }
            }
        }
        if (!found) {
            reading.strayMatch = cluster[0];
            return reading;
        }
        if (IsOperator(found->symbol)) {
            equals = equals || found->symbol == '=';
        } else if (found->symbol >= '0' && found->symbol <= '9') {
            digits = true;
        } else {
            roman = true;
        }
        reading.glyphs.append(*found);
        reading.text += QLatin1Char(found->symbol);
    }
    reading.family = roman ? GlyphFamily::Roman : GlyphFamily::Digits;
    reading.ok = equals && (digits != roman);
    return reading;
}

bool MayReadAsEquation(const Figure &figure)
{
    const QVector<Placement> &bars = FindGlyph(GlyphFamily::Digits, '=')->strokes;
    const Segment upper = PlacementSegment(bars[0]);
    const Segment lower = PlacementSegment(bars[1]);
    const QPointF apart = lower.middle() - upper.middle();
    QVarLengthArray<QPointF, 64> flat;
    for (const FigureMatch &m : figure) {
        if (DirectionClass(m.p.o) == DirectionClass(bars[0].o))
            flat.append(m.s.middle());
    }
    for (const QPointF &a : flat) {
        for (const QPointF &b : flat) {
            const QPointF d = b - a - apart;
            if (std::abs(d.x()) <= SamePlaceTolerance && std::abs(d.y()) <= SamePlaceTolerance)
                return true;
        }
    }
    return false;
}

} // namespace sparvel
