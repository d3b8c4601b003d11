// SPDX-License-Identifier: GPL-3.0-or-later
// The line-end scans of the reader: the fast SSE2 count and the portable one agree with a plain
// byte-by-byte count wherever a range may begin and end.

#include "library/linescan.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QTest>

#include <limits>
#include <sys/mman.h>
#include <unistd.h>

using namespace sparvel;

namespace {

int PlainCount(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    int count = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (bytes[i] == '\n'
            || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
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
        ch = longRuns && random.bounded(40) ? 'x'
                                            : alphabet[random.bounded(int(sizeof alphabet - 1))];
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
    void countPassesTwoToTheThirtyFirstLineEnds();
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

// Lines are counted in 64 bits: an int would turn negative past 2^31 line ends (and a sanitizer
// build would stop on the overflow). Counted over 2 GiB of LF bytes that take one MiB of memory:
// the same MiB mapped over and over into one stretch of address space.
void TestLineScan::countPassesTwoToTheThirtyFirstLineEnds()
{
    constexpr qsizetype Piece = qsizetype(1) << 20;
    constexpr qsizetype Pieces = 2049; // one past 2^31 bytes
    constexpr qsizetype Total = Piece * Pieces;
    const int fd = ::memfd_create("line-ends", MFD_CLOEXEC);
    if (fd < 0)
        QSKIP("no memfd_create here");
    const QByteArray lineEnds(Piece, '\n');
    QCOMPARE(::pwrite(fd, lineEnds.constData(), size_t(Piece), 0), ssize_t(Piece));
    char *area = static_cast<char *>(::mmap(nullptr, size_t(Total), PROT_NONE,
                                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    QVERIFY(area != MAP_FAILED);
    bool mapped = true;
    for (qsizetype i = 0; i < Pieces && mapped; ++i) {
        mapped = ::mmap(area + i * Piece, size_t(Piece), PROT_READ,
                        MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd, 0)
                 != MAP_FAILED;
    }
    ::close(fd);
    if (!mapped) {
        ::munmap(area, size_t(Total));
        QSKIP("the stretch of address space could not be mapped");
    }

    const qint64 portable = CountLineEndsPortable(area, 0, Total, Total);
#if defined(__SSE2__)
    const qint64 sse2 = CountLineEndsSse2(area, 0, Total, Total);
#else
    const qint64 sse2 = portable;
#endif
    // A range that ends one byte early: the last LF is outside it.
    const qint64 shorter = CountLineEnds(area, 1, Total - 1, Total);
    ::munmap(area, size_t(Total));
    QCOMPARE(portable, qint64(Total));
    QCOMPARE(sse2, qint64(Total));
    QCOMPARE(shorter, qint64(Total) - 2);
    QVERIFY(portable > qint64(std::numeric_limits<int>::max()));
}

QTEST_GUILESS_MAIN(TestLineScan)
#include "test_linescan.moc"
