// SPDX-License-Identifier: GPL-3.0-or-later
// What `sparvel-render --png` costs per trick against the plain QPainter program of the same files
// (bench/plainrender.h): both pictures of one trick of the starter library a run, the next trick
// the next run, each written to a file as the program writes it, synced before it is renamed over
// its name. The argument is the scale in hundredths. Beside them the parts of that work: drawing
// the two figures, encoding them as PNG, and writing the encoded bytes whole; and the floor
// without the sync, to show what the sync costs. Before it measures, the benchmark checks that the
// two write the same bytes for every trick.
//   <build>/bench/sparvel-bench-render

#include "bench/plainrender.h"
#include "library/trickcheck.h"
#include "library/trickreader.h"
#include "tools/figures.h"
#include "tools/outputfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace sparvel;

namespace {

double ScaleOf(const benchmark::State &state)
{
    return double(state.range(0)) / 100;
}

// The starter library, and a folder for each side's files.
struct Setting {
    Setting()
    {
        QFile file(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the starter library");
        library = file.readAll();
        list = ReadTrickList(library);
        plainFolder = ::open(QFile::encodeName(plain.path()).constData(), O_RDONLY | O_DIRECTORY);
        if (list.tricks.isEmpty() || plainFolder < 0)
            qFatal("no tricks, or no folder for them");
    }
    ~Setting() { ::close(plainFolder); }

    // Both sides' files of every trick at `scale`, compared byte for byte; the first that differs.
    // Worked out once for each scale.
    QString differences(double scale)
    {
        if (!checked.contains(scale))
            checked.insert(scale, firstDifference(scale));
        return checked.value(scale);
    }

    QString firstDifference(double scale)
    {
        for (int number = 1; number <= list.tricks.size(); ++number) {
            if (!plainrender::WriteTrick(plainFolder, library, list.tricks[number - 1], number,
                                         scale))
                return QStringLiteral("the floor cannot write trick %1").arg(number);
        }
        QString failed, error;
        if (!sparvelTricks(1, int(list.tricks.size()), scale, &failed, &error))
            return failed + QStringLiteral(": ") + error;
        for (const QString &name : QDir(plain.path()).entryList(QDir::Files)) {
            QFile a(plain.filePath(name)), b(sparvel.filePath(name));
            if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)
                || a.readAll() != b.readAll())
                return name;
        }
        return QString();
    }

    // Tricks first..last as sparvel-render checks, draws and writes them.
    bool sparvelTricks(int first, int last, double scale, QString *failed, QString *error)
    {
        QVector<DrawnTrick> tricks;
        for (int number = first; number <= last; ++number)
            tricks.append(AsDrawn(CheckTrick(library, list.tricks[number - 1], number)));
        return WriteFigures(sparvel.path(), false, tricks, scale, failed, error);
    }

    QByteArray library;
    TrickList list;
    QTemporaryDir plain;
    QTemporaryDir sparvel;
    int plainFolder = -1;
    QMap<double, QString> checked;
};

Setting &TheSetting()
{
    static Setting setting;
    return setting;
}

// Skips the benchmark unless both sides write the same files at its scale.
bool SameFiles(benchmark::State &state)
{
    const QString different = TheSetting().differences(ScaleOf(state));
    if (!different.isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("not the same files: ") + different));
    return different.isEmpty();
}

void BM_SparvelRender(benchmark::State &state)
{
    Setting &s = TheSetting();
    if (!SameFiles(state))
        return;
    int number = 0;
    QString failed, error;
    for (auto _ : state) {
        number = number % int(s.list.tricks.size()) + 1;
        if (!s.sparvelTricks(number, number, ScaleOf(state), &failed, &error))
            state.SkipWithError(qPrintable(error));
    }
}

void PlainTricks(benchmark::State &state, bool sync)
{
    Setting &s = TheSetting();
    if (!SameFiles(state))
        return;
    int number = 0;
    for (auto _ : state) {
        number = number % int(s.list.tricks.size()) + 1;
        if (!plainrender::WriteTrick(s.plainFolder, s.library, s.list.tricks[number - 1], number,
                                     ScaleOf(state), sync))
            state.SkipWithError("the floor cannot write");
    }
}

void BM_Plain(benchmark::State &state)
{
    PlainTricks(state, true);
}
void BM_PlainUnsynced(benchmark::State &state)
{
    PlainTricks(state, false);
}

// The parts, over the tricks as sparvel-render has them.
QVector<DrawnTrick> AllDrawn()
{
    const Setting &s = TheSetting();
    QVector<DrawnTrick> tricks;
    for (int number = 1; number <= s.list.tricks.size(); ++number)
        tricks.append(AsDrawn(CheckTrick(s.library, s.list.tricks[number - 1], number)));
    return tricks;
}

void BM_PartDraw(benchmark::State &state)
{
    const QVector<DrawnTrick> tricks = AllDrawn();
    qsizetype i = 0;
    for (auto _ : state) {
        const DrawnTrick &trick = tricks[i++ % tricks.size()];
        benchmark::DoNotOptimize(FigureImage(trick.trick, ScaleOf(state)));
        benchmark::DoNotOptimize(FigureImage(trick.solution, ScaleOf(state)));
    }
}

void BM_PartEncode(benchmark::State &state)
{
    QVector<QImage> images;
    for (const DrawnTrick &trick : AllDrawn())
        images << FigureImage(trick.trick, ScaleOf(state))
               << FigureImage(trick.solution, ScaleOf(state));
    qsizetype i = 0;
    QString error;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            PngTo(buffer, images[i++ % images.size()], QStringLiteral("Trick 1: Grid 1"), &error);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}

void BM_PartWrite(benchmark::State &state)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        PngTo(buffer, FigureImage(AllDrawn().first().trick, ScaleOf(state)),
              QStringLiteral("Trick 1"), &error);
    }
    QTemporaryDir dir;
    const QString paths[] = {dir.filePath(QStringLiteral("001-trick.png")),
                             dir.filePath(QStringLiteral("001-solution.png"))};
    QString error;
    for (auto _ : state) {
        for (const QString &path : paths) {
            if (!WriteOutput(
                    path,
                    [&](QIODevice &out, QString *) { return out.write(bytes) == bytes.size(); },
                    &error))
                state.SkipWithError(qPrintable(error));
        }
    }
}

// The CPU time is the whole process's on both sides, so that work handed to another thread (by Qt
// or by a later sparvel-render) is counted too.
BENCHMARK(BM_SparvelRender)
    ->Arg(100)
    ->Arg(200)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain)->Arg(100)->Arg(200)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainUnsynced)
    ->Arg(100)
    ->Arg(200)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartDraw)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartEncode)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartWrite)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // As sparvel-render draws: off screen, whose screen gives the pictures their 96 dots per inch.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
