// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace sparvel {

// A match points in one of 16 directions, code c being c x 22.5 degrees clockwise from north
// (north up on the screen): 0 upright, 4 horizontal with the head to the east.
inline constexpr int NumOrientations = 16;

struct Orientation {
    const char *compass;
    const char *iconFile;
    int width; // pixels: the bounding box of a match lying in this direction
    int height;
};

inline constexpr std::array<Orientation, NumOrientations> Orientations{{
    {"N", "MatchN.ico", 6, 26},
    {"NNE", "MatchNNE.ico", 13, 26},
    {"NE", "MatchNE.ico", 23, 23},
    {"ENE", "MatchENE.ico", 26, 13},
    {"E", "MatchE.ico", 26, 6},
    {"ESE", "MatchESE.ico", 26, 13},
    {"SE", "MatchSE.ico", 23, 23},
    {"SSE", "MatchSSE.ico", 13, 26},
    {"S", "MatchS.ico", 6, 26},
    {"SSW", "MatchSSW.ico", 13, 26},
    {"SW", "MatchSW.ico", 23, 23},
    {"WSW", "MatchWSW.ico", 26, 13},
    {"W", "MatchW.ico", 26, 6},
    {"WNW", "MatchWNW.ico", 26, 13},
    {"NW", "MatchNW.ico", 23, 23},
    {"NNW", "MatchNNW.ico", 13, 26},
}};

constexpr bool IsOrientationCode(int code)
{
    return code >= 0 && code < NumOrientations;
}

// One step of a turn: clockwise adds one, anticlockwise takes one away, wrapping between 15 and 0.
// A code already outside 0..15 (only a hand-made tag could hold one) lands back inside the range.
constexpr qint16 TurnedCode(qint16 code, bool anticlockwise)
{
    if (anticlockwise) {
        const int next = code - 1;
        return next < 0 ? qint16(15) : qint16(next);
    }
    const int next = code + 1;
    return next > 15 ? qint16(0) : qint16(next);
}

// The orientation tag a sprite carries: its code as decimal digits.
QString OrientationTag(qint16 code);

// Reads a tag back as the number its text begins with (0 when it begins with none), rounded half
// to even to 16 bits; leading spaces are skipped. A number too large for 16 bits gives 0, which
// only a tag the program never writes could hold.
qint16 TagCode(const QString &tag);

} // namespace sparvel
