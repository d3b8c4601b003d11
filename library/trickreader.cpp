// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/trickreader.h"

#include "library/linescan.h"

#include <algorithm>
#include <cstring>

namespace sparvel {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// The number of a file's last line (0 for an empty file), from the number of the line that the
// end of the file stands in: past a final line end that is a line of its own, which is no line.
qint64 LastLine(QByteArrayView bytes, qint64 lineAtEnd)
{
    if (bytes.isEmpty())
        return 0;
    return IsLineEnd(bytes.back()) ? lineAtEnd - 1 : lineAtEnd;
}

// A read position in the file and the 1-based number of the line it stands in. After the last
// line of a file that ends with a line end, the position stands in a line of its own past the
// end.
struct Cursor {
    QByteArrayView bytes;
    qsizetype pos = 0;
    qint64 line = 1;

    bool atEnd() const { return pos >= bytes.size(); }
    char peek() const { return bytes.data()[pos]; }

    // Steps over one line end (CR LF, a lone CR or a lone LF) at pos.
    void skipLineEnd()
    {
        if (bytes.data()[pos] == CR && pos + 1 < bytes.size() && bytes.data()[pos + 1] == LF)
            ++pos;
        ++pos;
        ++line;
    }

    // The characters up to the next line end, which is consumed.
    QByteArrayView readLine()
    {
        const qsizetype start = pos;
        pos = FindLineEnd(bytes.data(), pos, bytes.size());
        const QByteArrayView text = bytes.sliced(start, pos - start);
        if (pos < bytes.size())
            skipLineEnd();
        return text;
    }

    // At the end of the file: the number of its last line (0 for an empty file).
    qint64 lastLine() const { return LastLine(bytes, line); }
};

// Finds the description lines of a file one after another. A description line is rare among the
// lines of a file, and so is a "*" elsewhere, so the scan jumps from one "*" to the next and
// counts the lines in between only when a line number is asked for.
class DescriptionScanner {
public:
    explicit DescriptionScanner(QByteArrayView fileBytes)
        : bytes(fileBytes), data(fileBytes.data()), n(fileBytes.size())
    {}

    // Moves on to the next description line; false when there is none.
    bool next()
    {
        while (searchFrom < n) {
            const void *hit = std::memchr(data + searchFrom, '*', size_t(n - searchFrom));
            if (!hit)
                break;
            const qsizetype star = static_cast<const char *>(hit) - data;
            qsizetype begin = star;
            while (begin > 0 && data[begin - 1] == ' ')
                --begin;
            if (begin == 0 || IsLineEnd(data[begin - 1])) {
                lineBegin = begin;
                textBegin = star + 1;
                lineEnd = FindLineEnd(data, textBegin, n);
                searchFrom = lineEnd;
                return true;
            }
            searchFrom = star + 1;
        }
        searchFrom = n;
        return false;
    }

    // The description: the trimmed line less its "*".
    QByteArrayView text() const
    {
        qsizetype end = lineEnd;
        while (end > textBegin && data[end - 1] == ' ')
            --end;
        return bytes.sliced(textBegin, end - textBegin);
    }

    // The number of the description line.
    qint64 line() { return lineAt(lineBegin); }

    // The offset of the first byte of the description line (of its leading spaces, if any).
    qsizetype begin() const { return lineBegin; }

    // A cursor at the start of the line after the description line.
    Cursor after()
    {
        Cursor c{bytes, lineEnd, line()};
        if (!c.atEnd())
            c.skipLineEnd();
        return c;
    }

    // The number of the file's last line (0 for an empty file); no line is asked for after it.
    qint64 lastLine() { return LastLine(bytes, lineAt(n)); }

private:
    // The number of the line that position pos stands in; pos never goes back.
    qint64 lineAt(qsizetype pos)
    {
        lineEnds += CountLineEnds(data, counted, pos, n);
        counted = pos;
        return lineEnds + 1;
    }

    QByteArrayView bytes;
    const char *data;
    qsizetype n;
    qsizetype searchFrom = 0;
    qsizetype lineBegin = 0;
    qsizetype textBegin = 0;
    qsizetype lineEnd = 0;
    qsizetype counted = 0; // line ends before this position are in lineEnds
    qint64 lineEnds = 0;
};

// Text from the file for a message: control characters shown as '?', long runs cut short.
QString Shown(QByteArrayView text)
{
    constexpr qsizetype MaxShown = 24;
    QString shown = QString::fromLatin1(text.first(qMin(text.size(), MaxShown)));
    for (QChar &ch : shown) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            ch = u'?';
    }
    if (text.size() > MaxShown)
        shown += QStringLiteral("...");
    return shown;
}

