// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the add command checks of a new trick before it stores it.

#include "board/boxes.h"

#include <QString>
#include <QVector>

#include <optional>

namespace sparvel {

// The checks, in the order the add command makes them; the first that fails ends the command.
enum class AddCheck {
    Description,          // "No description"
    Instructions,         // "No instructions"
    TrickMatches,         // "No Trick matches"
    SolutionMatches,      // "No Solution matches"
    SingleLine,           // a line break in the description would split the trick in two
    DescriptionStorable,  // the file stores one byte per character
    InstructionsStorable, // the same for the two stored instruction lines
    InstructionsLength,   // a click reads at most MaxInstructionsLength characters back
};

struct AddRefusal {
    AddCheck check;
    QString message; // the notice, naming the library file as `file`
};

// The first check that a trick fails: its description (one line, as typed), its instructions
// (lines separated by CR LF, as the instructions box holds them), and the placements captured in
// the TRICK and the SOLUTION box; the library file named as `file` in the messages. Nothing when
// it passes them all.
std::optional<AddRefusal> CheckNewTrick(const QString &description, const QString &instructions,
                                        const QVector<Placement> &trick,
                                        const QVector<Placement> &solution, const QString &file);

} // namespace sparvel
