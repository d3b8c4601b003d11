// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/symmetry.h"

#include <QVarLengthArray>

#include <cmath>

namespace sparvel {

namespace {

// cos and sin of eighths x 45 degrees.
constexpr double Root = 0.70710678118654752;
// Indexed by eighths, clockwise; the quarter turns use exact 0, 1 and -1, so they bring in no
// rounded factor.
constexpr double Cos[8] = {1, Root, 0, -Root, -1, -Root, 0, Root};
constexpr double Sin[8] = {0, Root, 1, Root, 0, -Root, -1, -Root};

} // namespace

// Works on the offset from the centre and mirrors before it turns; code() keeps the same order, so
// points and directions agree. With eighths = 2 the offset (1, 0) becomes (0, 1): east goes to
// south.
QPointF Isometry::apply(const QPointF &p) const
{
    double x = p.x() - centre.x();
    const double y = p.y() - centre.y();
    if (mirror)
        x = -x;
    // Clockwise on the screen, y downward.
    const int k = eighths & 7;
    return {centre.x() + x * Cos[k] - y * Sin[k], centre.y() + x * Sin[k] + y * Cos[k]};
}

// Sixteen codes make the full circle, so an eighth is two codes, and a mirror image negates the
// code. Code 4 mirrored is 12, and a turn by 2 eighths then gives 16, which wraps to 0.
int Isometry::code(int c) const
{
    const int mirrored = mirror ? (16 - c) % 16 : c;
    return (mirrored + 2 * eighths) & 15;
}

Segment Isometry::apply(const Segment &s) const
{
    return {apply(s.a), apply(s.b)};
}

// Maps the middle of the match and works back to a position, since the offset from position to
// middle depends on the direction, which the image may change.
Placement Isometry::apply(const Placement &p) const
{
    const QPointF middle = apply(PlacementSegment(p).middle());
    const qint16 o = qint16(code(p.o));
    const QPointF at = middle - PlacementSegment({0, 0, o}).middle();
    return {qint16(std::lround(at.x())), qint16(std::lround(at.y())), o};
}

QVector<Isometry> SquareTurns(const QPointF &centre)
{
    QVector<Isometry> turns;
    // The unturned, unmirrored image comes first: Symmetries takes it as the identity without
    // testing it.
    for (const bool mirror : {false, true}) {
        for (int eighths = 0; eighths < 8; eighths += 2)
            turns.append({eighths, mirror, centre});
    }
    return turns;
}

QPointF FigureCentre(const Figure &figure)
{
    QPointF sum;
    for (const FigureMatch &m : figure)
        sum += m.s.middle();
    // An empty figure gives (0, 0) instead of a division by zero.
    return figure.isEmpty() ? sum : sum / double(figure.size());
}

bool SameFigure(const Figure &figure, const QVector<Segment> &image, QPointF shift)
{
    if (figure.size() != image.size())
        return false;
    // Each match of the figure can be claimed once, so two image matches on one place need two
    // matches there. With equal sizes, a partner for every image match makes the pairing one to
    // one.
    QVarLengthArray<bool, 64> used(figure.size(), false);
    for (const Segment &s : image) {
        const Segment moved{s.a + shift, s.b + shift};
        bool found = false;
        for (int i = 0; i < figure.size() && !found; ++i) {
            if (!used[i] && SamePlace(moved, figure[i].s))
                used[i] = found = true;
        }
        if (!found)
            return false;
    }
    return true;
}

QVector<Isometry> Symmetries(const Figure &figure)
{
    const QVector<Isometry> turns = SquareTurns(FigureCentre(figure));
    QVector<Isometry> symmetries{turns.first()};
    QVector<Segment> image(figure.size());
    // An empty figure passes every test here and so gets all eight images.
    for (qsizetype t = 1; t < turns.size(); ++t) {
        for (qsizetype i = 0; i < figure.size(); ++i)
            image[i] = turns[t].apply(figure[i].s);
        if (SameFigure(figure, image))
            symmetries.append(turns[t]);
    }
    return symmetries;
}

} // namespace sparvel
