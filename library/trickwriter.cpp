// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/trickwriter.h"

#include "library/linescan.h"
#include "library/trickreader.h"

namespace sparvel {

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

namespace {

// Appends every line of `part`, which begins at the start of a line, followed by CR LF.
void AppendLinesWithCrLf(QByteArray &out, QByteArrayView part)
{
    const char *data = part.data();
    const qsizetype n = part.size();
    for (qsizetype pos = 0; pos < n;) {
        const qsizetype end = FindLineEnd(data, pos, n);
        out += part.sliced(pos, end - pos);
        out += "\r\n";
        pos = end;
        if (pos < n) // a line end: CR LF, a lone CR or a lone LF
            pos += data[pos] == '\r' && pos + 1 < n && data[pos + 1] == '\n' ? 2 : 1;
    }
}

} // namespace

// The lines before the trick's extent and those after it; the extent begins and ends at the start
// of a line, so each part is whole lines.
std::optional<QByteArray> WithoutTrick(QByteArrayView bytes, int trickNumber)
{
    const std::optional<QByteArrayView> extent = TrickExtent(bytes, trickNumber);
    if (!extent)
        return std::nullopt;
    return WithoutExtent(bytes, *extent);
}

QByteArray WithoutExtent(QByteArrayView bytes, QByteArrayView extent)
{
    const qsizetype begin = extent.data() - bytes.data();
    const qsizetype end = begin + extent.size();
    QByteArray out;
    out.reserve(bytes.size() - extent.size() + 64);
    AppendLinesWithCrLf(out, bytes.first(begin));
    AppendLinesWithCrLf(out, bytes.sliced(end));
    return out;
}

QByteArrayView LineEndBeforeAppending(QByteArrayView bytes)
{
    if (bytes.isEmpty() || IsLineEnd(bytes.back()))
        return {};
    return "\r\n";
}

} // namespace sparvel
