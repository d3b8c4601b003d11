// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/claims.h"
#include "proof/equationreading.h"
#include "proof/figure.h"
#include "proof/moves.h"
#include "proof/symmetry.h"

#include <QString>
#include <QVector>

#include <memory>
#include <optional>

namespace sparvel {

// Build: the trick is a bundle of `count` matches, every one of which the answer lays anew.
enum class ChangeKind { Move, TakeAway, Add, Build };

// The change a trick asks for: `count` matches moved, taken away, added or laid anew.
struct Change {
    ChangeKind kind = ChangeKind::Move;
    int count = 0;

    int taken() const { return kind == ChangeKind::Add ? 0 : count; }
    int put() const { return kind == ChangeKind::TakeAway ? 0 : count; }

    friend bool operator==(const Change &a, const Change &b)
    {
        return a.kind == b.kind && a.count == b.count;
    }
    friend bool operator!=(const Change &a, const Change &b) { return !(a == b); }
};

// The change in words, as the reports say it: "moving 2 matches", "taking away 1 match",
// "adding 3 matches", "laying all 12 matches".
QString ChangeText(const Change &change);

// The change a pairing of trick and answer shows, when it is of one kind: nothing when it both
// moves and adds, say, or changes nothing.
std::optional<Change> ChangeOf(const Pairing &pairing);

// The change the instructions state, when they state one kind.
std::optional<Change> StatedChange(const Claims &claims);

enum class GoalKind { None, Squares, Triangles, Picture, Equation, Word, Area };

// What an answer must be.
struct Goal {
    GoalKind kind = GoalKind::None;
    int shapes = 0;           // squares or triangles: exactly so many; 0: none left
    bool equal = false;       // all of one size
    bool notTouching = false; // no two share a corner or a side
    unsigned turns = 0;       // a picture: the images it may become (PictureTurn bits)
    bool partsStay = false;   // a picture: its smaller pieces stay where they are
    QString word{};           // a word: the word the answer must read, in capitals
    bool number = false;      // a word: the answer must read as a number (IsNumberText); with
                              // neither, any row of letters will do
    // Squares or triangles (or an area) laid anew from all of the trick's matches, a bundle.
    bool build = false;
    // An area: the answer is one closed fence of all its matches that encloses `areaUnits` unit
    // squares, or where that is 0, areaTimes / areaPart of the area the trick encloses.
    int areaUnits = 0;
    int areaTimes = 1;
    int areaPart = 1;
};

// Whether a word goal takes `text`, a row of letters read.
bool WordGoalAccepts(const Goal &goal, QStringView text);

// The goal the instructions state. An equation needs no word of them: a trick that reads as an
// equation is to be made true. A word named ("the word LIVE") or a number asked for comes next,
// then an area, then squares or triangles, then a picture's turns ("turn FIVE into NINE" turns no
// picture).
Goal GoalOf(const Claims &claims, bool readsAsEquation);

// The change the instructions state, given the goal: laying all the trick's `matches` anew where
// the goal builds, else StatedChange.
std::optional<Change> StatedChange(const Claims &claims, const Goal &goal, int matches);

// A picture turned or mirrored: which turn, and the image of the turning part about the origin.
struct PictureImage {
    PictureTurn turn;
    Isometry how;
    Figure figure;
};

// Whether two matches touch: they cross, or an end of one comes within MeetTolerance of the other.
bool MatchesTouch(const Segment &s, const Segment &t);

// A trick as the proofs judge and search it: its figure, the change it asks for (nothing when
// the instructions state none) and what the answer must be. What the judging and the searching
// need of the trick (its equation reading, its symmetries, the images of a picture) is worked out
// once, when first asked for; a copy shares it.
class Puzzle {
public:
    Puzzle(Figure trick, std::optional<Change> change, Goal goal);

    const Figure &trick() const { return trickFigure; }
    const std::optional<Change> &change() const { return stated; }
    const Goal &goal() const { return aim; }

    // The trick read as an equation, or for a word goal as a word.
    const EquationReading &reading() const;
    // The turns and mirrors that map the trick onto itself, the identity first.
    const QVector<Isometry> &symmetries() const;
    // A picture: the trick's matches that turn (its largest piece when parts stay, else all) and
    // those that stay.
    const QVector<int> &turning() const;
    const QVector<int> &staying() const;
    // The images the goal allows of the turning part, each different from the part moved as a
    // whole (a turn that gives the part back as it is changes nothing).
    const QVector<PictureImage> &images() const;
    // An area: the area the answer's fence must enclose, in unit squares (Enclosure).
    double targetArea() const;

private:
    struct Derived;
    Derived &derived() const;

    Figure trickFigure;
    std::optional<Change> stated;
    Goal aim;
    std::shared_ptr<Derived> cache;
};

} // namespace sparvel
