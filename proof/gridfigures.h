// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"

#include <QString>
#include <QVector>

namespace sparvel {

// The figures the program makes square and triangle tricks of, each laid out centred in the
// TRICK box with every match clear of the 4-pixel border the window draws inside it.
//
// Squares: grids of unit squares on a 26-pixel lattice (a match's length), up to the 6 columns
// and 4 rows the box holds; grids with cells missing, the cells that are left joined side to
// side and every row and column of the grid still used; and frames, the outline of a rectangle
// of cells. Triangles: strips (a row of triangles between two flat lines, each one the other way
// up from the one before) and towers (the same between two lines at 22.5 degrees to the upright),
// of triangles with a 45-degree apex: two matches 22.5 degrees either side of the upright and a
// flat one across their feet; and strips laid on strips: big triangles, big triangles without
// their top rows (trapezoids), rows of strips each a step to the right of the one below
// (parallelograms), and the hexagon of six triangles around a corner.
//
// Each figure is there once up to the turns and mirrors the board allows: a figure that one of
// them makes of another is left out. No figure has more matches than "Copy Trick to Solution"
// can copy.

enum class GridKind { Squares, Triangles };

struct GridFigure {
    GridKind kind = GridKind::Squares;
    // The figure in words, as the tricks' descriptions name it: "3x2 grid", "4x3 grid less A1
    // C2" (the cells it lacks by column letter and row number, from the top left), "3x3 frame",
    // "strip of 5", "tower of 4" (standing on the flat side of a triangle; "tower of 4 on a point"
    // stands on a corner), "triangle of 9", "trapezoid of 8", "2 strips of 6", "hexagon".
    QString name;
    // The size its tricks count under: "3x2" for every figure of that grid, "3x3 frame", and
    // for triangles the name without the corner a tower stands on.
    QString size;
    QVector<Placement> matches;
};

// Every square figure, by size (columns, then rows), the whole grid first, then the grids with
// one cell missing, then two and so on, then the frames.
QVector<GridFigure> SquareFigures();

// Every triangle figure: the strips, shortest first, then the towers.
QVector<GridFigure> TriangleFigures();

QVector<GridFigure> FiguresOf(GridKind kind);

// The most cells a grid may lack: more leave figures that are hardly grids.
inline constexpr int MostMissingCells = 3;

// Whether every match lies inside the box clear of its border.
bool ClearOfBorder(const QVector<Placement> &matches);

} // namespace sparvel
