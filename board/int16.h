// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <cmath>
#include <optional>

namespace sparvel {

// Every count, offset, code and index of the program is a 16-bit signed integer. A real number
// becomes one by rounding to the nearest integer, halves to the even one; a result outside
// -32768..32767 (or not a number) has no such integer.
inline std::optional<qint16> ToInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default rounding mode rounds halves to even
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

} // namespace sparvel