// The numbers of a trick are one stream that pays no heed to lines: before each number stand any
// spaces with at most one comma and at most one line end, so "40 , 20 , 0" on one line, "40,20,0"
// and the three numbers on lines of their own all read alike. The stream begins at the start of
// a line, as if just past a line end, so a blank line there is no more allowed than between two
// numbers.
class NumberStream {
public:
    NumberStream(Cursor &cursor, TrickLoad &into) : c(cursor), load(into) {}

    // Reads one number; on failure records the error in the load and returns false.
    bool read(qint16 &value, qint64 &line)
    {
        bool comma = false;
        bool lineEnd = first;
        bool lineBlank = first;
        first = false;
        for (;;) {
            while (!c.atEnd() && c.peek() == ' ')
                ++c.pos;
            if (c.atEnd())
                return fail(c.lastLine(),
                            QStringLiteral("the file ends before the trick's last number"));
            const char ch = c.peek();
            if (ch == ',') {
                if (comma)
                    return fail(c.line, QStringLiteral("two commas where a number is due"));
                comma = true;
                lineBlank = false;
                ++c.pos;
            } else if (IsLineEnd(ch)) {
                if (lineEnd) {
                    return fail(c.line, lineBlank
                                            ? QStringLiteral("a blank line where a number is due")
                                            : QStringLiteral("a comma and no number on the line"));
                }
                lineEnd = true;
                lineBlank = true;
                c.skipLineEnd();
            } else {
                break;
            }
        }

        line = c.line;
        const char *data = c.bytes.data();
        const qsizetype n = c.bytes.size();
        const qsizetype start = c.pos;
        qsizetype end = start;
        while (end < n && data[end] != ' ' && data[end] != ',' && !IsLineEnd(data[end]))
            ++end;
        const QByteArrayView token = c.bytes.sliced(start, end - start);
        c.pos = end;

        // The token is not empty: it begins with the character that ended the loop above.
        qsizetype i = 0;
        const bool negative = token[0] == '-';
        if (token[0] == '-' || token[0] == '+')
            ++i;
        if (i == token.size())
            return fail(line, QStringLiteral("\"%1\" is not a whole number").arg(Shown(token)));
        qint64 magnitude = 0;
        for (; i < token.size(); ++i) {
            const char digit = token[i];
            if (digit < '0' || digit > '9')
                return fail(line, QStringLiteral("\"%1\" is not a whole number").arg(Shown(token)));
            if (magnitude <= 32768)
                magnitude = magnitude * 10 + (digit - '0');
        }
        const qint64 signedValue = negative ? -magnitude : magnitude;
        if (signedValue < -32768 || signedValue > 32767)
            return fail(line, QStringLiteral("%1 lies outside the 16-bit range -32768 to 32767")
                                  .arg(Shown(token)));
        value = qint16(signedValue);
        return true;
    }

    bool readCount(const QString &what, qint16 &count, qint64 &line)
    {
        if (!read(count, line))
            return false;
        if (count < 1)
            return fail(line, QStringLiteral("%1 %2 is below 1").arg(what).arg(count));
        return true;
    }

    // The lists are sized once for the placements the rest of the file can hold (five bytes
    // each at the least, "1,1,1"), so a count of 32767 in a file that ends soon after it costs no
    // more than the numbers that are there.
    bool readPlacements(qint16 count, QVector<Placement> &placements, QVector<NumberLines> &lines)
    {
        const qsizetype room = std::min<qsizetype>(count, (c.bytes.size() - c.pos) / 5 + 1);
        placements.reserve(room);
        lines.reserve(room);
        for (int j = 0; j < count; ++j) {
            Placement p;
            NumberLines at;
            if (!read(p.x, at.x) || !read(p.y, at.y) || !read(p.o, at.o))
                return false;
            placements.append(p);
            lines.append(at);
        }
        return true;
    }

private:
    bool fail(qint64 line, const QString &message)
    {
        load.error = message;
        load.errorLine = line;
        return false;
    }

