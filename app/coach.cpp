// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/coach.h"

#include "proof/figure.h"
#include "proof/judge.h"
#include "proof/proof.h"

#include <QCryptographicHash>

using namespace sparvel;

QString CoachTitle(const CoachWord &word)
{
    switch (word.kind) {
    case CoachWord::Nothing:
        break;
    case CoachWord::Solved:
        return QStringLiteral("Sparvel \u2014 solved");
    case CoachWord::SolvedWithMore:
        return QStringLiteral("Sparvel \u2014 solved in %1 moves (fewer will do)")
            .arg(word.changes);
    }
    return QStringLiteral("Sparvel");
}

QString SolvedTrickKey(const QString &description, QByteArrayView extent)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(description.toUtf8());
    // The extent begins with the description line; the description as the list reads it (trimmed,
    // less its "*") is hashed before it all the same, so that the key names both.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(extent);
    return QString::fromLatin1(hash.result().toHex());
}

void Coach::follow(const LoadedTrick &trick)
{
    followed = trick;
    TrickLoad load;
    load.description = trick.description;
    load.instructions = trick.instructions;
    load.trick = trick.trick;
    load.solution = trick.solution;
    puzzle.emplace(PuzzleOf(load));
    trickKey = SolvedTrickKey(trick.description, trick.extent);
}

void Coach::forget()
{
    followed = {};
    puzzle.reset();
    trickKey.clear();
}

bool Coach::follows(const QString &instructions, const QVector<Placement> &trick,
                    const QVector<Placement> &solution) const
{
    return puzzle && instructions == followed.instructions && trick == followed.trick
           && solution == followed.solution;
}

CoachWord Coach::judge(const QVector<Placement> &box) const
{
    if (!puzzle || box.isEmpty())
        return {};
    const Verdict verdict = JudgeAnswer(*puzzle, MakeFigure(box));
    // The trick as it was laid out answers nothing, whatever it already is.
    const Pairing &p = verdict.pairing;
    if (p.moved == 0 && p.added == 0 && p.removed == 0)
        return {};
    if (verdict.solved())
        return {CoachWord::Solved, 0};
    const std::optional<Change> &stated = puzzle->change();
    // With no change stated every arrangement that meets the goal is solved.
    if (!verdict.goalMet || !stated)
        return {};
    // More changes than stated, but of the kind stated: a move trick keeps its number of matches,
    // a take-away trick takes at least as many away and adds none, an add trick the other way.
    bool ofTheKind = false;
    switch (stated->kind) {
    case ChangeKind::Move:
        ofTheKind = p.added == 0 && p.removed == 0;
        break;
    case ChangeKind::TakeAway:
        ofTheKind = p.added == 0 && p.removed >= stated->count;
        break;
    case ChangeKind::Add:
        ofTheKind = p.removed == 0 && p.added >= stated->count;
        break;
    case ChangeKind::Build: // a bundle laid anew uses all its matches, never more
        break;
    }
    const int changes = p.moved + p.added + p.removed;
    if (ofTheKind && changes > stated->count)
        return {CoachWord::SolvedWithMore, changes};
    return {};
}
