// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the library reader as a library file. Besides the sanitizers' own
// checks, it stops on any answer that contradicts another: the list, a trick read by its number
// and the same trick read from its list entry, the line numbers against a plain count of the
// lines, and the file without a trick against the list.

#include "library/trickreader.h"
#include "library/trickwriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace sparvel;

namespace {

void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "reader contradicts itself: %s\n", what);
        std::abort();
    }
}

// The lines of the file counted the slow way, and the line in which each byte stands.
struct PlainLines {
    explicit PlainLines(QByteArrayView bytes)
    {
        int current = 1;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            lineOf.append(current);
            const char ch = bytes[i];
            if (ch == '\n' || (ch == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
                ++current;
        }
        lineOf.append(current);
        count = bytes.isEmpty()                                  ? 0
                : (bytes.back() == '\n' || bytes.back() == '\r') ? current - 1
                                                                 : current;
    }
    QVector<int> lineOf; // one more entry than bytes: the end of the file
    int count = 0;
};

bool SameLoad(const TrickLoad &a, const TrickLoad &b)
{
    return a.error == b.error && a.errorLine == b.errorLine && a.description == b.description
           && a.descriptionLine == b.descriptionLine && a.instructions == b.instructions
           && a.trick == b.trick && a.solution == b.solution && a.countLine == b.countLine
           && a.solutionCountLine == b.solutionCountLine;
}

void CheckLoad(const TrickLoad &load, int lineCount)
{
    if (!load.ok()) {
        Require(load.errorLine >= 0 && load.errorLine <= lineCount, "error line outside the file");
        return;
    }
    Require(!load.trick.isEmpty() && !load.solution.isEmpty(), "a count below 1 was read");
    Require(load.trick.size() == load.trickLines.size()
                && load.solution.size() == load.solutionLines.size(),
            "placements and their lines differ in number");
    Require(load.descriptionLine < load.countLine && load.countLine <= load.solutionCountLine
                && load.solutionCountLine <= lineCount,
            "the numbers' lines are out of order");
    Require(load.instructions.isEmpty() || load.instructions.endsWith(QLatin1StringView("\r\n")),
            "instructions do not end with CR LF");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const PlainLines lines(bytes);

    const TrickList list = ReadTrickList(bytes);
    Require(list.lineCount == lines.count, "line count");
    int previous = 0;
    for (const DescriptionLine &d : list.tricks) {
        Require(d.line > previous && d.line <= lines.count, "description lines out of order");
        Require(d.next > 0 && d.next <= bytes.size() && lines.lineOf[d.next] == d.nextLine,
                "the line after a description line");
        Require(lines.lineOf[d.next - 1] == d.line, "description line number");
        previous = d.line;
    }

    // Every trick through the list; the first few and the last also by number, as a click reads.
    const int tricks = int(list.tricks.size());
    for (int n = 1; n <= tricks; ++n) {
        const TrickLoad load = ReadTrickAfter(bytes, list.tricks[n - 1]);
        CheckLoad(load, lines.count);
        if (n <= 4 || n == tricks)
            Require(SameLoad(load, ReadTrick(bytes, n)), "the list's road and the click's differ");
    }
    if (!list.tooMany) {
        const TrickLoad none = ReadTrick(bytes, tricks + 1);
        Require(!none.ok() && none.errorLine == lines.count, "a trick past the last one");
    }

    // Deleting a trick takes away its description line and no other.
    if (!list.tooMany) {
        for (int n : {1, tricks / 2 + 1, tricks}) {
            const std::optional<QByteArray> rest = WithoutTrick(bytes, n);
            Require(rest.has_value() == (n >= 1 && n <= tricks), "deleting a trick");
            if (!rest)
                continue;
            const TrickList after = ReadTrickList(*rest);
            Require(after.tricks.size() == tricks - 1, "deleting took more than one trick");
            for (int i = 0; i < tricks - 1; ++i) {
                Require(after.tricks[i].text == list.tricks[i < n - 1 ? i : i + 1].text,
                        "deleting changed another description");
            }
        }
    }
    return 0;
}
