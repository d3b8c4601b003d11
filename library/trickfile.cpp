#include "library/trickfile.h"

namespace sparvel {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// A read position in the file and the 1-based number of the line it stands in.
struct Cursor {
    QByteArrayView bytes;
    qsizetype pos = 0;
    int line = 1;

    bool atEnd() const { return pos >= bytes.size(); }
    char peek() const { return bytes[pos]; }

    // Steps over one line end (CR LF, a lone CR or a lone LF) at pos.
    void skipLineEnd()
    {
        if (bytes[pos] == CR && pos + 1 < bytes.size() && bytes[pos + 1] == LF)
            ++pos;
        ++pos;
        ++line;
    }

    // The characters up to the next line end, which is consumed. The last line of a file may
    // have no line end.
    QByteArrayView readLine()
    {
        const qsizetype start = pos;
        const char *data = bytes.data();
        const qsizetype n = bytes.size();
        while (pos < n && data[pos] != CR && data[pos] != LF)
            ++pos;
        const QByteArrayView text = bytes.sliced(start, pos - start);
        if (pos < n)
            skipLineEnd();
        else
            ++line;
        return text;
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

int CountLines(QByteArrayView bytes)
{
    Cursor c{bytes};
    while (!c.atEnd())
        c.readLine();
    return c.line - 1;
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
// and the three numbers on lines of their own all read alike.
class NumberStream {
public:
    NumberStream(Cursor &cursor, int lineCount, TrickLoad &load)
        : c(cursor), lineCount(lineCount), load(load)
    {
    }

    // Reads one number; on failure records the error in the load and returns false.
    bool read(qint16 &value, int &line)
    {
        bool comma = false;
        bool lineEnd = false;
        for (;;) {
            while (!c.atEnd() && c.peek() == ' ')
                ++c.pos;
            if (c.atEnd())
                return fail(lineCount, QStringLiteral("the file ends before the trick's last number"));
            const char ch = c.peek();
            if (ch == ',') {
                if (comma)
                    return fail(c.line, QStringLiteral("two commas where a number is due"));
                comma = true;
                ++c.pos;
            } else if (ch == CR || ch == LF) {
                if (lineEnd)
                    return fail(c.line, QStringLiteral("a blank line where a number is due"));
                lineEnd = true;
                c.skipLineEnd();
            } else {
                break;
            }
        }

        line = c.line;
        const qsizetype start = c.pos;
        const qsizetype n = c.bytes.size();
        qsizetype end = start;
        while (end < n && c.bytes[end] != ' ' && c.bytes[end] != ',' && c.bytes[end] != CR
               && c.bytes[end] != LF)
            ++end;
        const QByteArrayView token = c.bytes.sliced(start, end - start);
        c.pos = end;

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
            return fail(line, QStringLiteral("%1 is outside -32768 to 32767").arg(Shown(token)));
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
    int lineCount;
    TrickLoad &load;
};

} // namespace

TrickList ReadTrickList(QByteArrayView bytes)
{
    TrickList list;
    Cursor c{bytes};
    while (!c.atEnd()) {
        const int line = c.line;
        const QByteArrayView trimmed = TrimmedSpaces(c.readLine());
        if (!IsDescription(trimmed))
            continue;
        if (list.tricks.size() == MaxTricks) {
            list.tooMany = true;
            continue;
        }
        list.tricks.append({QString::fromLatin1(trimmed.sliced(1)), line, c.pos});
    }
    list.lineCount = c.line - 1;
    return list;
}

TrickLoad ReadTrick(QByteArrayView bytes, int trickNumber)
{
    Cursor c{bytes};
    int found = 0;
    while (!c.atEnd()) {
        const int line = c.line;
        const QByteArrayView trimmed = TrimmedSpaces(c.readLine());
        if (IsDescription(trimmed) && ++found == trickNumber)
            return ReadTrickAfter(bytes, {QString::fromLatin1(trimmed.sliced(1)), line, c.pos},
                                  CountLines(bytes));
    }
    TrickLoad load;
    load.error = QStringLiteral("the file holds no trick number %1").arg(trickNumber);
    load.errorLine = c.line - 1;
    return load;
}

TrickLoad ReadTrickAfter(QByteArrayView bytes, const DescriptionLine &description, int lineCount)
{
    TrickLoad load;
    load.description = description.text;
    load.descriptionLine = description.line;

    Cursor c{bytes, description.next, description.line + 1};
    for (;;) {
        if (c.atEnd()) {
            load.error = QStringLiteral("the file ends before the trick's matches");
            load.errorLine = lineCount;
            return load;
        }
        const Cursor before = c;
        const QByteArrayView trimmed = TrimmedSpaces(c.readLine());
        if (!IsInstruction(trimmed)) {
            c = before;
            break;
        }
        load.instructions += QString::fromLatin1(trimmed.sliced(1));
        load.instructions += QStringLiteral("\r\n");
    }

    NumberStream numbers(c, lineCount, load);
    qint16 count = 0;
    if (!numbers.readCount(QStringLiteral("trick count"), count, load.countLine)
        || !numbers.readPlacements(count, load.trick, load.trickLines)
        || !numbers.readCount(QStringLiteral("solution count"), count, load.solutionCountLine)
        || !numbers.readPlacements(count, load.solution, load.solutionLines))
        return load;
    return load;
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
