// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The coach of `sparvel --coach`: it follows the trick that the list loaded and judges what lies
// in the TRICK box as an answer to it, with the checker's own rules (proof/judge.h), so that any
// right answer counts, turned and mirrored ones too, and not only the stored solution.

#include "board/boxes.h"
#include "proof/puzzle.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>

#include <optional>

// What the coach says of the board.
struct CoachWord {
    enum Kind {
        Nothing,        // no answer (yet), or no trick to judge against
        Solved,         // the claim holds with the change the instructions state
        SolvedWithMore, // the goal holds, but with more matches changed than stated
    };
    Kind kind = Nothing;
    int changes = 0; // SolvedWithMore: the matches moved, taken away and added, together

    friend bool operator==(const CoachWord &a, const CoachWord &b)
    {
        return a.kind == b.kind && a.changes == b.changes;
    }
};

// The window's title for the word: "Sparvel", "Sparvel — solved" or
// "Sparvel — solved in N moves (fewer will do)".
QString CoachTitle(const CoachWord &word);

// The key under which a solved trick is remembered: its description and its bytes in the library
// file (from its description line to the next one), so that a trick edited in any way is new
// again. 64 hexadecimal digits.
QString SolvedTrickKey(const QString &description, QByteArrayView extent);

// A trick as a click on the list loaded it.
struct LoadedTrick {
    QString description;
    QString instructions; // each line followed by CR LF
    QVector<sparvel::Placement> trick;
    QVector<sparvel::Placement> solution;
    QByteArray extent;
};

class Coach {
public:
    // Follows this trick from now on, until forget().
    void follow(const LoadedTrick &trick);
    void forget();
    // Whether the coach follows a trick whose instructions, matches and solution these are: the
    // window's current trick stays the one the list loaded until a command makes another
    // (Copy Trick to Solution, Add) or the list is filled again.
    bool follows(const QString &instructions, const QVector<sparvel::Placement> &trick,
                 const QVector<sparvel::Placement> &solution) const;
    // What the matches lying in the TRICK box (offsets from its corner) are as an answer to the
    // trick followed. An empty box is no answer, also where taking every match away would leave
    // what the goal asks for ("no square").
    CoachWord judge(const QVector<sparvel::Placement> &box) const;

    // The followed trick's key (SolvedTrickKey), empty when none is followed.
    const QString &key() const { return trickKey; }
    const QString &description() const { return followed.description; }

private:
    LoadedTrick followed;
    std::optional<sparvel::Puzzle> puzzle; // the followed trick's, built once
    QString trickKey;
};
