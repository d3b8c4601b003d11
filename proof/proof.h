#pragma once

#include "library/trickcheck.h"
#include "library/trickreader.h"
#include "proof/difficulty.h"
#include "proof/moves.h"
#include "proof/puzzle.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace sparvel {

// How long the search for the answers of one trick may take, in milliseconds.
inline constexpr qint64 SearchBudgetMs = 1000;

// An area trick: what the trick's and the solution's matches enclose, in unit squares, and what
// the instructions ask the fence to enclose.
struct AreaProof {
    double trick = 0;
    double solution = 0;
    double asked = 0;
    bool solutionFence = false; // the solution is one closed fence of all its matches
};

struct EquationProof {
    QString trick;
    bool trickTrue = false;
    QString solution;
    bool solutionTrue = false;
};

// A word trick: what the trick and the solution read and what the instructions ask for.
struct WordProof {
    QString trick;
    QString solution;
    QString word;        // the word asked for, empty when a number is
    bool solutionMeets = false; // the solution reads the word, or a number
};

// An answer besides the solution: the trick matches it takes away or moves (as the lines that
// hold their x) and the placements it puts matches on, or for an equation its text.
struct OtherAnswer {
    QVector<qint64> taken;
    QVector<Placement> put;
    QString text;
};

// What the search for answers did: what it searched for, how far it got and what it found.
struct SearchReport {
    GoalKind goal = GoalKind::None;
    std::optional<Change> change;
    bool searched = false;
    QString why;            // why there was no search
    bool complete = false;
    QString stoppedIn;      // where the budget stopped it
    double ways = 0;        // ways of making the change on the places
    qint64 tried = 0;
    int places = 0;
    int symmetries = 1;
    int answers = 0;        // distinct answers, the solution among them when it is one
};

// What the checker proves about a trick that reads and whose solution can be laid out.
struct TrickProof {
    Pairing pairing;
    int trickSquares = 0;
    int solutionSquares = 0;
    int trickTriangles = 0;
    int solutionTriangles = 0;
    std::optional<EquationProof> equation;        // where both figures read as equations
    std::optional<WordProof> word;                // where both read as words and one is asked for
    std::optional<AreaProof> area;                // where the instructions ask for an area
    QVector<OtherAnswer> otherAnswers;            // answers besides the solution, all of them
    bool searchComplete = false;                  // every way was tried
    SearchReport search;
    std::optional<DifficultyMeasure> difficulty;  // where the answers were searched
    QVector<Problem> warnings;                    // claims contradicted, layout faults
    QVector<Problem> notes;                       // other answers, an unfinished search
};

// What a proof works out beyond what its warnings need: the counts of squares and triangles
// of both figures (without them only the counts that a claim needs). The search for answers
// runs in every proof, since a stated number of answers and a shorter answer are warnings;
// `searchBudgetMs` bounds it.
struct ProofScope {
    bool counts = true;
    qint64 searchBudgetMs = SearchBudgetMs;
};

TrickProof ProveTrick(const TrickLoad &load, const ProofScope &scope = {});

// The puzzle a trick poses, as its instructions state it (the change its solution makes where
// they state none): the trick for a coach or a search to judge arrangements against.
Puzzle PuzzleOf(const TrickLoad &load);

} // namespace sparvel
