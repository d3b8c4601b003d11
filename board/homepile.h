// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace sparvel {

inline constexpr int NumSprites = 64;

struct SpritePlace {
    float left; // pixels of the window's client area
    float top;
    qint16 code;
};

// The resting place of sprite 0..63 in the home pile: four staggered rows of eight upright matches
// (sprites 0..31), each crossed near its top by its horizontal partner (sprite i + 32).
constexpr SpritePlace HomePlace(int index)
{
    constexpr float rowStart[4] = {160, 168, 179, 194};
    const int upright = index < 32 ? index : index - 32;
    const int row = upright / 8;
    // The analyzer cannot see that callers keep index to 0..63, and so row to 0..3.
    // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult)
    const float left = rowStart[row] + 16 * (upright - 8 * row);
    const float top = 70 + 8 * row;
    if (index < 32)
        return {left, top, 0};
    return {left - 6, top + 6, 4};
}

} // namespace sparvel
