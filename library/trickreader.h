// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"
#include "library/trickformat.h"

#include <QByteArrayView>
#include <QString>
#include <QVector>

#include <optional>

namespace sparvel {

// Line numbers are 1-based and 64-bit: a file may hold more lines than an int can count.
struct DescriptionLine {
    QString text;        // the trimmed line less its "*"
    qint64 line = 0;     // line number
    qsizetype next = 0;  // byte offset of the line after it
    qint64 nextLine = 0; // number of the line after it
    qsizetype begin = 0; // byte offset of its first byte (of its leading spaces, if any)
};

struct TrickList {
    QVector<DescriptionLine> tricks; // in file order: entry i is trick number i + 1
    qint64 lineCount = 0;            // lines in the file, all of them
    bool tooMany = false;            // more than MaxTricks description lines
    qint64 tooManyLine = 0;          // then the line of description line MaxTricks + 1
};

// The description lines of the file, as the list shows them. Reading stops at the first
// description line past MaxTricks.
TrickList ReadTrickList(QByteArrayView bytes);

// Where the numbers of a placement were read: 1-based lines.
struct NumberLines {
    qint64 x = 0;
    qint64 y = 0;
    qint64 o = 0;
};

struct TrickLoad {
    QString description;
    qint64 descriptionLine = 0;
    QString instructions; // each instruction line's text followed by CR LF
    qint64 countLine = 0; // line of the trick count
    QVector<Placement> trick;
    QVector<NumberLines> trickLines;
    qint64 solutionCountLine = 0;
    QVector<Placement> solution;
    QVector<NumberLines> solutionLines;

    // Empty when the trick was read in full; otherwise what went wrong and the line holding the
    // offending text (the last line of the file when the file ends too soon).
    QString error;
    qint64 errorLine = 0;

    bool ok() const { return error.isEmpty(); }
};

// Reads trick number trickNumber (1-based) the way a click on the list does: find its description
// line, take the instruction lines that follow directly, then read the counts and placements as
// one stream of numbers. Fails when the file holds fewer tricks, ends inside the trick, holds
// instructions longer than MaxInstructionsLength, or holds a count below 1 or a malformed or
// out-of-range number. Between two numbers stand spaces with at
// most one comma and one line end, so a line with no number where one is due (a blank line
// after the instructions, say) is an error at that line.
TrickLoad ReadTrick(QByteArrayView bytes, int trickNumber);

// The same for a trick whose description line is already known (from ReadTrickList of the same
// bytes).
TrickLoad ReadTrickAfter(QByteArrayView bytes, const DescriptionLine &description);

// The extent of trick number trickNumber (1-based): its bytes from the first one of its
// description line up to the first one of the next description line, or to the end of the file,
// line ends included. Nothing when the file holds fewer tricks.
std::optional<QByteArrayView> TrickExtent(QByteArrayView bytes, int trickNumber);

// Counts the description lines of a file whose bytes arrive piece by piece, looking at each byte
// about once: count() takes the bytes read so far, each call's bytes beginning with the last
// call's, and gives the number of description lines begun in them. Once it exceeds n, trick n
// lies whole in the bytes, with its extent. It remembers where description line `remember` begins,
// so that trick can be read from there without a second search.
class DescriptionLineCounter {
public:
    explicit DescriptionLineCounter(int remember = 0) : remembered(remember) {}
    int count(QByteArrayView bytes);
    // The offset of description line `remember`, -1 while it has not been counted.
    qsizetype rememberedLine() const { return rememberedBegin; }

private:
    qsizetype resume = 0; // a line start: the lines before it are counted
    int counted = 0;
    int remembered;
    qsizetype rememberedBegin = -1;
};

} // namespace sparvel
