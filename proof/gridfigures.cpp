// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/gridfigures.h"

#include "board/orientation.h"
#include "board/segment.h"

#include <QPointF>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

namespace sparvel {

namespace {

// The side of a unit square, in pixels: a match's length, as the 26-pixel sprite rectangles of
// upright and flat matches lay them end to end.
constexpr int Cell = 26;

// The box's middle, which a figure's middle is laid on.
constexpr double MiddleX = TrickBoxGeometry.width / 2;
constexpr double MiddleY = TrickBoxGeometry.height / 2;

// A grid of `columns` x `rows` cells, of which those in `cells` (bit row * columns + column) are
// there.
struct CellGrid {
    int columns = 0;
    int rows = 0;
    quint32 cells = 0;

    bool has(int column, int row) const
    {
        return column >= 0 && column < columns && row >= 0 && row < rows
               && (cells >> (row * columns + column) & 1) != 0;
    }
};

// The matches of the sides of a grid's cells, row by row: the flat ones above a row, then its
// upright ones, then the flat ones below the last. Nodes lie 26 pixels apart, the grid's middle on
// the box's; a flat match's rectangle stands 3 pixels above its line, an upright one's 3 pixels
// left of it, so that both lie on the line.
QVector<Placement> GridMatches(const CellGrid &g)
{
    const int left = int(MiddleX) - Cell * g.columns / 2;
    const int top = int(MiddleY) - Cell * g.rows / 2;
    QVector<Placement> matches;
    for (int line = 0; line <= g.rows; ++line) {
        for (int column = 0; column < g.columns; ++column) {
            if (g.has(column, line - 1) || g.has(column, line))
                matches.append({qint16(left + Cell * column), qint16(top + Cell * line - 3), 4});
        }
        if (line == g.rows)
            break;
        for (int x = 0; x <= g.columns; ++x) {
            if (g.has(x - 1, line) || g.has(x, line))
                matches.append({qint16(left + Cell * x - 3), qint16(top + Cell * line), 0});
        }
    }
    return matches;
}

// The outline of a rectangle of `columns` x `rows` cells, laid as GridMatches lays a grid.
QVector<Placement> FrameMatches(int columns, int rows)
{
    const int left = int(MiddleX) - Cell * columns / 2;
    const int top = int(MiddleY) - Cell * rows / 2;
    QVector<Placement> matches;
    for (int line : {0, rows}) {
        for (int column = 0; column < columns; ++column)
            matches.append({qint16(left + Cell * column), qint16(top + Cell * line - 3), 4});
        if (line == 0) {
            for (int row = 0; row < rows; ++row) {
                matches.append({qint16(left - 3), qint16(top + Cell * row), 0});
                matches.append({qint16(left + Cell * columns - 3), qint16(top + Cell * row), 0});
            }
        }
    }
    return matches;
}

// The cells of the grid turned or mirrored by one of the rectangle's symmetries: k 0..7, bit 0
// mirrors left to right, bit 1 top to bottom, bit 2 swaps columns and rows (square grids only).
quint32 CellsImage(const CellGrid &g, int k)
{
    quint32 image = 0;
    for (int row = 0; row < g.rows; ++row) {
        for (int column = 0; column < g.columns; ++column) {
            if (!g.has(column, row))
                continue;
            int x = k & 1 ? g.columns - 1 - column : column;
            int y = k & 2 ? g.rows - 1 - row : row;
            if (k & 4)
                std::swap(x, y);
            image |= quint32(1) << (y * g.columns + x);
        }
    }
    return image;
}

// Whether the cells hang together side to side, and use every row and column.
bool Joined(const CellGrid &g)
{
    for (int row = 0; row < g.rows; ++row) {
        bool used = false;
        for (int column = 0; column < g.columns; ++column)
            used = used || g.has(column, row);
        if (!used)
            return false;
    }
    for (int column = 0; column < g.columns; ++column) {
        bool used = false;
        for (int row = 0; row < g.rows; ++row)
            used = used || g.has(column, row);
        if (!used)
            return false;
    }
    const quint32 first = g.cells & (~g.cells + 1);
    quint32 reached = first;
    for (quint32 before = 0; before != reached;) {
        before = reached;
        for (int row = 0; row < g.rows; ++row) {
            for (int column = 0; column < g.columns; ++column) {
                if (!(reached >> (row * g.columns + column) & 1))
                    continue;
                const int near[4][2] = {
                    {column - 1, row}, {column + 1, row}, {column, row - 1}, {column, row + 1}};
                for (const auto &n : near) {
                    if (g.has(n[0], n[1]))
                        reached |= quint32(1) << (n[1] * g.columns + n[0]);
                }
            }
        }
    }
    return reached == g.cells;
}

// Whether a cell the grid lacks has all four sides all the same, from the cells around it: the
// matches are then those of the grid with the cell, and its square is there.
bool Enclosed(const CellGrid &g)
{
    for (int row = 0; row < g.rows; ++row) {
        for (int column = 0; column < g.columns; ++column) {
            if (!g.has(column, row) && g.has(column - 1, row) && g.has(column + 1, row)
                && g.has(column, row - 1) && g.has(column, row + 1))
                return true;
        }
    }
    return false;
}

// "A1 C2": the cells the grid lacks, by column letter and row number.
QString MissingText(const CellGrid &g)
{
    QStringList names;
    for (int row = 0; row < g.rows; ++row) {
        for (int column = 0; column < g.columns; ++column) {
            if (!g.has(column, row))
                names.append(QStringLiteral("%1%2").arg(QChar(u'A' + column)).arg(row + 1));
        }
    }
    return names.join(u' ');
}

// Triangles. Nodes lie at i x Across + j x Up: Up is a slanted match's step, 22.5 degrees right
// of the upright, and Across the flat step that closes a triangle with apex 45 degrees. All matches
// are as long, so they cannot all end on the nodes: the slanted step is made longer than a match
// and the flat one shorter by as much at each end, so that the ends that meet at a node lie at
// most some 3.4 pixels apart, well within the 5 pixels the checker allows.
constexpr double Pi = 3.14159265358979323846;
const double Slant = std::sin(22.5 * Pi / 180);
const double Rise = std::cos(22.5 * Pi / 180);

// A match's length as its segment runs, and the slanted step that gives both kinds of step the
// same overhang: L - length = length - 2 L sin(22.5 degrees).
double SlantedStep()
{
    const Segment s = PlacementSegment({0, 0, 4});
    const double length = s.b.x() - s.a.x();
    return 2 * length / (1 + 2 * Slant);
}

QPointF TriangleNode(int i, int j)
{
    static const double step = SlantedStep();
    return QPointF(step * (2 * Slant * i + Slant * j), -step * Rise * j);
}

// A triangle of the lattice: up (apex at the top) or down, with its lower left node at (i, j)
// for an up one and its upper left at (i, j + 1) for a down one.
struct Triangle {
    int i;
    int j;
    bool up;
};

struct Edge {
    int ai, aj, bi, bj;
    qint16 code;

