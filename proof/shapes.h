// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/figure.h"

#include <QPointF>
#include <QVarLengthArray>
#include <QVector>

#include <optional>
#include <utility>

namespace sparvel {

// How far apart the end points of matches laid end to end may lie: they meet within 5 px.
inline constexpr double MeetTolerance = 5.0;

// The end points of a figure's matches gathered into nodes where they meet (within
// MeetTolerance of a node's first end point), and per match the nodes of its two ends.
struct EndNodes {
    QVarLengthArray<QPointF, 128> nodes;
    QVarLengthArray<int, 128> endNode; // per match: node of end a, then node of end b
};

EndNodes FindEndNodes(const Figure &figure);

// A square or a triangle of a figure, its sides fully covered by matches laid end to end.
struct Shape {
    int size = 0; // a square's side in matches; a triangle's three sides, see ShapeSize
    QVector<int>
        matches; // the figure's matches on its sides, ascending (a hidden duplicate included)
    QVector<int> nodes; // the end nodes on its sides (FindEndNodes), ascending
};

using Square = Shape;

// A triangle's size: the lengths of its sides in matches, shortest first, as one number.
inline int ShapeSize(int a, int b, int c)
{
    if (a > b)
        std::swap(a, b);
    if (b > c)
        std::swap(b, c);
    if (a > b)
        std::swap(a, b);
    return (a * 64 + b) * 64 + c;
}

// Every axis-aligned square of the figure, of every size; matches at other angles take no part.
QVector<Shape> FindSquares(const Figure &figure);

// Every triangle: three matches, or straight runs of matches laid end to end, whose end points
// meet pairwise, the three in three directions.
QVector<Shape> FindTriangles(const Figure &figure);

inline int CountTriangles(const Figure &figure)
{
    return int(FindTriangles(figure).size());
}

// Both, the figure's ends gathered once.
struct FigureShapes {
    QVector<Shape> squares;
    QVector<Shape> triangles;
};
FigureShapes FindShapes(const Figure &figure);

// True when the shapes are all of one size (also when there are none).
bool AllOneSize(const QVector<Shape> &shapes);

// The matches of the figure that lie on no side of any of the shapes, in figure order.
QVector<int> LooseMatches(const Figure &figure, const QVector<Shape> &shapes);

// The first two shapes (indices) that touch, sharing a node of their sides; nothing when none do.
std::optional<std::pair<int, int>> TouchingShapes(const QVector<Shape> &shapes);

} // namespace sparvel
