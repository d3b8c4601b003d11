// How long the window takes to start, and to list and to load tricks from a library file of
// 32,767 tricks, the most its list can hold, against the time of an empty window and of merely
// reading the file's bytes.

#include "app/form1.h"
#include "app/prompter.h"
#include "bench/largestlibrary.h"
#include "library/libraryfile.h"
#include "library/trickreader.h"
#include "library/trickwriter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace sparvel;

namespace {

// Answers every box and remembers whether the program would have ended.
class SilentPrompter : public Prompter {
public:
    bool confirm(const QString &, const QString &) override { return true; }
    void notify(const QString &text) override { lastNotice = text; }
    void endProgram() override { ended = true; }
    QString lastNotice;
    bool ended = false;
};


// The working folder with the generated library file, and the window started in it.
struct Setting {
    Setting()
    {
        bytes = LargestLibrary();
        QFile file(dir.filePath(QString::fromLatin1(LibraryFileName)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the library file");
        file.close();
        QDir::setCurrent(dir.path());
        window = std::make_unique<Form1>(prompter);
        window->Form_Load();
        if (prompter.ended)
            qFatal("the window did not start: %s", qPrintable(prompter.lastNotice));
    }

    QTemporaryDir dir;
    QByteArray bytes;
    SilentPrompter prompter;
    std::unique_ptr<Form1> window;
};

Setting &TheSetting()
{
    static Setting setting;
    return setting;
}

void SetBytes(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * TheSetting().bytes.size());
}

void BM_ReadWholeFile(benchmark::State &state)
{
    const QString name = QString::fromLatin1(LibraryFileName);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWholeFile(name));
    SetBytes(state);
}

void BM_ReadTrickList(benchmark::State &state)
{
    const QByteArray &bytes = TheSetting().bytes;
    for (auto _ : state) {
        const TrickList list = ReadTrickList(bytes);
        if (list.tricks.size() != MaxTricks)
            state.SkipWithError("wrong number of tricks");
        benchmark::DoNotOptimize(list);
    }
    SetBytes(state);
}

// What the window does at start-up: read the file and fill the empty list, which is laid out
// once the handler returns.
void BM_LoadTrickList_StartUp(benchmark::State &state)
{
    Setting &setting = TheSetting();
    Form1 &window = *setting.window;
    for (auto _ : state) {
        state.PauseTiming();
        window.ListTricks->setEntries({});
        window.TrickDesc = QStringList{QString()};
        window.NumTricks = 0;
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.LoadTrickList();
        QCoreApplication::processEvents();
        if (setting.prompter.ended || window.ListTricks->count() != MaxTricks)
            state.SkipWithError("the list was not filled");
    }
    SetBytes(state);
}

// What the window does after a delete or an add: read the file again and refill the full list, in
// which one entry has gone or come.
void BM_LoadTrickList_OneChanged(benchmark::State &state)
{
    Setting &setting = TheSetting();
    Form1 &window = *setting.window;
    const QString library = QString::fromLatin1(LibraryFileName);
    const QString other = QStringLiteral("other.txt");
    const QString spare = QStringLiteral("spare.txt");
    {
        QFile file(other);
        const std::optional<QByteArray> fewer = WithoutTrick(setting.bytes, MaxTricks / 2);
        if (!fewer || !file.open(QIODevice::WriteOnly) || file.write(*fewer) != fewer->size())
            qFatal("cannot write the second library file");
    }
    window.LoadTrickList();
    for (auto _ : state) {
        state.PauseTiming();
        if (!QFile::rename(library, spare) || !QFile::rename(other, library)
            || !QFile::rename(spare, other))
            state.SkipWithError("cannot swap the library files");
        state.ResumeTiming();
        window.LoadTrickList();
        QCoreApplication::processEvents();
        if (setting.prompter.ended || window.ListTricks->count() < MaxTricks - 1)
            state.SkipWithError("the list was not filled");
    }
    if (QFile::exists(other) && window.ListTricks->count() != MaxTricks) {
        QFile::rename(library, spare);
        QFile::rename(other, library);
        QFile::rename(spare, other);
        window.LoadTrickList();
    }
    SetBytes(state);
}

void BM_ReadTrick_Last(benchmark::State &state)
{
    const QByteArray &bytes = TheSetting().bytes;
    for (auto _ : state) {
        const TrickLoad load = ReadTrick(bytes, MaxTricks);
        if (!load.ok())
            state.SkipWithError("the last trick did not load");
        benchmark::DoNotOptimize(load);
    }
    SetBytes(state);
}

// A click on the last entry: read the file afresh, find the trick, show it.
void BM_ListTricksClick_Last(benchmark::State &state)
{
    Setting &setting = TheSetting();
    setting.window->ListTricks->setCurrentRow(MaxTricks - 1);
    for (auto _ : state) {
        setting.window->ListTricks_Click();
        QCoreApplication::processEvents();
        if (setting.prompter.ended || setting.window->TrickNum != MaxTricks)
            state.SkipWithError("the last trick was not shown");
    }
    SetBytes(state);
}

// Start-up against the floor of an empty window: the window laid out, the 16 icon files read,
// the 64 matches made and the starter library listed, then shown on the screen.
void BM_EmptyWindow(benchmark::State &state)
{
    for (auto _ : state) {
        QMainWindow window;
        window.show();
        QCoreApplication::processEvents();
    }
}

void BM_StartUp_StarterLibrary(benchmark::State &state)
{
    QTemporaryDir dir;
    const QDir icons(QStringLiteral(SPARVEL_ICON_DIR));
    for (const QString &name : icons.entryList({QStringLiteral("*.ico")}, QDir::Files))
        QFile::copy(icons.filePath(name), dir.filePath(name));
    QFile::copy(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"), dir.filePath(QStringLiteral("Sparvel.txt")));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (auto _ : state) {
        SilentPrompter prompter;
        Form1 window(prompter);
        window.Form_Load();
        QCoreApplication::processEvents();
        if (prompter.ended || window.ListTricks->count() == 0)
            state.SkipWithError("the window did not start");
    }
    QDir::setCurrent(previous);
}

// Counts the paint events that reach any widget, to tell how many paint passes a selection costs.
class PaintCounter : public QObject {
public:
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    long long paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The window started on the starter library, in a working folder of its own.
struct StarterSetting {
    StarterSetting()
    {
        const QDir icons(QStringLiteral(SPARVEL_ICON_DIR));
        for (const QString &name : icons.entryList({QStringLiteral("*.ico")}, QDir::Files))
            QFile::copy(icons.filePath(name), dir.filePath(name));
        QFile::copy(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"), dir.filePath(QStringLiteral("Sparvel.txt")));
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        window = std::make_unique<Form1>(prompter);
        window->Form_Load();
        QCoreApplication::processEvents();
    }
    ~StarterSetting() { window.reset(); QDir::setCurrent(previous); }

    QTemporaryDir dir;
    QString previous;
    SilentPrompter prompter;
    std::unique_ptr<Form1> window;
};

// A selection of the next trick of the starter library, as the Down key makes it: the trick is
// read from the file and shown, and the window painted.
void BM_SelectNextTrick(benchmark::State &state)
{
    StarterSetting setting;
    Form1 &window = *setting.window;
    const int count = window.ListTricks->count();
    int row = 0;
    PaintCounter counter;
    for (auto _ : state) {
        row = (row + 1) % count;
        window.ListTricks->setCurrentRow(row);
        QCoreApplication::processEvents();
        if (setting.prompter.ended || window.TrickNum != row + 1)
            state.SkipWithError("the trick was not shown");
    }
    state.counters["paints"] = benchmark::Counter(double(counter.paints) / state.iterations());
}

// The floor: a plain window of the same controls, whose list selection puts two texts into the
// text boxes.
void BM_PlainWindow_SelectNext(benchmark::State &state)
{
    QMainWindow window;
    auto *surface = new QWidget(&window);
    window.setCentralWidget(surface);
    auto *list = new QListView(surface);
    list->setGeometry(4, 22, 140, 368);
    auto *model = new QStringListModel(list);
    QStringList entries;
    for (int i = 1; i <= 26; ++i)
        entries.append(QStringLiteral("Trick %1").arg(i));
    model->setStringList(entries);
    list->setModel(model);
    auto *description = new QLineEdit(surface);
    description->setGeometry(150, 4, 185, 25);
    auto *instructions = new QPlainTextEdit(surface);
    instructions->setGeometry(150, 32, 185, 33);
    new QLabel(QStringLiteral(" Click a Trick"), surface);
    for (int i = 0; i < 3; ++i)
        (new QPushButton(QStringLiteral("Button"), surface))->setGeometry(4 + 140 * i, 412, 93, 21);
    QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, list,
                     [&](const QModelIndex &index) {
                         description->setText(index.data().toString());
                         instructions->setPlainText(QStringLiteral("Move one match\nto make it true"));
                     });
    window.resize(341, 470);
    window.show();
    QCoreApplication::processEvents();
    int row = 0;
    PaintCounter counter;
    for (auto _ : state) {
        row = (row + 1) % 26;
        list->selectionModel()->setCurrentIndex(model->index(row), QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
    }
    state.counters["paints"] = benchmark::Counter(double(counter.paints) / state.iterations());
}

BENCHMARK(BM_EmptyWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp_StarterLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTrickList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTrickList_StartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTrickList_OneChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTrick_Last)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTricksClick_Last)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectNextTrick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWindow_SelectNext)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
