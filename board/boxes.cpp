// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/boxes.h"

#include "board/orientation.h"

namespace sparvel {

// Tests points against rectangles whose four edges count as inside, and turns box-relative
// placements into absolute positions or a fault.
bool InRectangle(float xp, float yp, float x1, float y1, float x2, float y2)
{
    if (xp < x1)
        return false;
    if (xp > x2)
        return false;
    if (yp < y1)
        return false;
    if (yp > y2)
        return false;
    return true;
}

bool LiesInBox(float left, float top, const BoxGeometry &box)
{
    // Less one because the edges count: left 150, width 190 ends at 339.
    const float x2 = box.left + box.width - 1;
    const float y2 = box.top + box.height - 1;
    return InRectangle(left, top, box.left, box.top, x2, y2);
}

// The first fault found wins: position, then sprite, then code. A place outside the box is no
// fault here.
LayoutPlace PlaceInBox(const Placement &p, int sprite, const BoxGeometry &box)
{
    const auto left = ToInt16(double(box.left) + p.x);
    const auto top = ToInt16(double(box.top) + p.y);
    if (!left || !top)
        return {LayoutFault::Position};
    if (sprite < 0 || sprite > LastLayoutSprite)
        return {LayoutFault::NoSprite};
    if (!IsOrientationCode(p.o))
        return {LayoutFault::Code};
    return {LayoutFault::None, *left, *top};
}

} // namespace sparvel
