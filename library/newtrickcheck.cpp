// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/newtrickcheck.h"

#include "library/trickformat.h"
#include "library/trickwriter.h"

namespace sparvel {

// Decides whether a new trick may be stored, reading nothing from the file and writing nothing to
// it. The tests run from missing parts to text that the stored form cannot hold, and the first
// failure returns its AddCheck with the notice to show. Their order is that of the AddCheck
// values, so a trick with several faults reports the earliest; keep the two in step. Of the
// placements only their presence is tested, not their positions or codes.
std::optional<AddRefusal> CheckNewTrick(const QString &description, const QString &instructions,
                                        const QVector<Placement> &trick,
                                        const QVector<Placement> &solution, const QString &file)
{
    const auto refused = [](AddCheck check, const QString &message) {
        return std::optional<AddRefusal>(AddRefusal{check, message});
    };
    if (description.isEmpty())
        return refused(AddCheck::Description, QStringLiteral("No description"));
    if (instructions.isEmpty())
        return refused(AddCheck::Instructions, QStringLiteral("No instructions"));
    if (trick.isEmpty())
        return refused(AddCheck::TrickMatches, QStringLiteral("No Trick matches"));
    if (solution.isEmpty())
        return refused(AddCheck::SolutionMatches, QStringLiteral("No Solution matches"));
    // One of the two is enough to refuse, since a lone CR or a lone LF ends a line of the library
    // file just as CR LF does.
    if (description.contains(u'\r') || description.contains(u'\n')) {
        return refused(
            AddCheck::SingleLine,
            QStringLiteral("The description must be a single line.\r\nNothing was saved."));
    }
    // The file stores one byte per character; rather than change a character silently, say so.
    if (!StorableText(description)) {
        return refused(AddCheck::DescriptionStorable,
                       QStringLiteral("The description holds characters that '%1' cannot store.\r\n"
                                      "Nothing was saved.")
                           .arg(file));
    }
    // From here on the two lines as they are stored count, not the text of the box.
    const auto [firstLine, secondLine] = InstructionLines(instructions);
    if (!StorableText(firstLine) || !StorableText(secondLine)) {
        return refused(AddCheck::InstructionsStorable,
                       QStringLiteral("The instructions hold characters that '%1' cannot store.\r\n"
                                      "Nothing was saved.")
                           .arg(file));
    }
    // Read back, each stored line gives its text and CR LF; a trick that no click could read
    // back is not stored.
    if (firstLine.size() + secondLine.size() + 4 > MaxInstructionsLength) {
        // The 4 stands for two CR LF pairs: lines of 10 and 5 characters read back as 19. A sum
        // equal to the limit still passes.
        return refused(AddCheck::InstructionsLength,
                       QStringLiteral("The instructions are too long: a trick holds at most %1 "
                                      "characters of them.\r\nNothing was saved.")
                           .arg(MaxInstructionsLength));
    }
    return std::nullopt;
}

} // namespace sparvel
