// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/figure.h"
#include "proof/places.h"

#include <functional>

namespace sparvel {

// Areas are counted in unit squares: a square whose side is one match, the 26-pixel pitch of
// matches laid end to end, 676 square pixels.
inline constexpr double UnitSide = 26.0;
inline constexpr double UnitSquarePixels = UnitSide * UnitSide;

// How far apart two areas of a figure may lie, in unit squares, and still be the same: a twentieth
// of a unit square, and a hundredth more for each slanted match, whose place the box rounds to
// whole pixels (a diamond of four reads from 0.98 to 1.03). Areas that the 16 directions draw
// differently from a few matches lie further apart (a rhombus of 67.5 degrees, 0.92, from the
// square).
double AreaTolerance(const Figure &figure);

inline bool SameArea(double a, double b, double tolerance = 0.05)
{
    return a - b <= tolerance && b - a <= tolerance;
}

// What a figure's matches enclose. The matches are the edges of a graph on the nodes where their
// ends meet (FindEndNodes); its faces are found by walking round each node in the order of the
// matches' directions, and each face's area by the shoelace formula over its corners.
struct Enclosure {
    bool crossed = false; // two matches meet away from a node (cross, or an end on another's side)
    double area = 0;      // unit squares closed off from the outside: the bounded faces, each once
    int regions = 0;      // bounded faces
    // One closed fence: the matches are one line that closes on itself, every end meeting
    // exactly one other, none crossing; it encloses one region.
    bool fence = false;
};

// With `crossed` the faces are not those of the picture, and the area is left 0.
Enclosure EnclosureOf(const Figure &figure);

// Every closed fence (a cycle of distinct nodes) of `length` places of the lattice that uses
// exactly `newPlaces` places outside the trick, each offered once in each of its two directions
// to `found`; `tick` is asked before each step. False when either says to stop.
bool ForEachFence(const Lattice &lattice, int length, int newPlaces,
                  const std::function<bool()> &tick,
                  const std::function<bool(const PlaceSet &)> &found);

} // namespace sparvel
