#pragma once

#include "board/boxes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <utility>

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

struct DescriptionLine {
    QString text;       // the trimmed line less its "*"
    int line = 0;       // 1-based line number
    qsizetype next = 0; // byte offset of the line after it
    int nextLine = 0;   // number of the line after it
};

struct TrickList {
    QVector<DescriptionLine> tricks; // in file order: entry i is trick number i + 1
    int lineCount = 0;               // lines in the file, all of them
    bool tooMany = false;            // more than MaxTricks description lines
    int tooManyLine = 0;             // then the line of description line MaxTricks + 1
};

// The description lines of the file, as the list shows them. Reading stops at the first
// description line past MaxTricks.
TrickList ReadTrickList(QByteArrayView bytes);

// Where the numbers of a placement were read: 1-based lines.
struct NumberLines {
    int x = 0;
    int y = 0;
    int o = 0;
};

struct TrickLoad {
    QString description;
    int descriptionLine = 0;
    QString instructions;          // each instruction line's text followed by CR LF
    int countLine = 0;             // line of the trick count
    QVector<Placement> trick;
    QVector<NumberLines> trickLines;
    int solutionCountLine = 0;
    QVector<Placement> solution;
    QVector<NumberLines> solutionLines;

    // Empty when the trick was read in full; otherwise what went wrong and the line holding the
    // offending text (the last line of the file when the file ends too soon).
    QString error;
    int errorLine = 0;

    bool ok() const { return error.isEmpty(); }
};

// Reads trick number trickNumber (1-based) the way a click on the list does: find its description
// line, take the instruction lines that follow directly, then read the counts and placements as
// one stream of numbers. Fails when the file holds fewer tricks, ends inside the trick, or holds
// a count below 1 or a malformed or out-of-range number. Between two numbers stand spaces with at
// most one comma and one line end, so a line with no number where one is due (a blank line
// after the instructions, say) is an error at that line.
TrickLoad ReadTrick(QByteArrayView bytes, int trickNumber);

// The same for a trick whose description line is already known (from ReadTrickList of the same
// bytes).
TrickLoad ReadTrickAfter(QByteArrayView bytes, const DescriptionLine &description);

// --- Writing -----------------------------------------------------------------------------------

// The two instruction texts stored for the instructions typed (lines separated by CR LF): the
// first line and the second; an absent or empty second line is stored as the placeholder " ".
std::pair<QString, QString> InstructionLines(const QString &instructions);

// The bytes of one trick as the program appends it: the description line, the two instruction
// lines, then the counts and placements, every line ending with CR LF. The texts must be
// StorableText.
QByteArray TrickRecord(const QString &description, const QString &instructions,
                       const QVector<Placement> &trick, const QVector<Placement> &solution);

// True when every character of the text can be stored in the file as it is.
bool StorableText(const QString &text);

// The file without trick number trickNumber (1-based): every other line written back exactly as
// read, each followed by CR LF. Nothing when the file holds fewer tricks than that.
std::optional<QByteArray> WithoutTrick(QByteArrayView bytes, int trickNumber);

// Appending to a file whose last line has no line end would glue the next line onto it; this is
// the CR LF to write first in that case (empty otherwise).
QByteArrayView LineEndBeforeAppending(QByteArrayView bytes);

} // namespace sparvel
