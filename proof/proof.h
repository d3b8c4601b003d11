#pragma once

#include "library/trickcheck.h"
#include "library/trickreader.h"
#include "proof/moves.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace sparvel {

// How long the search for other answers of one take-away trick may take, in milliseconds.
inline constexpr qint64 SearchBudgetMs = 1000;

struct EquationProof {
    QString trick;
    bool trickTrue = false;
    QString solution;
    bool solutionTrue = false;
};

// What the checker proves about a trick that reads and whose solution can be laid out.
struct TrickProof {
    Pairing pairing;
    int trickSquares = 0;
    int solutionSquares = 0;
    int trickTriangles = 0;
    int solutionTriangles = 0;
    std::optional<EquationProof> equation;        // where both figures read as equations
    QStringList otherEquations;                   // other true equations at the same change
    QVector<QVector<qint64>> otherRemovals;       // other sets taken away, as file lines
    bool searchComplete = true;
    QVector<Problem> warnings;                    // claims contradicted, layout faults
    QVector<Problem> notes;                       // other answers, an unfinished search
};

// What a proof works out beyond the warnings: the counts of squares and triangles of both
// figures (without them only the counts that a claim needs), and the other answers with their
// notes. A report that shows neither saves their time.
struct ProofScope {
    bool counts = true;
    bool otherAnswers = true;
    qint64 searchBudgetMs = SearchBudgetMs;
};

TrickProof ProveTrick(const TrickLoad &load, const ProofScope &scope = {});

} // namespace sparvel
