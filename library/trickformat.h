// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

namespace sparvel {

// The library file: lines of text, one byte per character (Latin-1). The program ends every line
// it writes with CR LF. A reader also ends a line at a lone CR, as older files have it, and at a
// lone LF, as editors on Linux write it. Tricks follow one another:
//
//   *Description                     one line
//   +Instruction                     any number of lines (the program writes two)
//    count                           then numbers: the trick's count and its placements,
//    x , y , o                       the solution's count and its placements
//    ...
//
// Readers look at a line with its leading and trailing spaces removed (spaces only, not tabs).
inline constexpr char LibraryFileName[] = "Sparvel.txt";

// The most tricks a list can hold: the trick count is a 16-bit number.
inline constexpr int MaxTricks = 32767;

// The most characters the instructions of a trick may hold, each line's text with the CR LF after
// it, as a click reads them into the instructions box. The program stores two lines of the box,
// and a box of two visible lines is no place for a book; past this, showing them would only
// freeze the window while the box lays out megabytes of text.
inline constexpr qsizetype MaxInstructionsLength = 32767;

// A line with its leading and trailing spaces removed: what every reader looks at.
inline QByteArrayView TrimmedSpaces(QByteArrayView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line[begin] == ' ')
        ++begin;
    while (end > begin && line[end - 1] == ' ')
        --end;
    return line.sliced(begin, end - begin);
}

// Whether a trimmed line is an instruction line: it begins with "+" (where instruction lines are
// expected). Description lines, which begin with "*", are found by the reader's scanner.
inline bool IsInstruction(QByteArrayView trimmed)
{
    return !trimmed.isEmpty() && trimmed[0] == '+';
}

} // namespace sparvel
