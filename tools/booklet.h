// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"

#include <QFont>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>

// One trick as the drawings of sparvel-render show it.
struct DrawnTrick {
    int number = 0; // trick number in its file, 1-based
    QString description;
    QStringList instructions; // the instruction lines, trailing empty ones dropped
    QVector<sparvel::Placement> trick;
    QVector<sparvel::Placement> solution;
};

// The system's sans-serif font, in which the booklet and the contact sheet set their text.
QFont SansFont(bool bold = false);

enum class Paper { A4, Letter };

// The booklet sets its puzzles two across and three down, the same on both papers, and the
// solutions likewise on the pages after the last puzzle.
inline constexpr int BookletColumns = 2;
inline constexpr int BookletRows = 3;
inline constexpr int TricksPerPage = BookletColumns * BookletRows;

// The number of pages of a booklet of `tricks` tricks: the title page, the puzzle pages and as
// many solution pages.
constexpr int BookletPages(int tricks)
{
    return 1 + 2 * ((tricks + TricksPerPage - 1) / TricksPerPage);
}

// Writes the printable booklet to `out` as PDF: a title page with `title` and the number of
// tricks, the puzzles with their numbers, descriptions, instructions and TRICK figures, then the
// solutions in the same order and numbering; a page number on every page. False, with the reason
// in *error, when the PDF could not be made (whether `out` took every byte, its owner checks).
bool WriteBooklet(QIODevice &out, const QString &title, const QVector<DrawnTrick> &tricks,
                  Paper paper, QString *error);
