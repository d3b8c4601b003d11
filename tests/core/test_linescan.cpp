// The line-end scans of the reader: the fast SSE2 count and the portable one agree with a plain
// byte-by-byte count wherever a range may begin and end.

#include "library/linescan.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QTest>

using namespace sparvel;

namespace {

int PlainCount(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    int count = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++count;
    }
    return count;
}

qsizetype PlainFind(const QByteArray &bytes, qsizetype pos)
{
    while (pos < bytes.size() && bytes[pos] != '\r' && bytes[pos] != '\n')
        ++pos;
    return pos;
}

// Text of short lines with every kind of line end, sometimes long runs without one, and now and
// then bytes above 127 (a lane's high bit set by the text itself).
QByteArray Sample(QRandomGenerator &random, qsizetype size)
{
    static const char alphabet[] = " *+,0123456789abc\r\n\r\n\r\xe9\xff";
    QByteArray bytes(size, ' ');
    const bool longRuns = random.bounded(4) == 0;
    for (char &ch : bytes)
        ch = longRuns && random.bounded(40) ? 'x' : alphabet[random.bounded(int(sizeof alphabet - 1))];
    return bytes;
}

} // namespace

class TestLineScan : public QObject {
    Q_OBJECT

private slots:
    void bothCountsAgreeWithPlainCountOnEveryRange();
    void countsOfAdjacentRangesAddUp();
    void crAtRangeEndCountsByWhatFollowsIt();
    void findLineEndStopsAtFirstCrOrLf();
};

void TestLineScan::bothCountsAgreeWithPlainCountOnEveryRange()
{
    QRandomGenerator random(20261222);
    for (int round = 0; round < 400; ++round) {
        const QByteArray bytes = Sample(random, random.bounded(1, 5000));
        const qsizetype n = bytes.size();
        const qsizetype from = random.bounded(int(n + 1));
        const qsizetype to = from + random.bounded(int(n - from + 1));
        const int expected = PlainCount(bytes, from, to);
        QCOMPARE(CountLineEndsPortable(bytes.constData(), from, to, n), expected);
#if defined(__SSE2__)
        QCOMPARE(CountLineEndsSse2(bytes.constData(), from, to, n), expected);
#endif
        QCOMPARE(CountLineEnds(bytes.constData(), from, to, n), expected);
    }
}

void TestLineScan::countsOfAdjacentRangesAddUp()
{
    // The reader counts a file in pieces, from one description line to the next.
    QRandomGenerator random(7);
    const QByteArray bytes = Sample(random, 100000);
    const qsizetype n = bytes.size();
    int pieces = 0;
    for (qsizetype from = 0; from < n;) {
        const qsizetype to = qMin(n, from + random.bounded(1, 700));
        pieces += CountLineEnds(bytes.constData(), from, to, n);
        from = to;
    }
    QCOMPARE(pieces, PlainCount(bytes, 0, n));
}

void TestLineScan::crAtRangeEndCountsByWhatFollowsIt()
{
    // The CR of a CR LF that straddles the range's end belongs to the LF after the range.
    const QByteArray bytes = QByteArray(31, 'a') + "\r\n" + QByteArray(31, 'b') + '\r';
    QCOMPARE(CountLineEndsPortable(bytes.constData(), 0, 32, bytes.size()), 0);
    QCOMPARE(CountLineEnds(bytes.constData(), 0, 32, bytes.size()), 0);
    QCOMPARE(CountLineEnds(bytes.constData(), 0, 33, bytes.size()), 1);
    // A CR as the very last byte is a line end of its own.
    QCOMPARE(CountLineEnds(bytes.constData(), 0, bytes.size(), bytes.size()), 2);
    QCOMPARE(CountLineEndsPortable(bytes.constData(), 0, bytes.size(), bytes.size()), 2);
}

void TestLineScan::findLineEndStopsAtFirstCrOrLf()
{
    QRandomGenerator random(11);
    for (int round = 0; round < 400; ++round) {
        const QByteArray bytes = Sample(random, random.bounded(1, 300));
        const qsizetype pos = random.bounded(int(bytes.size() + 1));
        QCOMPARE(FindLineEnd(bytes.constData(), pos, bytes.size()), PlainFind(bytes, pos));
    }
}

QTEST_GUILESS_MAIN(TestLineScan)
#include "test_linescan.moc"
