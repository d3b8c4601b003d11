// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace sparvel {

// A number the instructions state, and the instruction line (1-based among the instruction
// lines) where the claim begins; line 0 means no such claim. A count may be 0: "no square".
struct Claim {
    int count = 0;
    int line = 0;

    bool stated() const { return line > 0; }
};

// An area the instructions ask a fence to enclose: `units` unit squares (a unit square's side is
// one match, 26 pixels), or where units is 0, `times` / `part` of what the trick encloses.
struct AreaClaim {
    int line = 0;
    int units = 0; // "an area of 4", "an area of 4 squares", "an area of 4 square units"
    int times = 1; // "twice the area", "double the area", "3 times the area"
    int part = 1;  // "half the area", "a third of the area", "a quarter of the area"

    bool stated() const { return line > 0; }
};

// The images of a picture that its instructions allow, as bits.
enum PictureTurn : unsigned {
    MirrorLeftRight = 1, // "the other way", "mirror"
    MirrorUpDown = 2,    // "upside down"
    HalfTurn = 4,        // "the other way", "upside down", "turn"
    QuarterTurn = 8,     // "turn": by 90 degrees either way
    EighthTurn = 16,     // "turn": by 45 or 135 degrees either way
};

// What the instructions of a trick say its solution does. The two instruction lines are read as
// one text, case-insensitive, with numbers as digits or as the words one to twelve.
struct Claims {
    Claim move;              // "move N match(es)", "moving N"
    Claim takeAway;          // "take away N", "taking away N", "remove N"
    Claim add;               // "add N", "adding N"
    Claim squares;           // "N squares", "N equal squares", "no square"
    Claim triangles;         // "N triangles", "N equal triangles", "no triangle"
    bool equal = false;      // "equal" before the shapes' word
    int notTouchingLine = 0; // "not touching": no two shapes share a corner or a side
    Claim answers;           // "(two ways)", "two answers", "3 solutions"; "one way"
    int manyAnswersLine = 0; // "many ways", "several answers": any number above one
    int trueLine = 0;        // "true" or "correct": the solution is a true equation
    unsigned turns = 0;      // "the other way", "upside down", "mirror", "turn": PictureTurn bits
    int turnsLine = 0;
    int staysLine = 0; // "stays", "stay": a part of a picture stays where it is
    QString word;      // "the word LIVE", "into LIVE" (a word in capitals): the word the
                       // solution reads, in capitals
    int wordLine = 0;
    int numberLine = 0; // "a number": the solution reads as a number
    // "with these N matches", "from these N matches", "use all N matches", "using all the
    // matches": the trick is a bundle of matches to lay out anew; count 0 where it names no
    // number.
    Claim build;
    AreaClaim area; // "an area of N", "half the area", ...
};

// `instructions` as the reader gives them: each line followed by CR LF.
Claims ReadClaims(const QString &instructions);

} // namespace sparvel
