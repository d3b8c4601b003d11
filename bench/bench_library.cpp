// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window takes to start, and to list and to load tricks from a library file of
// 32,767 tricks, the most its list can hold, against the time of an empty window and of merely
// reading the file's bytes.

#include "app/listbox.h"
#include "app/prompter.h"
#include "app/spritelayer.h"
#include "bench/largestlibrary.h"
#include "bench/plainwindow.h"
#include "library/libraryfile.h"
#include "library/trickreader.h"
#include "library/trickwriter.h"
#include "window/form1probe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWindow>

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
        // As a file written well before the program starts: one written in the tick of the
        // list's reading is searched on every click.
        QThread::msleep(50);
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

// Made on first use and ended before the application object, as the window must be.
std::unique_ptr<Setting> &SettingSlot()
{
    static std::unique_ptr<Setting> setting;
    return setting;
}

Setting &TheSetting()
{
    std::unique_ptr<Setting> &setting = SettingSlot();
    if (!setting)
        setting = std::make_unique<Setting>();
    return *setting;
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
    Form1Probe window(*setting.window);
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
    Form1Probe window(*setting.window);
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

// A click on the first entry: the file is read only up to the second trick.
void BM_ListTricksClick_First(benchmark::State &state)
{
    Setting &setting = TheSetting();
    Form1Probe(*setting.window).ListTricks->setCurrentRow(0);
    for (auto _ : state) {
        Form1Probe(*setting.window).ListTricks_Click();
        QCoreApplication::processEvents();
        if (setting.prompter.ended || Form1Probe(*setting.window).TrickNum != 1)
            state.SkipWithError("the first trick was not shown");
    }
}

// A click on the last entry: read the file afresh, find the trick, show it.
void BM_ListTricksClick_Last(benchmark::State &state)
{
    Setting &setting = TheSetting();
    Form1Probe(*setting.window).ListTricks->setCurrentRow(MaxTricks - 1);
    for (auto _ : state) {
        Form1Probe(*setting.window).ListTricks_Click();
        QCoreApplication::processEvents();
        if (setting.prompter.ended || Form1Probe(*setting.window).TrickNum != MaxTricks)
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

// Copies the icon files into `dir`, and the starter library too where asked; the names of the
// icon files.
QStringList FillWorkingFolder(const QTemporaryDir &dir, bool starter)
{
    const QDir icons(QStringLiteral(SPARVEL_ICON_DIR));
    QStringList names = icons.entryList({QStringLiteral("*.ico")}, QDir::Files);
    for (const QString &name : names)
        QFile::copy(icons.filePath(name), dir.filePath(name));
    if (starter)
        QFile::copy(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"),
                    dir.filePath(QStringLiteral("Sparvel.txt")));
    return names;
}

void BM_StartUp_StarterLibrary(benchmark::State &state)
{
    QTemporaryDir dir;
    FillWorkingFolder(dir, true);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (auto _ : state) {
        SilentPrompter prompter;
        Form1 window(prompter);
        window.Form_Load();
        QCoreApplication::processEvents();
        if (prompter.ended || Form1Probe(window).ListTricks->count() == 0)
            state.SkipWithError("the window did not start");
    }
    QDir::setCurrent(previous);
}

// The floor of start-up: the plain window of the same controls (bench/plainwindow.h), shown and
// painted once.
void BM_PlainWindow_StartUp(benchmark::State &state)
{
    QTemporaryDir dir;
    FillWorkingFolder(dir, true);
    for (auto _ : state) {
        QMainWindow window;
        const QListWidget *list = BuildPlainWindow(window, QDir(dir.path()));
        window.show();
        QCoreApplication::processEvents();
        if (list->count() == 0)
            state.SkipWithError("the list is empty");
    }
}

// Counts the paint events that reach any widget, to tell how many paint passes a selection costs.
class PaintCounter : public QObject {
public:
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    long long paints = 0;
    long long spritePaints = 0; // of them, those of the layer that draws the matches

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (qobject_cast<SpriteLayer *>(object))
                ++spritePaints;
        }
        return false;
    }
};

// The window started on the starter library, in a working folder of its own.
struct StarterSetting {
    StarterSetting()
    {
        FillWorkingFolder(dir, true);
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        window = std::make_unique<Form1>(prompter);
        window->Form_Load();
        QCoreApplication::processEvents();
    }
    ~StarterSetting()
    {
        window.reset();
        QDir::setCurrent(previous);
    }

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
    Form1Probe window(*setting.window);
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
    state.counters["sprite_paints"] =
        benchmark::Counter(double(counter.spritePaints) / state.iterations());
}

// The descriptions of the starter library, as its list shows them.
QStringList StarterDescriptions()
{
    QFile file(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no starter library");
    QStringList descriptions;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith('*'))
            descriptions.append(QString::fromLatin1(line.mid(1).trimmed()));
    }
    return descriptions;
}

