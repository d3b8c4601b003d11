// SPDX-License-Identifier: GPL-3.0-or-later
// What the coach of `sparvel --coach` costs against what a drag costs anyway: one pointer move
// of a dragged match with the paint it causes, the coach's judgement of the TRICK box alone, and
// the release of a match with and without the coach. A trick of each kind of the starter library,
// its stored solution laid out in the TRICK box. Run: <build>/bench/sparvel-bench-coach

#include "app/prompter.h"
#include "app/sprite.h"
#include "app/spritelayer.h"
#include "library/trickformat.h"
#include "window/form1probe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class SilentPrompter : public Prompter {
public:
    bool confirm(const QString &, const QString &) override { return true; }
    void notify(const QString &) override {}
    void endProgram() override {}
};

// The tricks measured, one of each kind.
const char *const Tricks[] = {
    "Grid 12:", "Figure 1:", "Triangle 3:", "Picture 1:", "Sums 1:", "Roman 1:"};

// A working folder with the match pictures and the starter library, a config folder of its own,
// and one window of each mode in it.
struct Setting {
    Setting()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QDir icons(QStringLiteral(SPARVEL_ICON_DIR));
        for (const QString &name : icons.entryList({QStringLiteral("*.ico")}, QDir::Files))
            QFile::copy(icons.filePath(name), dir.filePath(name));
        QFile::copy(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"),
                    dir.filePath(QString::fromLatin1(sparvel::LibraryFileName)));
        QDir::setCurrent(dir.path());
        for (PlayMode mode : {PlayMode::Alone, PlayMode::WithCoach}) {
            auto &window = mode == PlayMode::Alone ? alone : coached;
            window = std::make_unique<Form1>(prompter,
                                             QString::fromLatin1(sparvel::LibraryFileName), mode);
            window->Form_Load();
            QCoreApplication::processEvents();
        }
    }

    QTemporaryDir dir;
    QTemporaryDir config;
    SilentPrompter prompter;
    std::unique_ptr<Form1> alone;
    std::unique_ptr<Form1> coached;
};

Setting &TheSetting()
{
    static Setting setting;
    return setting;
}

// Chooses trick `which` of Tricks in the window and lays its stored solution out in the TRICK
// box on the trick's own sprites and those after them; the last match laid out is the one the
// benchmarks move and release.
ImageSprite *ShowSolved(benchmark::State &state, Form1 &window)
{
    Form1Probe form(window);
    const QString trick = QString::fromLatin1(Tricks[state.range(0)]);
    int row = -1;
    for (int r = 0; r < form.ListTricks->count() && row < 0; ++r)
        row = form.ListTricks->text(r).startsWith(trick) ? r : -1;
    form.ListTricks->setCurrentRow(row);
    form.cmdResetMatches_Click();
    const QVector<sparvel::Placement> solution = form.SolMatches;
    for (int i = 0; i < solution.size(); ++i)
        form.PlaceMatch(solution[i], i + 1, form.Shape1);
    QCoreApplication::processEvents();
    state.SetLabel(form.ListTricks->text(row).toStdString());
    return form.Image2[solution.size()];
}

// A mouse event at `at` from the sprite's corner, given to the layer that draws the sprite.
void Send(ImageSprite *sprite, QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    SpriteLayer *layer = sprite->layer();
    const QPointF point = QPointF(sprite->pos()) + at - QPointF(layer->pos());
    QMouseEvent event(type, point, layer->mapToGlobal(point), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(layer, &event);
}

// One pointer move of a dragged match, a pixel each way in turn, and the window's paint of it: what
// the drag costs for every move, with or without the coach.
void BM_DragOneMove(benchmark::State &state)
{
    Form1 &window = *TheSetting().coached;
    ImageSprite *sprite = ShowSolved(state, window);
    Send(sprite, QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton);
    int step = 1;
    for (auto _ : state) {
        Send(sprite, QEvent::MouseMove, QPointF(2 + step, 2), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        step = -step;
    }
    Send(sprite, QEvent::MouseButtonRelease, QPointF(2, 2), Qt::NoButton);
}

// The coach's look at the board alone: the matches in the TRICK box taken as placements, judged
// against the trick, the title kept.
void BM_CoachJudgement(benchmark::State &state)
{
    Form1 &window = *TheSetting().coached;
    ShowSolved(state, window);
    Form1Probe form(window);
    form.CoachJudgeBoard();
    if (!window.windowTitle().endsWith(QStringLiteral("solved")))
        state.SkipWithError("the stored solution was not judged solved");
    for (auto _ : state)
        form.CoachJudgeBoard();
}

// A press and the release of a match as the user makes them (the release repaints the boxes),
// without the coach (0) and with it (1), which judges the board on the release.
void BM_PressAndRelease(benchmark::State &state)
{
    Form1 &window = state.range(1) ? *TheSetting().coached : *TheSetting().alone;
    ImageSprite *sprite = ShowSolved(state, window);
    for (auto _ : state) {
        Send(sprite, QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton);
        Send(sprite, QEvent::MouseButtonRelease, QPointF(2, 2), Qt::NoButton);
    }
}

BENCHMARK(BM_DragOneMove)->DenseRange(0, std::size(Tricks) - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoachJudgement)->DenseRange(0, std::size(Tricks) - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PressAndRelease)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(Tricks) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TheSetting().alone.reset();
    TheSetting().coached.reset();
    benchmark::Shutdown();
    return 0;
}
