// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/puzzle.h"

#include <QDeadlineTimer>
#include <QString>
#include <QVector>

#include <limits>

namespace sparvel {

// The search for the answers of a puzzle: every way of making a change (moving, taking away or
// adding matches) on the places the trick offers that gives what the goal asks for. The places:
// for squares and triangles the lattice that the trick's matches span in its box (Lattice), for
// an equation the places of its glyphs and a new glyph's before and after each number, for a
// picture the images of the picture laid over it. Answers that a turn or a mirror image of the
// trick maps onto each other are one answer. The checker, the coach and the tools that make
// tricks all ask this search.

// (A QDeadlineTimer made with no argument has expired already: give Forever or a time.)
struct SearchLimits {
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
    int enough = std::numeric_limits<int>::max(); // stop once this many answers are found
};

// What one glyph position of an equation became in an answer.
struct GlyphChange {
    char was = 0;   // its symbol in the trick, 0 for a new position
    QByteArray now; // what it reads as in the answer, empty when empty
    int taken = 0;  // matches that left it
    int put = 0;    // matches that came to it
};

struct Answer {
    QVector<int> taken;          // trick matches taken away or moved, ascending
    QVector<Placement> put;      // where matches are put, in the trick's box
    QVector<Placement> figure;   // the whole answer, in the trick's box
    QString text;                // an equation: what the answer reads
    QVector<GlyphChange> glyphs; // an equation: each glyph position, left to right
    int known = -1;              // the known answer (SearchAnswers' `known`) it is, or -1
};

struct SearchResult {
    bool searched = false; // false when the puzzle cannot be searched; `why` says why
    QString why;
    QVector<Answer> answers; // distinct answers, in the order found
    // Answers met on the way that the pairing of trick and answer shows to make the change with
    // fewer matches (an L laid over II keeps the first I in place).
    QVector<Answer> shorter;
    bool complete = false; // searched, and every way tried
    QString stoppedIn;     // where the deadline (or `enough`) stopped it
    double ways = 0;       // the ways of making the change on the places
    qint64 tried = 0;      // the ways looked at (the search passes over most without a look)
    int places = 0;        // the places a match can lie on
    int symmetries = 1;    // of the trick, the identity included
};

// Every answer that makes `change` of the puzzle's trick and meets its goal. `known` are answers
// already known (the stored solution, in the trick's box): an answer that is one of them, or an
// image of one, says which. Each answer found has passed JudgeAnswer: it meets the goal, and the
// pairing of trick and answer shows `change`.
SearchResult SearchAnswers(const Puzzle &puzzle, const Change &change,
                           const QVector<Figure> &known = {}, const SearchLimits &limits = {});

// How many ways there are to choose k of n things.
double Choose(int n, int k);

} // namespace sparvel
