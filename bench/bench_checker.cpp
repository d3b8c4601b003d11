// SPDX-License-Identifier: GPL-3.0-or-later
// What sparvel-check costs on library files of 32,767 tricks, the most the list can hold,
// against the floor of reading the same bytes and counting the tricks and their matches with the
// program's reader. Two files: random figures (most tricks then draw warnings) and the starter
// library's tricks over and over (a library that proves clean, with other answers to search).
// And what a coach pays to judge one arrangement of a starter trick, as after each move of the
// player: the puzzle made once when the trick is shown, then one judging per arrangement.
//   <build>/bench/sparvel-bench-check
//   <build>/bench/sparvel-bench-check --write-files=DIR   also leaves the two files in DIR
// (random.txt and starter.txt), for measuring the checker's peak memory with /usr/bin/time.

#include "bench/largestlibrary.h"
#include "library/libraryfile.h"
#include "library/trickreader.h"
#include "proof/judge.h"
#include "proof/proof.h"
#include "proof/report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

using namespace sparvel;

namespace {

// The starter library's tricks repeated until the file holds MaxTricks of them.
QByteArray RepeatedStarter()
{
    const std::optional<QByteArray> starter =
        ReadWholeFile(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"));
    if (!starter)
        qFatal("cannot read the starter library");
    const TrickList list = ReadTrickList(*starter);
    QByteArray body = starter->mid(starter->indexOf("\r\n*") + 2);
    if (!body.endsWith("\r\n"))
        body += "\r\n";
    QByteArray bytes = "The starter library over and over\r\n";
    const int copies = MaxTricks / int(list.tricks.size());
    bytes.reserve(body.size() * (copies + 1));
    for (int i = 0; i < copies; ++i)
        bytes += body;
    // The rest: whole tricks from the start of the body.
    int more = MaxTricks - copies * int(list.tricks.size());
    qsizetype end = 0;
    while (more-- > 0)
        end = body.indexOf("\r\n*", end + 1);
    bytes += body.left(end + 2);
    return bytes;
}

struct Files {
    Files()
    {
        if (!dir.isValid())
            qFatal("no temporary folder");
        write(QStringLiteral("random.txt"), LargestLibrary());
        write(QStringLiteral("starter.txt"), RepeatedStarter());
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
        paths.append(file.fileName());
    }

    QTemporaryDir dir;
    QStringList paths;
};

Files &TheFiles()
{
    static Files files;
    return files;
}

const QString &PathOf(const benchmark::State &state)
{
    return TheFiles().paths.at(int(state.range(0)));
}

// The floor: the bytes read, the trick list made, every trick read and its matches counted.
void BM_ReadAndCount(benchmark::State &state)
{
    const QString &path = PathOf(state);
    for (auto _ : state) {
        const std::optional<QByteArray> bytes = ReadWholeFile(path);
        const TrickList list = ReadTrickList(*bytes);
        qint64 matches = 0;
        for (const DescriptionLine &d : list.tricks) {
            const TrickLoad load = ReadTrickAfter(*bytes, d);
            matches += load.trick.size() + load.solution.size();
        }
        if (list.tricks.size() != MaxTricks || matches == 0)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(matches);
    }
}

// What sparvel-check does after reading its arguments, its report going to /dev/null.
void Check(benchmark::State &state, const CheckOptions &options)
{
    const QString &path = PathOf(state);
    std::FILE *out = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        const std::optional<QByteArray> bytes = ReadWholeFile(path);
        const CheckCounts counts = WriteCheckReport(*bytes, path, options, out);
        if (counts.tricks != MaxTricks)
            state.SkipWithError("the file did not read");
    }
    std::fclose(out);
}

void BM_CheckText(benchmark::State &state)
{
    Check(state, {});
}

void BM_CheckNotes(benchmark::State &state)
{
    CheckOptions options;
    options.notes = true;
    Check(state, options);
}

void BM_CheckJson(benchmark::State &state)
{
    CheckOptions options;
    options.json = true;
    Check(state, options);
}

// Each starter trick's solution judged against its puzzle, one arrangement per iteration.
void BM_JudgeOneArrangement(benchmark::State &state)
{
    const std::optional<QByteArray> starter =
        ReadWholeFile(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"));
    const TrickList list = ReadTrickList(*starter);
    QVector<Puzzle> puzzles;
    QVector<Figure> arrangements;
    for (const DescriptionLine &d : list.tricks) {
        const TrickLoad load = ReadTrickAfter(*starter, d);
        puzzles.append(PuzzleOf(load));
        arrangements.append(MakeFigure(load.solution));
    }
    qsizetype next = 0;
    int solved = 0;
    for (auto _ : state) {
        const qsizetype i = next++ % puzzles.size();
        solved += JudgeAnswer(puzzles[i], arrangements[i]).solved() ? 1 : 0;
    }
    benchmark::DoNotOptimize(solved);
}
BENCHMARK(BM_JudgeOneArrangement)->Unit(benchmark::kMicrosecond);

// Argument 0: random figures; 1: the starter library repeated.
BENCHMARK(BM_ReadAndCount)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckJson)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString keep;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-files=", 14) == 0)
            keep = QString::fromLocal8Bit(argv[i] + 14);
    }
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        for (const QString &path : TheFiles().paths) {
            const QString target = QDir(keep).filePath(QFileInfo(path).fileName());
            QFile::remove(target);
            QFile::copy(path, target);
        }
        return 0;
    }
    TheFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
