// The window's trick library: the list, loading a trick, adding and deleting one. The library
// file is opened, read or written and closed within each handler.

#include "app/form1.h"
#include "app/prompter.h"
#include "library/libraryedit.h"
#include "library/libraryfile.h"
#include "library/trickreader.h"
#include "library/trickwriter.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace sparvel;

namespace {


QString Unchanged(const QString &what, const QString &reason)
{
    return QStringLiteral("%1 'Sparvel.txt': %2\r\nThe file was left as it was.").arg(what, reason);
}

// The notice for a change to the library that was not made; `what` is the first half of its
// first sentence ("The trick was not saved").
QString EditNotice(const QString &what, const LibraryEdit &edit)
{
    switch (edit.outcome) {
    case LibraryEdit::CannotLock:
        return Unchanged(what + QStringLiteral(": cannot lock"), edit.reason);
    case LibraryEdit::CannotRead:
        return Unchanged(what + QStringLiteral(": cannot read"), edit.reason);
    case LibraryEdit::CannotWrite:
        return Unchanged(what + QStringLiteral(": cannot write"), edit.reason);
    case LibraryEdit::Damaged:
        return QStringLiteral("%1: cannot write 'Sparvel.txt': %2\r\nThe file may be damaged; "
                              "check it before you go on.")
            .arg(what, edit.reason);
    case LibraryEdit::Full:
        return QStringLiteral("%1: 'Sparvel.txt' is full, it holds %2 tricks already.\r\nThe "
                              "file was left as it was.")
            .arg(what)
            .arg(MaxTricks);
    case LibraryEdit::TooLarge:
        return QStringLiteral("%1: 'Sparvel.txt' would grow past the %2 MiB a library file may "
                              "hold.\r\nThe file was left as it was.")
            .arg(what)
            .arg(MaxLibraryBytes / (1024 * 1024));
    case LibraryEdit::Done:
    case LibraryEdit::NotThere:
        break;
    }
    return QString();
}

} // namespace

bool Form1::LoadTrickList()
{
    TrickDesc = QStringList{QString()};
    const std::optional<QByteArray> bytes = ReadWholeFile(LibraryFile);
    const TrickList list = bytes ? ReadTrickList(*bytes) : TrickList{};
    if (!bytes || list.tooMany) {
        EndProgram(QStringLiteral("Error or 'Sparvel.txt' missing\r\nCheck file"));
        return false;
    }
    NumTricks = qint16(list.tricks.size());
    QStringList descriptions;
    descriptions.reserve(list.tricks.size());
    for (const DescriptionLine &trick : list.tricks)
        descriptions.append(trick.text);
    if (!descriptions.isEmpty())
        TrickDesc = descriptions;

    ListTricks->setEntries(descriptions);
    SelIndex = -1;
    return true;
}

void Form1::ListTricks_Click()
{
    SelIndex = qint16(ListTricks->selectedRow());
    TrickNum = qint16(SelIndex + 1);
    const QString readError = QStringLiteral("Error in 'Sparvel.txt' missing\r\nCheck file");
    const std::optional<SelectedTrick> selected = ReadSelectedTrick(LibraryFile, TrickNum);
    if (!selected || !selected->load.ok()) {
        EndProgram(readError);
        return;
    }
    const TrickLoad &load = selected->load;
    // The delete command removes this trick only while the file holds it byte for byte.
    SelExtent = selected->extent;
    TrickInstr = load.instructions;
    NumTrickMatches = qint16(load.trick.size());
    TrickMatches = load.trick;
    NumSolMatches = qint16(load.solution.size());
    SolMatches = load.solution;
    if (!ShowTrick())
        EndProgram(readError);
}

void Form1::AddTrick_Click()
{
    HidePanels();
    if (!prompter.confirm(QStringLiteral("Add Trick"),
                          QStringLiteral("Make sure the Description, Instructions, the Trick\r\n"
                                         "Matches and the Solution Matches are\r\n"
                                         "filled in.\r\n"
                                         "Continue ?")))
        return;

    const QString description = Text1->text();
    if (description.isEmpty()) {
        prompter.notify(QStringLiteral("No description"));
        return;
    }
    TrickInstr = Text2->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    if (TrickInstr.isEmpty()) {
        prompter.notify(QStringLiteral("No instructions"));
        return;
    }
    const qint16 trickCount = CountMatchesInBox(Shape1);
    if (trickCount == 0) {
        prompter.notify(QStringLiteral("No Trick matches"));
        return;
    }
    const qint16 solutionCount = CountMatchesInBox(Shape2);
    if (solutionCount == 0) {
        prompter.notify(QStringLiteral("No Solution matches"));
        return;
    }
    // A line break in the description would split the trick in two in the file.
    if (description.contains(u'\r') || description.contains(u'\n')) {
        prompter.notify(QStringLiteral("The description must be a single line.\r\n"
                                       "Nothing was saved."));
        return;
    }
    // The file stores one byte per character; rather than change a character silently, say so.
    const auto [firstLine, secondLine] = InstructionLines(TrickInstr);
    if (!StorableText(description)) {
        prompter.notify(QStringLiteral("The description holds characters that 'Sparvel.txt' "
                                       "cannot store.\r\nNothing was saved."));
        return;
    }
    if (!StorableText(firstLine) || !StorableText(secondLine)) {
        prompter.notify(QStringLiteral("The instructions hold characters that 'Sparvel.txt' "
                                       "cannot store.\r\nNothing was saved."));
        return;
    }
    // Read back, each stored line gives its text and CR LF; a trick that no click could read
    // back is not stored.
    if (firstLine.size() + secondLine.size() + 4 > MaxInstructionsLength) {
        prompter.notify(QStringLiteral("The instructions are too long: a trick holds at most %1 "
                                       "characters of them.\r\nNothing was saved.")
                            .arg(MaxInstructionsLength));
        return;
    }

    NumTrickMatches = trickCount;
    TrickMatches = CaptureMatchesInBox(Shape1, trickCount);
    NumSolMatches = solutionCount;
    SolMatches = CaptureMatchesInBox(Shape2, solutionCount);

    // The whole new content replaces the old in one step, so that a failure leaves the old file
    // whole; a missing file is created.
    const LibraryEdit edit = AppendToLibrary(
        LibraryFile, TrickRecord(description, TrickInstr, TrickMatches, SolMatches));
    if (edit.outcome != LibraryEdit::Done) {
        prompter.notify(EditNotice(QStringLiteral("The trick was not saved"), edit));
        return;
    }
    LoadTrickList();
}

void Form1::DeleteTrick_Click()
{
    HidePanels();
    if (!prompter.confirm(QStringLiteral("Delete Trick"),
                          QStringLiteral("Will delete the selected Trick\r\nContinue ?")))
        return;
    if (SelIndex < 0)
        return;

    const LibraryEdit edit =
        DeleteFromLibrary(LibraryFile, SelIndex + 1, TrickDesc.value(SelIndex), SelExtent);
    if (edit.outcome == LibraryEdit::NotThere) {
        prompter.notify(QStringLiteral("'Sparvel.txt' has changed since the list was read and no "
                                       "longer holds the selected trick.\r\nNothing was deleted; "
                                       "the list now shows the file as it is."));
        LoadTrickList();
        return;
    }
    if (edit.outcome != LibraryEdit::Done) {
        prompter.notify(EditNotice(QStringLiteral("The trick was not deleted"), edit));
        return;
    }
    LoadTrickList();
}