// The floor: a plain window of the same controls, whose list of the starter library's
// descriptions (so that it scrolls as the window's does) puts two texts into the text boxes on a
// selection.
void BM_PlainWindow_SelectNext(benchmark::State &state)
{
    QMainWindow window;
    auto *surface = new QWidget(&window);
    window.setCentralWidget(surface);
    auto *list = new QListView(surface);
    list->setGeometry(4, 22, 140, 368);
    auto *model = new QStringListModel(list);
    const QStringList entries = StarterDescriptions();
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
                         instructions->setPlainText(
                             QStringLiteral("Move one match\nto make it true"));
                     });
    window.resize(341, 470);
    window.show();
    QCoreApplication::processEvents();
    int row = 0;
    PaintCounter counter;
    for (auto _ : state) {
        row = (row + 1) % int(entries.size());
        list->selectionModel()->setCurrentIndex(model->index(row),
                                                QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
    }
    state.counters["paints"] = benchmark::Counter(double(counter.paints) / state.iterations());
}

// A drag as the platform delivers it: the left button goes down on a match and the pointer moves
// by steps of 2 pixels, 30 to the right and 30 back, each move handled and painted before the
// next (the window's time per move). `press` is where the button goes down, in the window's
// pixels; the result is how far the pointer went from there.
QPoint DragThroughWindow(benchmark::State &state, QWidget &window, QPoint press)
{
    QWindow *handle = window.windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, press);
    QPoint at = press;
    int step = 0;
    for (auto _ : state) {
        const int phase = step++ % 60;
        const int dx = 2 * (phase < 30 ? phase + 1 : 59 - phase);
        at = press + QPoint(dx, dx / 2);
        QTest::mouseMove(handle, at);
    }
    // Released where the pointer last went, so that the release moves nothing.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    return at - press;
}

// A match of the first trick dragged about the TRICK box.
void BM_DragMatch(benchmark::State &state)
{
    StarterSetting setting;
    Form1Probe window(*setting.window);
    window.ListTricks->setCurrentRow(0);
    QCoreApplication::processEvents();
    const ImageSprite *match = window.Image2[1];
    const QPointF start(match->left(), match->top());
    const QPoint press = window.surface->mapTo(&window.window, start.toPoint() + QPoint(2, 2));
    const QPoint moved = DragThroughWindow(state, window.window, press);
    if (QPointF(match->left(), match->top()) != start + QPointF(moved) || window.GrabX != 2 * 15)
        state.SkipWithError("the match did not follow the pointer");
}

// The floor: the plain window of the same controls (bench/plainwindow.h), one of whose pictures
// follows the pointer from a press on it, as a plain widget moved by its own mouse events.
class DraggedPicture : public QObject {
public:
    explicit DraggedPicture(QWidget *dragged) : picture(dragged)
    {
        dragged->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            grab = static_cast<QMouseEvent *>(event)->position().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(event);
            if (move->buttons() & Qt::LeftButton)
                picture->move(picture->pos() + move->position().toPoint() - grab);
            return true;
        }
        return false;
    }

private:
    QWidget *picture;
    QPoint grab;
};

void BM_PlainWindow_Drag(benchmark::State &state)
{
    QTemporaryDir dir;
    FillWorkingFolder(dir, true);
    QMainWindow window;
    BuildPlainWindow(window, QDir(dir.path()));
    window.show();
    QCoreApplication::processEvents();
    QWidget *picture = nullptr;
    for (QLabel *label : window.centralWidget()->findChildren<QLabel *>()) {
        if (!label->pixmap().isNull())
            picture = label;
    }
    if (!picture) {
        state.SkipWithError("no picture");
        return;
    }
    picture->move(190, 160);
    picture->raise();
    QCoreApplication::processEvents();
    const DraggedPicture dragged(picture);
    const QPoint press = picture->mapTo(&window, QPoint(2, 2));
    DragThroughWindow(state, window, press);
}

