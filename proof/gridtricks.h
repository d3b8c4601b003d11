// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"
#include "proof/difficulty.h"
#include "proof/gridfigures.h"
#include "proof/puzzle.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace sparvel {

// Square and triangle tricks made by the program: a figure of gridfigures.h and a claim, "take
// away 4 matches to leave 2 equal squares", that has exactly one answer up to the trick's turns
// and mirrors on the places the checker's search offers, that answer being the solution.
//
// The claims are found by walking, for one figure and one change, every answer the change can
// make: with no loose match an answer is the union of the squares (or triangles) in it, so the
// walk goes through the lattice's shapes, each taken into the answer or left out of it for good;
// a shape left out whose places the answer comes to hold ends that way, so each answer is met
// once, with the shapes it holds. The walk stops where the places still to be reached can no
// longer give the answer's size. Each answer met stands for its class under the trick's
// symmetries; a claim with one class is a candidate. Every trick written has then been proven by
// the checker's own search (SearchAnswers), run to the end.

struct GridClaim {
    Change change;
    int shapes = 1;           // squares or triangles left or made
    bool equal = false;       // "equal": all of one size
    bool notTouching = false; // "not touching": no two share a corner

    friend bool operator==(const GridClaim &a, const GridClaim &b)
    {
        return a.change == b.change && a.shapes == b.shapes && a.equal == b.equal
               && a.notTouching == b.notTouching;
    }
};

// A claim of a figure that the walk finds with exactly one answer.
struct GridCandidate {
    GridClaim claim;
    QVector<Placement> answer; // the figure it leaves or makes, in the trick's box
};

// The most steps the walks of one figure and one change take, with those of fewer matches that
// the change needs: about half a second. A walk that would take longer stops and says so
// (GridClaims::complete).
inline constexpr qint64 MostWalkSteps = 15'000'000;

// The most steps the walks of all figures of one size take for one kind of change: a few
// seconds.
inline constexpr qint64 MostSizeSteps = 4 * MostWalkSteps;

struct GridClaims {
    QVector<GridCandidate> candidates;
    bool complete = true; // false when the walks passed their steps and were given up
    qint64 steps = 0;     // of the walk, with those of fewer matches before it
};

// The candidates of `figure` for `change`, each claim stated as plainly as its one answer allows:
// "equal" or "not touching" (or both) only where the plain claim has more than one answer and
// the claim with them has one. Moves: only claims that no fewer moves can meet (in any way, not
// even with the figure shifted), whose answer moves exactly `change.count` matches. Answers that
// reach into the box's border are left out, and so are those that with the trick need more
// sprites than there are. Claims of no shape are left out: they have many answers.
GridClaims ListGridClaims(const GridFigure &figure, const Change &change,
                          qint64 mostSteps = MostWalkSteps);

// The same for every count of `kind` from 1 to `most`, at index count - 1: taking away walks once
// for all counts, moving walks each count once for the claims of more moves after it. The walks
// share `mostSteps`; where they pass it, the count walked and those after it are incomplete.
QVector<GridClaims> ListGridClaims(const GridFigure &figure, ChangeKind kind, int most,
                                   qint64 mostSteps = MostWalkSteps);

struct GridPuzzle {
    GridFigure figure;
    GridClaim claim;
    QVector<Placement> solution; // the answer the checker's search finds, in the SOLUTION box
    int score = 0;               // MeasureDifficulty's score, as the checker measures the trick
    Difficulty difficulty = Difficulty::Easy;
};

// The instructions of a claim, two lines with CR LF between them in the library's wording:
// "Take away 4 matches to", "leave 2 equal squares."; "Move 3 matches: make", "2 squares, not
// touching."; "Add 4 matches to make", "5 squares.".
QString GridInstructions(GridKind kind, const GridClaim &claim);

// The description of a trick: its figure and its claim in short, "3x3 grid: take 4, leave 2
// equal squares", "2x2 frame: add 4, make 5 squares", unique to the figure and the claim.
QString GridDescription(const GridFigure &figure, const GridClaim &claim);

// The bytes of a trick as the window's add command writes one.
QByteArray GridRecord(const GridPuzzle &puzzle);

// The puzzle as the checker poses it from its record: PuzzleOf of the trick read back.
Puzzle GridPuzzleOf(const GridFigure &figure, const GridClaim &claim);

// The difficulty the checker will measure for a candidate, should its search find that one
// answer: the same measure over the same ways.
DifficultyMeasure CandidateDifficulty(const GridFigure &figure, const GridCandidate &candidate);

// How many ways the checker's search looks at to prove the candidate (its answer search and,
// for moves, those of fewer moves), as far as `most`: a candidate that needs more is not worth
// proving, since the checker's time for one trick would not suffice.
qint64 ProofWork(const GridFigure &figure, const GridCandidate &candidate, qint64 most);

// The most ways the proof of a trick may look at; the checker's search does them in well under a
// tenth of its budget, also when built with the sanitizers.
inline constexpr qint64 MostProofWork = 100'000;

// The puzzle of a candidate, proven: the checker's search of the trick (PuzzleOf of its record,
// SearchAnswers with no deadline) runs to the end and finds exactly one answer, and for moves no
// answer with fewer; the solution is that answer, clear of the border. Nothing otherwise.
std::optional<GridPuzzle> ProveGridPuzzle(const GridFigure &figure, const GridCandidate &candidate);

// What sparvel-make asks for: the kind, the changes (each kind and count), how many, the
// difficulty, the seed, and the descriptions to pass over.
struct GridRequest {
    GridKind kind = GridKind::Squares;
    QVector<Change> changes;
    int count = 10;
    std::optional<Difficulty> difficulty; // nothing: all
    quint64 seed = 0;
    QSet<QString> have;
    qint64 mostSteps = MostWalkSteps;     // of the walks of one figure and one change
    qint64 mostSizeSteps = MostSizeSteps; // of those of every figure of a size, per kind of change
};

struct GridMade {
    QVector<GridPuzzle> puzzles;
    // The sizes and changes whose walk was given up, one line each ("4x3, moving 5 matches"):
    // where the walk of one figure takes too long, or those of a size's figures together do, the
    // others of its size are passed over too.
    QStringList givenUp;
};

// The changes every kind of claim takes when none is asked for: taking away, moving and adding,
// each as many matches as a walk of every figure can take in a few seconds.
QVector<Change> DefaultGridChanges(GridKind kind);

// `count` proven puzzles (all there are, when there are fewer) for the request, chosen and ordered
// by the seed alone: the figures and changes are shuffled, and each in turn gives one puzzle,
// chosen by the seed among its candidates of the asked difficulty, before any gives a second. No
// two share a description, nor does any share one with `have`.
GridMade MakeGridPuzzles(const GridRequest &request);

} // namespace sparvel
