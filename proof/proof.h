// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/trickcheck.h"
#include "library/trickreader.h"
#include "proof/claims.h"
#include "proof/difficulty.h"
#include "proof/moves.h"
#include "proof/puzzle.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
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
    QString word;               // the word asked for, empty when a number is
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
    QString why; // why there was no search
    bool complete = false;
    QString stoppedIn; // where the budget stopped it
    double ways = 0;   // ways of making the change on the places
    qint64 tried = 0;
    int places = 0;
    int symmetries = 1;
    int answers = 0; // distinct answers, the solution among them when it is one
};

// What the checker proves about a trick that reads and whose solution can be laid out.
struct TrickProof {
    Pairing pairing;
    int trickSquares = 0;
    int solutionSquares = 0;
    int trickTriangles = 0;
    int solutionTriangles = 0;
    std::optional<EquationProof> equation; // where both figures read as equations
    std::optional<WordProof> word;         // where both read as words and one is asked for
    std::optional<AreaProof> area;         // where the instructions ask for an area
    QVector<OtherAnswer> otherAnswers;     // answers besides the solution, all of them
    bool searchComplete = false;           // every way was tried
    SearchReport search;
    std::optional<DifficultyMeasure> difficulty; // where the answers were searched
    QVector<Problem> warnings;                   // claims contradicted, layout faults
    QVector<Problem> notes;                      // other answers, an unfinished search
};

// What a proof works out beyond what its warnings need: the counts of squares and triangles
// of both figures (without them only the counts that a claim needs). The search for answers
// runs in every proof, since a stated number of answers and a shorter answer are warnings;
// `searchBudgetMs` bounds it.
struct ProofScope {
    bool counts = true;
    qint64 searchBudgetMs = SearchBudgetMs;
};

// What the proofs of one file's tricks share. A proof depends on the trick's instructions and
// placements and, for the lines it names, on where in the file the trick stands. A trick that the
// file holds again (a library copied into itself, a save written twice) is kept from its second
// sighting on: its pairing and its searches serve every later sighting, and where the proof of
// the next one shows that only the lines differ, every further one is the kept proof with its
// lines moved. A proof whose search its budget cut is not kept. The oldest proofs give way once
// those kept hold about `MostBytes`.
class ProofCache {
public:
    static constexpr qsizetype MostBytes = qsizetype(512) << 10;

    struct Entry;
    ProofCache();
    ~ProofCache();
    ProofCache(const ProofCache &) = delete;
    ProofCache &operator=(const ProofCache &) = delete;

    Entry *find(const QByteArray &key);
    // Whether a key of this hash came before: only a trick met again is kept, so that a file of
    // tricks all different keeps none. A key is forgotten when another of its slot comes.
    bool seenBefore(const QByteArray &key);
    void keep(const QByteArray &key, Entry entry);
    // ReadClaims(instructions), read once for each text: most files say the same few things.
    Claims claimsOf(const QString &instructions);

private:
    struct Kept;
    std::unique_ptr<Kept> kept;
};

TrickProof ProveTrick(const TrickLoad &load, const ProofScope &scope = {},
                      ProofCache *cache = nullptr);

// The puzzle a trick poses, as its instructions state it (the change its solution makes where
// they state none): the trick for a coach or a search to judge arrangements against.
Puzzle PuzzleOf(const TrickLoad &load);

} // namespace sparvel