    Cursor &c;
    TrickLoad &load;
    bool first = true;
};

// Reads a trick from its first line after the description line on.
TrickLoad ReadTrickBody(Cursor c, QString description, qint64 descriptionLine)
{
    TrickLoad load;
    load.description = std::move(description);
    load.descriptionLine = descriptionLine;

    for (;;) {
        if (c.atEnd()) {
            load.error = QStringLiteral("the file ends before the trick's matches");
            load.errorLine = c.lastLine();
            return load;
        }
        const Cursor before = c;
        const QByteArrayView trimmed = TrimmedSpaces(c.readLine());
        if (!IsInstruction(trimmed)) {
            c = before;
            break;
        }
        const QByteArrayView text = trimmed.sliced(1);
        if (load.instructions.size() + text.size() + 2 > MaxInstructionsLength) {
            load.error = QStringLiteral("the instructions run past %1 characters")
                             .arg(MaxInstructionsLength);
            load.errorLine = before.line;
            return load;
        }
        load.instructions += QLatin1StringView(text);
        load.instructions += QLatin1StringView("\r\n");
    }

    NumberStream numbers(c, load);
    qint16 count = 0;
    if (numbers.readCount(QStringLiteral("trick count"), count, load.countLine)
        && numbers.readPlacements(count, load.trick, load.trickLines)
        && numbers.readCount(QStringLiteral("solution count"), count, load.solutionCountLine))
        numbers.readPlacements(count, load.solution, load.solutionLines);
    return load;
}

} // namespace

TrickList ReadTrickList(QByteArrayView bytes)
{
    TrickList list;
    DescriptionScanner scanner(bytes);
    while (scanner.next()) {
        if (list.tricks.size() == MaxTricks) {
            list.tooMany = true;
            list.tooManyLine = scanner.line();
            break;
        }
        const Cursor after = scanner.after();
        list.tricks.append({QString::fromLatin1(scanner.text()), scanner.line(), after.pos,
                            after.line, scanner.begin()});
    }
    list.lineCount = scanner.lastLine();
    return list;
}

TrickLoad ReadTrick(QByteArrayView bytes, int trickNumber)
{
    DescriptionScanner scanner(bytes);
    int found = 0;
    while (scanner.next()) {
        if (++found == trickNumber)
            return ReadTrickBody(scanner.after(), QString::fromLatin1(scanner.text()),
                                 scanner.line());
    }
    TrickLoad load;
    load.error = QStringLiteral("the file holds no trick number %1").arg(trickNumber);
    load.errorLine = scanner.lastLine();
    return load;
}

TrickLoad ReadTrickAfter(QByteArrayView bytes, const DescriptionLine &description)
{
    return ReadTrickBody(Cursor{bytes, description.next, description.nextLine}, description.text,
                         description.line);
}

std::optional<QByteArrayView> TrickExtent(QByteArrayView bytes, int trickNumber)
{
    DescriptionScanner scanner(bytes);
    int found = 0;
    while (scanner.next()) {
        if (++found == trickNumber) {
            const qsizetype begin = scanner.begin();
            const qsizetype end = scanner.next() ? scanner.begin() : bytes.size();
            return bytes.sliced(begin, end - begin);
        }
    }
    return std::nullopt;
}

int DescriptionLineCounter::count(QByteArrayView bytes)
{
    // The lines before `resume` have been counted. The last line read may be cut short, so the
    // count goes on from its beginning next time: after the last LF, or after the last CR that is
    // not the last byte (its LF may be yet to come).
    qsizetype complete = bytes.size();
    while (complete > resume && bytes[complete - 1] != '\n'
           && !(bytes[complete - 1] == '\r' && complete < bytes.size()))
        --complete;
    const QByteArrayView rest = bytes.sliced(resume);
    DescriptionScanner scanner(rest);
    int inComplete = 0;
    int inLast = 0;
    while (scanner.next()) {
        const bool inCompleteLines = resume + scanner.begin() < complete;
        if (inCompleteLines && counted + inComplete + 1 == remembered)
            rememberedBegin = resume + scanner.begin();
        ++(inCompleteLines ? inComplete : inLast);
    }
    counted += inComplete;
    resume = complete;
    return counted + inLast;
}

} // namespace sparvel