// Files with a giant text, as in the window's test of them: 0 a description of 10 MB, 1 an
// instruction word of 32,000 characters (both shown), 2 an instruction word of 1 MB, 3 an
// instruction line of 10 MB with spaces, 4 10 MB of short instruction lines (each a read error).
QByteArray GiantFile(int kind)
{
    const QByteArray numbers = " 1\r\n 40,20,0\r\n 1\r\n 40,20,8\r\n";
    switch (kind) {
    case 0:
        return "*" + QByteArray(10000000, 'd') + "\r\n+Go\r\n" + numbers;
    case 1:
        return "*Word\r\n+" + QByteArray(32000, 'w') + "\r\n" + numbers;
    case 2:
        return "*Word\r\n+" + QByteArray(1000000, 'w') + "\r\n" + numbers;
    case 3:
        return "*Line\r\n+" + QByteArray("w ").repeated(5000000) + "\r\n" + numbers;
    default:
        return "*Lines\r\n" + QByteArray("+ab\r\n").repeated(2500000) + numbers;
    }
}

// Start-up on such a file and a click on its trick, until the window shows it (or has given its
// read error): what a user waits for.
void BM_StartAndShow_GiantText(benchmark::State &state)
{
    const int kind = int(state.range(0));
    QTemporaryDir dir;
    FillWorkingFolder(dir, false);
    QFile file(dir.filePath(QString::fromLatin1(LibraryFileName)));
    const QByteArray bytes = GiantFile(kind);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the library file");
    file.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (auto _ : state) {
        SilentPrompter prompter;
        Form1 window(prompter);
        window.Form_Load();
        QCoreApplication::processEvents();
        Form1Probe(window).ListTricks->setCurrentRow(0);
        QCoreApplication::processEvents();
        if (prompter.ended != (kind >= 2))
            state.SkipWithError("the trick was not shown, or a refused one was");
    }
    QDir::setCurrent(previous);
}

// What the instructions box costs for a word of 32,000 characters wrapped as the box does by
// default (0: at a word boundary, or anywhere in a word wider than the box) and as the window
// now wraps text holding such a word (1: anywhere).
void BM_InstructionsBox_LongWord(benchmark::State &state)
{
    QPlainTextEdit box;
    box.setGeometry(150, 32, 185, 33);
    box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box.setWordWrapMode(state.range(0) ? QTextOption::WrapAnywhere
                                       : QTextOption::WrapAtWordBoundaryOrAnywhere);
    box.show();
    const QString word(32000, u'w');
    for (auto _ : state) {
        box.setPlainText(word);
        box.repaint();
        state.PauseTiming();
        box.clear();
        state.ResumeTiming();
    }
}

// A list of one entry of 10 MB, painted: a plain list view (0) and the window's list (1), which
// hands the style no more of an entry than it can show.
void BM_List_GiantEntry(benchmark::State &state)
{
    std::unique_ptr<QListView> plain;
    std::unique_ptr<ListBox> ours;
    QListView *view = nullptr;
    const QString entry(10000000, u'd');
    if (state.range(0)) {
        ours = std::make_unique<ListBox>(nullptr);
        ours->setEntries({entry, QStringLiteral("Second")});
        view = ours.get();
    } else {
        plain = std::make_unique<QListView>();
        auto *model =
            new QStringListModel(QStringList{entry, QStringLiteral("Second")}, plain.get());
        plain->setModel(model);
        view = plain.get();
    }
    view->setGeometry(4, 22, 140, 368);
    view->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        view->viewport()->repaint();
    }
}

BENCHMARK(BM_EmptyWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp_StarterLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWindow_StartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTrickList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTrickList_StartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTrickList_OneChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTrick_Last)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTricksClick_First)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTricksClick_Last)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectNextTrick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWindow_SelectNext)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragMatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWindow_Drag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartAndShow_GiantText)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstructionsBox_LongWord)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_GiantEntry)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SettingSlot().reset();
    return 0;
}
