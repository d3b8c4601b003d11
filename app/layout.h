// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"

#include <QRect>

// Where every control of the window stands, in pixels of the client area (below the menu bar),
// and the window's outer size: the one home of the window's geometry. The constructor puts each
// control here and nothing moves one afterwards but the matches. A box caption stands 10 pixels
// above its box, the buttons 2 pixels below the SOLUTION box and the read-out 2 pixels below the
// buttons, so each of them follows what it hangs from.
namespace layout {

constexpr QRect Rect(const sparvel::BoxGeometry &box)
{
    return QRect(int(box.left), int(box.top), int(box.width), int(box.height));
}

inline constexpr QRect Shape1 = Rect(sparvel::TrickBoxGeometry);
inline constexpr QRect Shape2 = Rect(sparvel::SolutionBoxGeometry);
inline constexpr int ButtonRow = Shape2.top() + Shape2.height() + 2;

inline constexpr QRect LabListTricks{4, 4, 140, 17};
inline constexpr QRect ListTricks{4, 22, 140, 368};
inline constexpr QRect Text1{150, 4, 185, 25};
inline constexpr QRect Text2{150, 32, 185, 33};
inline constexpr QRect LabTrick{220, Shape1.top() - 10, 37, 13};
inline constexpr QRect LabSolution{208, Shape2.top() - 10, 61, 13};
inline constexpr QRect cmdCopy{ListTricks.left(), ButtonRow, 129, 21};
inline constexpr QRect cmdShowSolution{150, ButtonRow, 93, 21};
inline constexpr QRect cmdResetMatches{282, ButtonRow, 57, 21};
inline constexpr QRect LabCoords{-1, cmdCopy.top() + cmdCopy.height() + 2, 51, 17};
inline constexpr QRect LabHelp{160, 149, 154, 178};
inline constexpr QRect LabFormat{183, 176, 154, 239};
// The first template and the first match before start-up gives them their sizes and places.
inline constexpr QRect Image1{142, 73, 21, 17};
inline constexpr QRect Image2{169, 73, 21, 17};

// The window's outer size, frame and menu bar included, in twips.
inline constexpr int OuterWidthTwips = 5300;
inline constexpr int OuterHeightTwips = 7400;

// The client area always shows the whole layout: from the origin to one pixel right of the
// boxes, and down to the read-out's bottom edge.
inline constexpr int Right = Shape1.left() + Shape1.width() + 1;
inline constexpr int Bottom = LabCoords.top() + LabCoords.height();

// Where the matches lie unless the user drags one away: right of the list, below the
// instructions and above the buttons, as far as the client area's layout reaches; the pile and
// both boxes lie in it. While every match does, the layer that draws them covers no other control
// than the boxes and their captions.
inline constexpr QRect Board{ListTricks.left() + ListTricks.width(), Text2.top() + Text2.height(),
                             Right - (ListTricks.left() + ListTricks.width()),
                             ButtonRow - (Text2.top() + Text2.height())};

} // namespace layout
