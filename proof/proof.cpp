#include "proof/proof.h"

#include "proof/claims.h"
#include "proof/equationreading.h"
#include "proof/glyphslots.h"
#include "proof/numerals.h"
#include "proof/figure.h"
#include "proof/shapes.h"

#include <QStringBuilder>

#include <algorithm>

namespace sparvel {

namespace {

QString Matches(int n)
{
    return n == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(n);
}

// "lines 14 and 20", "lines 14, 20 and 22", "line 14".
QString LinesText(const QVector<qint64> &lines)
{
    if (lines.size() == 1)
        return QStringLiteral("line %1").arg(lines[0]);
    QStringList parts;
    for (qint64 line : lines)
        parts.append(QString::number(line));
    const QString last = parts.takeLast();
    return QStringLiteral("lines %1 and %2").arg(parts.join(QStringLiteral(", ")), last);
}

// What the solution does, in words: "moves 4", "moves 1 and takes away 2", "changes nothing".
QString SolutionDoes(const Pairing &p)
{
    QStringList parts;
    if (p.moved > 0)
        parts.append(QStringLiteral("moves %1").arg(p.moved));
    if (p.removed > 0)
        parts.append(QStringLiteral("takes away %1").arg(p.removed));
    if (p.added > 0)
        parts.append(QStringLiteral("adds %1").arg(p.added));
    if (parts.isEmpty())
        return QStringLiteral("changes nothing");
    return parts.join(QStringLiteral(" and "));
}

QString ClaimsSay(const Claims &c)
{
    QStringList parts;
    if (c.move.stated())
        parts.append(Matches(c.move.count) + (c.move.count == 1 ? QStringLiteral(" moves") : QStringLiteral(" move")));
    if (c.takeAway.stated())
        parts.append(Matches(c.takeAway.count)
                     + (c.takeAway.count == 1 ? QStringLiteral(" is") : QStringLiteral(" are"))
                     + QStringLiteral(" taken away"));
    if (c.add.stated())
        parts.append(Matches(c.add.count)
                     + (c.add.count == 1 ? QStringLiteral(" is") : QStringLiteral(" are"))
                     + QStringLiteral(" added"));
    return parts.join(QStringLiteral(" and "));
}

int FirstLine(std::initializer_list<Claim> claims)
{
    int line = 0;
    for (const Claim &c : claims) {
        if (c.stated() && (line == 0 || c.line < line))
            line = c.line;
    }
    return line;
}

// Why a figure that should read as an equation does not.
QString NotAnEquation(const EquationReading &r, const Figure &figure)
{
    if (r.strayMatch >= 0)
        return QStringLiteral("the match at line %1 is part of no digit, numeral or sign")
            .arg(figure[r.strayMatch].line);
    if (!r.text.contains(u'='))
        return QStringLiteral("it reads %1, with no \"=\"").arg(r.text);
    return QStringLiteral("it reads %1, which mixes digits and Roman numerals").arg(r.text);
}

QVector<qint64> LinesOf(const Figure &figure, const QVector<int> &indices)
{
    QVector<qint64> lines;
    for (int i : indices)
        lines.append(figure[i].line);
    return lines;
}

void LayoutWarnings(const Figure &figure, const QString &what, const QString &box,
                    QVector<Problem> &warnings)
{
    for (const QVector<int> &group : SamePlaceGroups(figure)) {
        const QVector<qint64> lines = LinesOf(figure, group);
        const QString message =
            group.size() == 2
                ? QStringLiteral("%1 matches at %2 lie on the same place (one hides the other)")
                      .arg(what, LinesText(lines))
                : QStringLiteral("%1 %2 matches lie on the same place, at %3 (one hides the others)")
                      .arg(QString::number(group.size()), what, LinesText(lines));
        warnings.append({lines[1], message});
    }
    for (const FigureMatch &m : figure) {
        const Overhang h = PictureOverhang(m.p, int(TrickBoxGeometry.width), int(TrickBoxGeometry.height));
        if (!h.any())
            continue;
        // Random and hand-drawn files hold many of these, so the message is built in one piece.
        QString sides;
        auto side = [&sides](int by, const char *name) {
            if (by <= 0)
                return;
            if (!sides.isEmpty())
                sides += QLatin1StringView(" and ");
            sides += QString::number(by) % QLatin1StringView(" px at the ") % QLatin1StringView(name);
        };
        side(h.left, "left");
        side(h.top, "top");
        side(h.right, "right");
        side(h.bottom, "bottom");
        warnings.append({m.line, what % QLatin1StringView(" match at line ") % QString::number(m.line)
                                     % QLatin1StringView(" sticks out of the ") % box
                                     % QLatin1StringView(" box by ") % sides});
    }
}

} // namespace

TrickProof ProveTrick(const TrickLoad &load, const ProofScope &scope)
{
    TrickProof proof;
    const Figure trick = MakeFigure(load.trick, load.trickLines);
    const Figure solution = MakeFigure(load.solution, load.solutionLines);
    const Claims claims = ReadClaims(load.instructions);
    auto instructionLine = [&](int claimLine) { return load.descriptionLine + claimLine; };

    // Moves.
    proof.pairing = PairFigures(trick, solution);
    const Pairing &pairing = proof.pairing;
    if (claims.move.stated() || claims.takeAway.stated() || claims.add.stated()) {
        if (pairing.moved != claims.move.count || pairing.removed != claims.takeAway.count
            || pairing.added != claims.add.count) {
            proof.warnings.append(
                {instructionLine(FirstLine({claims.move, claims.takeAway, claims.add})),
                 QStringLiteral("the instructions say %1; the solution %2")
                     .arg(ClaimsSay(claims), SolutionDoes(pairing))});
        }
    }

    // Squares and triangles.
    const QVector<Square> solutionSquares =
        scope.counts || claims.squares.stated() ? FindSquares(solution) : QVector<Square>{};
    proof.solutionSquares = int(solutionSquares.size());
    const bool takeAwaySquares = claims.takeAway.stated() && claims.squares.stated()
                                 && !claims.move.stated() && !claims.add.stated();
    const QVector<Square> trickSquares = scope.counts || (scope.otherAnswers && takeAwaySquares)
                                             ? FindSquares(trick)
                                             : QVector<Square>{};
    if (scope.counts) {
        proof.trickSquares = int(trickSquares.size());
        proof.trickTriangles = CountTriangles(trick);
    }
    if (scope.counts || claims.triangles.stated())
        proof.solutionTriangles = CountTriangles(solution);
    if (claims.squares.stated()) {
        const QString said = QStringLiteral("the instructions say %1 %2%3")
                                 .arg(claims.squares.count)
                                 .arg(claims.equalSquares ? QStringLiteral("equal ") : QString())
                                 .arg(claims.squares.count == 1 ? QStringLiteral("square")
                                                                : QStringLiteral("squares"));
        QVector<int> sizes;
        for (const Square &s : solutionSquares) {
            if (!sizes.contains(s.side))
                sizes.append(s.side);
        }
        const QString ofSizes = claims.equalSquares && sizes.size() > 1
                                    ? QStringLiteral(" of %1 sizes").arg(sizes.size())
                                    : QString();
        if (proof.solutionSquares != claims.squares.count) {
            proof.warnings.append({instructionLine(claims.squares.line),
                                   QStringLiteral("%1; the solution has %2%3")
                                       .arg(said, QString::number(proof.solutionSquares), ofSizes)});
        } else if (!ofSizes.isEmpty()) {
            proof.warnings.append({instructionLine(claims.squares.line),
                                   QStringLiteral("%1; the solution's squares are%2").arg(said, ofSizes)});
        }
        for (int loose : LooseMatches(solution, solutionSquares)) {
            proof.warnings.append(
                {solution[loose].line,
                 QStringLiteral("solution match at line %1 is on no side of a square (a loose match)")
                     .arg(solution[loose].line)});
        }
    }
    if (claims.triangles.stated() && proof.solutionTriangles != claims.triangles.count) {
        proof.warnings.append({instructionLine(claims.triangles.line),
                               QStringLiteral("the instructions say %1 %2; the solution has %3")
                                   .arg(claims.triangles.count)
                                   .arg(claims.triangles.count == 1 ? QStringLiteral("triangle")
                                                                    : QStringLiteral("triangles"))
                                   .arg(proof.solutionTriangles)});
    }

    // Equations.
    const EquationReading trickReading = MayReadAsEquation(trick) || claims.trueLine > 0
                                              ? ReadEquation(trick)
                                              : EquationReading{};
    const bool equationTrick = trickReading.ok || claims.trueLine > 0;
    if (equationTrick) {
        const EquationReading solutionReading = ReadEquation(solution);
        const Evaluation trickValue = EvaluateEquation(trickReading.text, trickReading.family);
        const Evaluation solutionValue = EvaluateEquation(solutionReading.text, solutionReading.family);
        if (!trickReading.ok) {
            proof.warnings.append({instructionLine(claims.trueLine),
                                   QStringLiteral("the instructions ask for a true equation, but the "
                                                  "trick does not read as one: %1")
                                       .arg(NotAnEquation(trickReading, trick))});
        } else if (trickValue.holds) {
            proof.warnings.append({load.countLine, QStringLiteral("the trick reads %1, which is already true")
                                                       .arg(trickReading.text)});
        }
        if (trickReading.ok && !solutionReading.ok) {
            proof.warnings.append({load.solutionCountLine,
                                   QStringLiteral("the solution does not read as an equation: %1")
                                       .arg(NotAnEquation(solutionReading, solution))});
        } else if (solutionReading.ok && !solutionValue.holds) {
            proof.warnings.append({load.solutionCountLine,
                                   QStringLiteral("the solution reads %1, which is not true")
                                       .arg(solutionReading.text)});
        }
        if (trickReading.ok && solutionReading.ok) {
            proof.equation = EquationProof{trickReading.text, trickValue.holds, solutionReading.text,
                                           solutionValue.holds};
        }
        if (trickReading.ok && scope.otherAnswers) {
            std::optional<MatchChange> change;
            int count = 0;
            if (pairing.moved > 0 && pairing.added == 0 && pairing.removed == 0) {
                change = MatchChange::Move;
                count = pairing.moved;
            } else if (pairing.moved == 0 && pairing.added > 0) {
                change = MatchChange::Add;
                count = pairing.added;
            } else if (pairing.moved == 0 && pairing.removed > 0) {
                change = MatchChange::TakeAway;
                count = pairing.removed;
            }
            if (change && count <= 2) {
                for (const EquationAnswer &a : EquationAnswers(trickReading, *change, count)) {
                    if (!solutionReading.ok || a.text != solutionReading.text)
                        proof.otherEquations.append(a.text);
                }
            }
            if (!proof.otherEquations.isEmpty()) {
                const QString how = *change == MatchChange::Move ? QStringLiteral("moving")
                                    : *change == MatchChange::Add ? QStringLiteral("adding")
                                                                  : QStringLiteral("taking away");
                proof.notes.append(
                    {load.descriptionLine,
                     QStringLiteral("%1 by %2 %3: %4")
                         .arg(proof.otherEquations.size() == 1
                                  ? QStringLiteral("another true equation")
                                  : QStringLiteral("%1 other true equations").arg(proof.otherEquations.size()),
                              how, Matches(count), proof.otherEquations.join(QStringLiteral(", ")))});
            }
        }
    }

    // Other answers of a take-away square trick.
    if (scope.otherAnswers && takeAwaySquares) {
        QVector<int> taken;
        if (pairing.moved == 0 && pairing.added == 0) {
            for (int i = 0; i < trick.size(); ++i) {
                if (pairing.solutionOf[i] < 0)
                    taken.append(i);
            }
        }
        const RemovalSearch search = FindRemovals(trick, trickSquares, claims.takeAway.count,
                                                  claims.squares.count,
                                                  claims.equalSquares, taken, scope.searchBudgetMs);
        proof.searchComplete = search.complete;
        for (const QVector<int> &answer : search.answers)
            proof.otherRemovals.append(LinesOf(trick, answer));
        if (!proof.otherRemovals.isEmpty()) {
            QStringList sets;
            for (const QVector<qint64> &lines : proof.otherRemovals)
                sets.append(LinesText(lines));
            proof.notes.append(
                {load.descriptionLine,
                 QStringLiteral("%1 the trick matches at %2")
                     .arg(proof.otherRemovals.size() == 1
                              ? QStringLiteral("another answer takes away")
                              : QStringLiteral("%1 other answers take away").arg(proof.otherRemovals.size()),
                          sets.join(QStringLiteral("; or ")))});
        }
        if (!search.complete) {
            proof.notes.append({load.descriptionLine,
                                QStringLiteral("other answers not searched to the end: the search "
                                               "stopped after %1 ms")
                                    .arg(scope.searchBudgetMs)});
        }
    }

    // Layout.
    LayoutWarnings(trick, QStringLiteral("trick"), QStringLiteral("TRICK"), proof.warnings);
    LayoutWarnings(solution, QStringLiteral("solution"), QStringLiteral("SOLUTION"), proof.warnings);
    if (trick.size() > MaxCopyableMatches) {
        proof.warnings.append({load.countLine,
                               QStringLiteral("%1 trick matches; \"Copy Trick to Solution\" can copy at "
                                              "most %2 (the trick and its copy need sprites 1 to 63)")
                                   .arg(trick.size())
                                   .arg(MaxCopyableMatches)});
    }
    std::stable_sort(proof.warnings.begin(), proof.warnings.end(),
                     [](const Problem &a, const Problem &b) { return a.line < b.line; });
    return proof;
}

} // namespace sparvel