    friend bool operator==(const Edge &a, const Edge &b)
    {
        return a.ai == b.ai && a.aj == b.aj && a.bi == b.bi && a.bj == b.bj;
    }
};

// The matches of the triangles' sides, each side once, in the order of the triangles; laid with
// the middle of the figure's rectangles on the box's middle.
QVector<Placement> TriangleMatches(const QVector<Triangle> &triangles)
{
    QVector<Edge> edges;
    auto add = [&edges](int ai, int aj, int bi, int bj, qint16 code) {
        const Edge e{ai, aj, bi, bj, code};
        if (!edges.contains(e))
            edges.append(e);
    };
    for (const Triangle &t : triangles) {
        if (t.up) {
            add(t.i, t.j, t.i + 1, t.j, 4);
            add(t.i, t.j, t.i, t.j + 1, 1);
            add(t.i + 1, t.j, t.i, t.j + 1, 15);
        } else {
            add(t.i + 1, t.j, t.i + 1, t.j + 1, 1);
            add(t.i, t.j + 1, t.i + 1, t.j + 1, 4);
            add(t.i + 1, t.j, t.i, t.j + 1, 15);
        }
    }
    QVector<QPointF> at;
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const Edge &e : edges) {
        const QPointF middle = (TriangleNode(e.ai, e.aj) + TriangleNode(e.bi, e.bj)) / 2;
        const QPointF corner = middle - PlacementSegment({0, 0, e.code}).middle();
        const Orientation &o = Orientations[size_t(e.code)];
        left = std::min(left, corner.x());
        right = std::max(right, corner.x() + o.width);
        top = std::min(top, corner.y());
        bottom = std::max(bottom, corner.y() + o.height);
        at.append(corner);
    }
    const QPointF shift(MiddleX - (left + right) / 2, MiddleY - (top + bottom) / 2);
    QVector<Placement> matches;
    for (qsizetype k = 0; k < edges.size(); ++k) {
        const QPointF p = at[k] + shift;
        matches.append({qint16(std::lround(p.x())), qint16(std::lround(p.y())), edges[k].code});
    }
    return matches;
}

} // namespace

bool ClearOfBorder(const QVector<Placement> &matches)
{
    const int width = int(TrickBoxGeometry.width);
    const int height = int(TrickBoxGeometry.height);
    return std::all_of(matches.begin(), matches.end(), [&](const Placement &p) {
        const Orientation &o = Orientations[size_t(p.o)];
        return p.x >= BoxBorderWidth && p.y >= BoxBorderWidth
               && p.x + o.width <= width - BoxBorderWidth
               && p.y + o.height <= height - BoxBorderWidth;
    });
}

