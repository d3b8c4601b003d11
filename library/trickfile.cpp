#include "library/trickfile.h"

#include <cstring>

namespace sparvel {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

bool IsLineEnd(char ch) { return ch == CR || ch == LF; }

// The first CR or LF at or after pos, or n. Library files hold hundreds of thousands of short
// lines, so this looks at eight bytes at a time and goes byte by byte only where one of them may
// be a line end.
qsizetype FindLineEnd(const char *data, qsizetype pos, qsizetype n)
{
    constexpr quint64 Ones = 0x0101010101010101ull;
    constexpr quint64 Highs = 0x8080808080808080ull;
    while (pos + 8 <= n) {
        quint64 word;
        std::memcpy(&word, data + pos, 8);
        const quint64 cr = word ^ (Ones * quint8(CR));
        const quint64 lf = word ^ (Ones * quint8(LF));
        // Non-zero exactly when some byte of cr or of lf is zero, that is when one of the eight
        // bytes is a CR or an LF; the byte loop below then finds which.
        if ((((cr - Ones) & ~cr) | ((lf - Ones) & ~lf)) & Highs)
            break;
        pos += 8;
    }
    while (pos < n && !IsLineEnd(data[pos]))
        ++pos;
    return pos;
}

// A read position in the file and the 1-based number of the line it stands in. After the last
// line of a file that ends with a line end, the position stands in a line of its own past the
// end.
struct Cursor {
    QByteArrayView bytes;
    qsizetype pos = 0;
    int line = 1;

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

    // Moves on to the next line end and over it; the last line of a file may have none.
    void skipRestOfLine()
    {
        pos = FindLineEnd(bytes.data(), pos, bytes.size());
        if (pos < bytes.size())
            skipLineEnd();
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
    int lastLine() const
    {
        if (bytes.isEmpty())
            return 0;
        return IsLineEnd(bytes.back()) ? line - 1 : line;
    }
};

QByteArrayView TrimmedSpaces(QByteArrayView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line[begin] == ' ')
        ++begin;
    while (end > begin && line[end - 1] == ' ')
        --end;
    return line.sliced(begin, end - begin);
}

bool IsDescription(QByteArrayView trimmed) { return !trimmed.isEmpty() && trimmed[0] == '*'; }
bool IsInstruction(QByteArrayView trimmed) { return !trimmed.isEmpty() && trimmed[0] == '+'; }

// Moves the cursor past the next description line and gives its text (the trimmed line less its
// "*") and its line number; nothing when no description line is left. Other lines are passed
// over without being looked at beyond their first character that is not a space.
std::optional<QByteArrayView> NextDescription(Cursor &c, int &line)
{
    const char *data = c.bytes.data();
    const qsizetype n = c.bytes.size();
    while (!c.atEnd()) {
        line = c.line;
        while (c.pos < n && data[c.pos] == ' ')
            ++c.pos;
        if (c.pos < n && data[c.pos] == '*')
            return TrimmedSpaces(c.readLine()).sliced(1);
        c.skipRestOfLine();
    }
    return std::nullopt;
}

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
    NumberStream(Cursor &cursor, TrickLoad &load) : c(cursor), load(load) {}

