// SPDX-License-Identifier: GPL-3.0-or-later
// The window's trick library: the list, loading a trick, adding and deleting one. The library
// file is opened, read or written and closed within each handler.

#include "app/form1.h"
#include "app/prompter.h"
#include "library/editnotice.h"
#include "library/libraryedit.h"
#include "library/libraryfile.h"
#include "library/newtrickcheck.h"
#include "library/trickreader.h"
#include "library/trickwriter.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace sparvel;

namespace {

// The messages call the library by its usual name, whichever file the window was given.
const QString LibraryName = QString::fromLatin1(LibraryFileName);

} // namespace

bool Form1::LoadTrickList()
{
    TrickDesc = QStringList{QString()};
    // A save of this user's that was written in place and cut short is finished first.
    FinishUnfinishedEdit(LibraryFile);
    FileIdentity identity;
    const std::optional<QByteArray> bytes = ReadWholeFile(LibraryFile, nullptr, &identity);
    const TrickList list = bytes ? ReadTrickList(*bytes) : TrickList{};
    TrickPlaces = {identity, list.tricks};
    if (!bytes || list.tooMany) {
        EndProgram(QStringLiteral("Error or '%1' missing\r\nCheck file").arg(LibraryName));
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
    const QString readError =
        QStringLiteral("Error in '%1' missing\r\nCheck file").arg(LibraryName);
    const std::optional<SelectedTrick> selected =
        ReadSelectedTrick(LibraryFile, TrickNum, nullptr, &TrickPlaces);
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
    const QString instructions = Text2->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    // Captured into lists of their own: the module's lists change only once every check passed.
    const QVector<Placement> trick = CaptureMatchesInBox(Shape1, CountMatchesInBox(Shape1));
    const QVector<Placement> solution = CaptureMatchesInBox(Shape2, CountMatchesInBox(Shape2));
    const std::optional<AddRefusal> refusal =
        CheckNewTrick(description, instructions, trick, solution, LibraryName);
    // The instructions are taken as soon as the description check has passed, whatever follows.
    if (!refusal || refusal->check != AddCheck::Description)
        TrickInstr = instructions;
    if (refusal) {
        prompter.notify(refusal->message);
        return;
    }

    NumTrickMatches = qint16(trick.size());
    TrickMatches = trick;
    NumSolMatches = qint16(solution.size());
    SolMatches = solution;

    // The whole new content replaces the old in one step, so that a failure leaves the old file
    // whole; a missing file is created.
    const LibraryEdit edit =
        AppendToLibrary(LibraryFile, TrickRecord(description, TrickInstr, trick, solution));
    if (edit.outcome != LibraryEdit::Done) {
        prompter.notify(WindowNotice(QStringLiteral("The trick was not saved"), edit, LibraryName));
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
    if (edit.outcome != LibraryEdit::Done) {
        prompter.notify(
            WindowNotice(QStringLiteral("The trick was not deleted"), edit, LibraryName));
        // The list is read again where the file no longer holds the trick it shows.
        if (edit.outcome == LibraryEdit::NotThere)
            LoadTrickList();
        return;
    }
    LoadTrickList();
}
