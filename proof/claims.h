#pragma once

#include <QString>

namespace sparvel {

// A count the instructions state, and the instruction line (1-based among the instruction
// lines) where the claim begins; count 0 means no such claim.
struct Claim {
    int count = 0;
    int line = 0;

    bool stated() const { return count > 0; }
};

// What the instructions of a trick say its solution does. The two instruction lines are read as
// one text, case-insensitive, with numbers as digits or as the words one to twelve.
struct Claims {
    Claim move;      // "move N match(es)"
    Claim takeAway;  // "take away N", "remove N"
    Claim add;       // "add N"
    Claim squares;   // "N squares", "N equal squares"
    bool equalSquares = false;
    Claim triangles; // "N triangles"
    int trueLine = 0; // "true" or "correct": the solution is a true equation (0 when not said)
};

// `instructions` as the reader gives them: each line followed by CR LF.
Claims ReadClaims(const QString &instructions);

} // namespace sparvel
