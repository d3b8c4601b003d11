// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>
#include <QStringList>

class ListBoxModel;

// The list of tricks: entries in the order given, one selected at a time. Once an entry is
// selected the user can only select another, never none (the delete command works on the
// selected trick), and reaching the list with Tab selects nothing until a key is pressed, so the
// first Down selects the first entry. While the list has the keyboard focus it shows a frame in
// the selection colour round its inside, so that a user who reaches it with Tab sees where the
// focus went before any entry is current. Home and End select the first and the last entry
// whether or not one is current, and a click on the selected entry selects it again (the window
// then loads its trick afresh). The entries live in a string model rather than in one item
// object each, so a list of 32,767 tricks fills at once. An entry may be marked (a trick the user
// has solved): the list draws a check mark before its text, and tells a screen reader "solved" as
// the entry's description; its text stays as it is.
class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent);

    // Replaces the entries; afterwards none is selected.
    void setEntries(const QStringList &texts);
    int count() const;
    QString text(int row) const;
    // The selected entry's row, -1 when none is selected.
    int selectedRow() const;
    // The row of the entry with the keyboard focus frame, -1 when there is none.
    int currentRow() const;
    // Selects the entry at row (none for -1), as a click on it would.
    void setCurrentRow(int row);
    QRect entryRect(int row) const;

    // Marks the entry at `row`, or takes its mark away; setEntries takes every mark away.
    void setMarked(int row, bool marked);
    bool isMarked(int row) const;
    // Whether every entry keeps room for a mark before its text, so that the texts of marked and
    // unmarked entries begin in one column. Off at first.
    void setMarkRoom(bool room);
    bool hasMarkRoom() const { return markRoom; }

signals:
    // The user selected an entry (or the program did, with setCurrentRow).
    void entrySelected(int row);
    // setEntries has replaced the entries.
    void entriesReplaced();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    ListBoxModel *entries; // the texts and the marks
    bool markRoom = false;
};
