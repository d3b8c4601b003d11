// SPDX-License-Identifier: GPL-3.0-or-later
// The window's coach (sparvel --coach): it follows the trick the list loaded, judges the TRICK
// box as an answer to it whenever a match is put down and after Reset, says in the title what it
// found, and remembers the tricks the user solved, ticking them in the list.

#include "app/coach.h"
#include "app/form1.h"
#include "app/settings.h"
#include "library/libraryfile.h"
#include "library/trickreader.h"

#include <QAccessible>
#include <QSet>

using namespace sparvel;

void Form1::CoachFollowTrick()
{
    // A click that could not show its trick has ended the program.
    if (!isVisible())
        return;
    coach->follow({TrickDesc.value(TrickNum - 1), TrickInstr, TrickMatches, SolMatches, SelExtent});
    CoachJudgeBoard();
}

void Form1::CoachJudgeBoard()
{
    CoachWord word;
    if (coach->follows(TrickInstr, TrickMatches, SolMatches))
        word = coach->judge(CaptureMatchesInBox(Shape1, CountMatchesInBox(Shape1)));
    ShowCoachWord(word);
}

void Form1::ShowCoachWord(const CoachWord &word)
{
    const QString title = CoachTitle(word);
    if (windowTitle() != title) {
        setWindowTitle(title);
        // The title is the window's name; a screen reader hears that it changed, and where the
        // toolkit can announce a text, it hears the text itself.
        if (QAccessible::isActive()) {
            QAccessibleEvent renamed(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            if (word.kind != CoachWord::Nothing) {
                QAccessibleAnnouncementEvent announcement(this, title);
                QAccessible::updateAccessibility(&announcement);
            }
#endif
        }
    }
    if (word.kind == CoachWord::Solved && SelIndex >= 0 && !ListTricks->isMarked(SelIndex)) {
        RememberSolvedTrick(coach->key(), coach->description());
        ListTricks->setMarked(SelIndex, true);
    }
}

void Form1::CoachMarkList()
{
    // A list filled again has no entry selected: the coach follows no trick until the next click.
    coach->forget();
    ShowCoachWord({});

    // Only the entries whose description is that of a solved trick can be one; their bytes are
    // read from the file to tell.
    const QHash<QString, QString> solved = SolvedTricks();
    QSet<QString> notes;
    for (const QString &note : solved)
        notes.insert(note);
    QVector<int> rows;
    for (int row = 0; row < ListTricks->count() && !notes.isEmpty(); ++row) {
        if (notes.contains(ListTricks->text(row).left(SolvedNoteLength)))
            rows.append(row);
    }
    if (rows.isEmpty())
        return;
    const std::optional<QByteArray> bytes = ReadWholeFile(LibraryFile);
    if (!bytes)
        return;
    const TrickList list = ReadTrickList(*bytes);
    for (int row : rows) {
        // Should the file have changed since the list read it, an entry is ticked only where the
        // file now holds a solved trick of the entry's description in its place.
        if (row >= list.tricks.size() || list.tricks[row].text != ListTricks->text(row))
            continue;
        const qsizetype begin = list.tricks[row].begin;
        const qsizetype end =
            row + 1 < list.tricks.size() ? list.tricks[row + 1].begin : bytes->size();
        const QString key = SolvedTrickKey(list.tricks[row].text,
                                           QByteArrayView(*bytes).sliced(begin, end - begin));
        if (solved.contains(key))
            ListTricks->setMarked(row, true);
    }
}
