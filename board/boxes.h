// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/int16.h"

#include <QtGlobal>

#include <optional>

namespace sparvel {

// A box's place and size in pixels of the client area.
struct BoxGeometry {
    float left;
    float top;
    float width;
    float height;
};

// Where start-up puts the TRICK box and the SOLUTION box.
inline constexpr BoxGeometry TrickBoxGeometry{150, 140, 190, 130};
inline constexpr BoxGeometry SolutionBoxGeometry{150, 280, 190, 130};

// The point test of capture: both corners count as inside.
bool InRectangle(float xp, float yp, float x1, float y1, float x2, float y2);

// The capture rule of the window: a sprite whose top-left corner is
// (left, top) lies in the box when the corner is inside the box rectangle, which runs from the
// box's (left, top) to (left + width - 1, top + height - 1), both corners included.
bool LiesInBox(float left, float top, const BoxGeometry &box);

struct Placement {
    qint16 x = 0; // pixels from the box's left edge to the sprite's left edge
    qint16 y = 0; // pixels from the box's top edge to the sprite's top edge
    qint16 o = 0; // orientation code

    friend bool operator==(const Placement &a, const Placement &b)
    {
        return a.x == b.x && a.y == b.y && a.o == b.o;
    }
};

// The highest sprite that can carry a laid-out match: sprites 1..63 carry a trick and its
// solution, sprite 0 is never laid out.
inline constexpr int LastLayoutSprite = 63;

// The most matches "Copy Trick to Solution" takes: the trick and its copy lie on sprites 1 to
// 2 x count, all within LastLayoutSprite.
inline constexpr int MaxCopyableMatches = LastLayoutSprite / 2;

// The width of the border drawn inside each box, in pixels; a match that overlaps it is hard to
// see, so figures keep clear of it.
inline constexpr int BoxBorderWidth = 4;

enum class LayoutFault {
    None,
    Position, // box corner plus offset falls outside 16 bits
    NoSprite, // the match would need a sprite past 63
    Code,     // no orientation 0..15 for it
};

struct LayoutPlace {
    LayoutFault fault = LayoutFault::None;
    qint16 left = 0;
    qint16 top = 0;
};

// Where placement p goes when it is laid out on sprite `sprite` in `box`, or why it cannot be.
// The checks come in the order in which laying out meets them: the screen position is worked out
// first, then the sprite is taken, then the code's picture.
LayoutPlace PlaceInBox(const Placement &p, int sprite, const BoxGeometry &box);

} // namespace sparvel