    // Reads one number; on failure records the error in the load and returns false.
    bool read(qint16 &value, int &line)
    {
        bool comma = false;
        bool lineEnd = first;
        bool lineBlank = first;
        first = false;
        for (;;) {
            while (!c.atEnd() && c.peek() == ' ')
                ++c.pos;
            if (c.atEnd())
                return fail(c.lastLine(), QStringLiteral("the file ends before the trick's last number"));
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

    bool readCount(const QString &what, qint16 &count, int &line)
    {
        if (!read(count, line))
            return false;
        if (count < 1)
            return fail(line, QStringLiteral("%1 %2 is below 1").arg(what).arg(count));
        return true;
    }

    bool readPlacements(qint16 count, QVector<Placement> &placements, QVector<NumberLines> &lines)
    {
        placements.resize(count);
        lines.resize(count);
        for (int j = 0; j < count; ++j) {
            if (!read(placements[j].x, lines[j].x) || !read(placements[j].y, lines[j].y)
                || !read(placements[j].o, lines[j].o))
                return false;
        }
        return true;
    }

private:
    bool fail(int line, const QString &message)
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
TrickLoad ReadTrickBody(Cursor c, QString description, int descriptionLine)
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
        load.instructions += QLatin1StringView(trimmed.sliced(1));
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
    Cursor c{bytes};
    int line = 0;
    while (const std::optional<QByteArrayView> text = NextDescription(c, line)) {
        if (list.tricks.size() == MaxTricks) {
            list.tooMany = true;
            list.tooManyLine = line;
            break;
        }
        list.tricks.append({QString::fromLatin1(*text), line, c.pos, c.line});
    }
    while (!c.atEnd())
        c.skipRestOfLine();
    list.lineCount = c.lastLine();
    return list;
}

TrickLoad ReadTrick(QByteArrayView bytes, int trickNumber)
{
    Cursor c{bytes};
    int line = 0;
    int found = 0;
    while (const std::optional<QByteArrayView> text = NextDescription(c, line)) {
        if (++found == trickNumber)
            return ReadTrickBody(c, QString::fromLatin1(*text), line);
    }
    TrickLoad load;
    load.error = QStringLiteral("the file holds no trick number %1").arg(trickNumber);
    load.errorLine = c.lastLine();
    return load;
}

TrickLoad ReadTrickAfter(QByteArrayView bytes, const DescriptionLine &description)
{
    return ReadTrickBody(Cursor{bytes, description.next, description.nextLine}, description.text,
                         description.line);
}

std::pair<QString, QString> InstructionLines(const QString &s)
{
    const QString placeholder = QStringLiteral(" ");
    const qsizetype p1 = s.indexOf(u'\r');
    if (p1 < 0)
        return {s, placeholder};
    const QString first = s.left(p1);
    // The character after each CR is its LF and is not stored.
    const qsizetype p2 = s.indexOf(u'\r', p1 + 1);
    if (p2 >= 0)
        return {first, s.mid(p1 + 2, qMax<qsizetype>(0, p2 - p1 - 2))};
    if (p1 + 2 >= s.size())
        return {first, placeholder};
    return {first, s.mid(p1 + 2)};
}

namespace {

// A number as the file holds it: a space in the place of the sign of a positive number, the
// digits, and one space after them.
QByteArray NumberText(qint16 n)
{
    QByteArray text = n >= 0 ? QByteArray(" ") : QByteArray();
    text += QByteArray::number(n);
    text += ' ';
    return text;
}

void AppendCountAndPlacements(QByteArray &out, const QVector<Placement> &placements)
{
    out += NumberText(qint16(placements.size()));
    out += "\r\n";
    for (const Placement &p : placements) {
        out += NumberText(p.x);
        out += ',';
        out += NumberText(p.y);
        out += ',';
        out += NumberText(p.o);
        out += "\r\n";
    }
}

} // namespace

bool StorableText(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() > 0xff)
            return false;
    }
    return true;
}

QByteArray TrickRecord(const QString &description, const QString &instructions,
                       const QVector<Placement> &trick, const QVector<Placement> &solution)
{
    const auto [first, second] = InstructionLines(instructions);
    QByteArray out;
    out += '*';
    out += description.toLatin1();
    out += "\r\n+";
    out += first.toLatin1();
    out += "\r\n+";
    out += second.toLatin1();
    out += "\r\n";
    AppendCountAndPlacements(out, trick);
    AppendCountAndPlacements(out, solution);
    return out;
}

std::optional<QByteArray> WithoutTrick(QByteArrayView bytes, int trickNumber)
{
    QVector<QByteArrayView> lines;
    Cursor c{bytes};
    while (!c.atEnd())
        lines.append(c.readLine());

    qsizetype start = -1;
    qsizetype next = lines.size();
    int found = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!IsDescription(TrimmedSpaces(lines[i])))
            continue;
        ++found;
        if (found == trickNumber) {
            start = i;
        } else if (found == trickNumber + 1) {
            next = i;
            break;
        }
    }
    if (start < 0)
        return std::nullopt;

    QByteArray out;
    out.reserve(bytes.size() + lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i >= start && i < next)
            continue;
        out += lines[i];
        out += "\r\n";
    }
    return out;
}

QByteArrayView LineEndBeforeAppending(QByteArrayView bytes)
{
    if (bytes.isEmpty() || bytes.back() == CR || bytes.back() == LF)
        return {};
    return "\r\n";
}

} // namespace sparvel