QVector<GridFigure> SquareFigures()
{
    QVector<GridFigure> figures;
    QVector<GridFigure> frames;
    for (int columns = 1;; ++columns) {
        bool any = false;
        for (int rows = 1; rows <= columns; ++rows) {
            // A grid fits where its outline does.
            if (!ClearOfBorder(FrameMatches(columns, rows)))
                continue;
            const CellGrid whole{columns, rows, quint32((quint64(1) << (columns * rows)) - 1)};
            any = true;
            const QString size = QStringLiteral("%1x%2").arg(columns).arg(rows);
            const int kinds = columns == rows ? 8 : 4;
            const int cellCount = columns * rows;
            // The grids by the number of cells they lack; of the images of one set of cells under
            // the grid's symmetries the one of the smallest bits stands for them all.
            for (int missing = 0; missing <= MostMissingCells && missing < cellCount; ++missing) {
                QVector<int> gone(missing);
                for (int k = 0; k < missing; ++k)
                    gone[k] = k;
                while (true) {
                    CellGrid g = whole;
                    for (int cell : gone)
                        g.cells &= ~(quint32(1) << cell);
                    bool least = true;
                    for (int k = 1; k < kinds && least; ++k)
                        least = CellsImage(g, k) >= g.cells;
                    const QVector<Placement> matches = GridMatches(g);
                    if (least && Joined(g) && !Enclosed(g)
                        && matches.size() <= MaxCopyableMatches) {
                        const QString name =
                            missing == 0 ? size + QStringLiteral(" grid")
                                         : size + QStringLiteral(" grid less ") + MissingText(g);
                        figures.append({GridKind::Squares, name, size, matches});
                    }
                    // The next set of `missing` cells, in the order of combinations.
                    int k = missing - 1;
                    while (k >= 0 && gone[k] == cellCount - missing + k)
                        --k;
                    if (k < 0)
                        break;
                    ++gone[k];
                    for (int m = k + 1; m < missing; ++m)
                        gone[m] = gone[m - 1] + 1;
                }
            }
            if (columns >= 2) {
                const QString frame = size + QStringLiteral(" frame");
                frames.append({GridKind::Squares, frame, frame, FrameMatches(columns, rows)});
            }
        }
        if (!any)
            break;
    }
    return figures + frames;
}

QVector<GridFigure> TriangleFigures()
{
    QVector<GridFigure> figures;
    auto add = [&figures](const QString &name, const QString &size,
                          const QVector<Triangle> &triangles) {
        const QVector<Placement> matches = TriangleMatches(triangles);
        if (!ClearOfBorder(matches) || matches.size() > MaxCopyableMatches)
            return false;
        figures.append({GridKind::Triangles, name, size, matches});
        return true;
    };
    // Strips: a row of triangles, each the other way up from the one before.
    for (int n = 2;; ++n) {
        QVector<Triangle> row;
        for (int k = 0; k < n; ++k)
            row.append({k / 2, 0, k % 2 == 0});
        const QString name = QStringLiteral("strip of %1").arg(n);
        if (!add(name, name, row))
            break;
    }
    // Towers: the same along a slanted line. From an up triangle, and for an even number from a
    // down one: for an odd number the two are one tower turned half round.
    for (int n = 2;; ++n) {
        bool any = false;
        for (int first = 0; first < (n % 2 == 0 ? 2 : 1); ++first) {
            // Two triangles from an up one are the strip of 2.
            if (n == 2 && first == 0)
                continue;
            QVector<Triangle> column;
            for (int k = first; k < first + n; ++k)
                column.append({0, k / 2, k % 2 == 0});
            const QString size = QStringLiteral("tower of %1").arg(n);
            any =
                add(first == 0 ? size : size + QStringLiteral(" on a point"), size, column) || any;
        }
        if (!any)
            break;
    }
    // Strips laid on strips: big triangles of side 2 and more, and the same with their top rows
    // gone (trapezoids).
    for (int side = 2;; ++side) {
        bool any = false;
        for (int rows = side; rows >= 2; --rows) {
            QVector<Triangle> stack;
            for (int j = 0; j < rows; ++j) {
                for (int k = 0; k < 2 * (side - j) - 1; ++k)
                    stack.append({k / 2, j, k % 2 == 0});
            }
            const QString name = rows == side ? QStringLiteral("triangle of %1").arg(stack.size())
                                              : QStringLiteral("trapezoid of %1").arg(stack.size());
            any = add(name, name, stack) || any;
        }
        if (!any)
            break;
    }
    // Strips of 2 x width triangles on one another, each a step to the right: parallelograms.
    for (int rows = 2; rows <= 4; ++rows) {
        for (int width = 2;; ++width) {
            QVector<Triangle> stack;
            for (int j = 0; j < rows; ++j) {
                for (int k = 0; k < 2 * width; ++k)
                    stack.append({k / 2, j, k % 2 == 0});
            }
            const QString name = QStringLiteral("%1 strips of %2").arg(rows).arg(2 * width);
            if (!add(name, name, stack))
                break;
        }
    }
    // The six triangles around one corner.
    add(QStringLiteral("hexagon"), QStringLiteral("hexagon"),
        {{0, 0, true}, {0, 0, false}, {1, 0, true}, {0, -1, false}, {1, -1, true}, {1, -1, false}});
    return figures;
}

QVector<GridFigure> FiguresOf(GridKind kind)
{
    return kind == GridKind::Squares ? SquareFigures() : TriangleFigures();
}

} // namespace sparvel
