// SPDX-License-Identifier: GPL-3.0-or-later
// Tricks that sparvel-make appends to the starter library, in the window: they list, show and
// solve, and their texts fit the boxes made for the starter's texts.

#include "window/windowfixture.h"

#include "app/listbox.h"
#include "app/sprite.h"
#include "art/matchart.h"
#include "board/orientation.h"
#include "library/libraryfile.h"
#include "library/trickreader.h"
#include "programrun.h"
#include "proof/equationlayout.h"
#include "proof/equationreading.h"
#include "proof/equationtricks.h"
#include "proof/glyphslots.h"
#include "proof/numerals.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

using namespace sparvel;

namespace {

// The starter library with the equation tricks sparvel-make appends with these arguments.
QByteArray StarterWithGenerated(const QStringList &arguments)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Sparvel.txt");
    if (!QFile::copy(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"), file))
        qWarning("cannot copy the starter library");
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const ProgramRun make = RunProgram(QStringLiteral(SPARVEL_MAKE_EXE), dir.path(),
                                       QStringList{"equations", "--append", file} + arguments);
    if (make.exitCode != 0)
        qWarning("sparvel-make failed: %s", qPrintable(make.err));
    return ReadWholeFile(file).value_or(QByteArray());
}

// The placements that sprites first .. first + count - 1 show in a box.
QVector<Placement> Shown(Form1Probe &form, int first, int count, const BoxGeometry &box)
{
    QVector<Placement> placements;
    for (int s = first; s < first + count; ++s) {
        const ImageSprite *sprite = form.Image2[s];
        placements.append({qint16(qRound(sprite->left() - box.left)),
                           qint16(qRound(sprite->top() - box.top)), qint16(sprite->tag.toInt())});
    }
    return placements;
}

// Whether the instructions box shows two lines, neither of them wrapped.
QString InstructionsShown(QPlainTextEdit *box)
{
    int lines = 0;
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue;
        ++lines;
        if (block.layout()->lineCount() > 1)
            return QStringLiteral("\"%1\" wraps").arg(block.text());
    }
    return lines == 2 ? QString() : QStringLiteral("%1 lines").arg(lines);
}

// Whether every match shows whole inside the box's border.
bool InsideTheBorder(const QVector<Placement> &placements, const BoxGeometry &box)
{
    return std::all_of(placements.begin(), placements.end(), [&](const Placement &p) {
        const Orientation &o = Orientations[size_t(p.o)];
        return p.x >= BoxBorderWidth && p.y >= BoxBorderWidth
               && p.x + o.width <= box.width - BoxBorderWidth
               && p.y + o.height <= box.height - BoxBorderWidth;
    });
}

// Room that a line edit keeps beside its text, as the desktop tests measure it.
constexpr int LineEditRoom = 4;

} // namespace

class TestGenerated : public QObject {
    Q_OBJECT

private slots:
    void generatedTricksShowAndSolveInTheWindow_data();
    void generatedTricksShowAndSolveInTheWindow();
    void everyDescriptionFitsTheDescriptionBox();
};

void TestGenerated::generatedTricksShowAndSolveInTheWindow_data()
{
    QTest::addColumn<QString>("moves");
    QTest::newRow("1 match") << "1";
    QTest::newRow("2 matches") << "2";
}

// Each trick lies in the TRICK box as the equation it describes, and "Show Solution" lays out
// the true equation in the SOLUTION box.
void TestGenerated::generatedTricksShowAndSolveInTheWindow()
{
    QFETCH(QString, moves);
    const QByteArray library =
        StarterWithGenerated({"--kind", "both", "--moves", moves, "--count", "40", "--seed", "21"});
    const int starter = int(ReadTrickList(StarterLibrary()).tricks.size());
    WindowFixture f(library);
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QCOMPARE(form.ListTricks->count(), starter + 40);
    for (int row = starter; row < form.ListTricks->count(); ++row) {
        const QString description = form.ListTricks->text(row);
        form.ListTricks->setCurrentRow(row);
        QVERIFY(!f.prompter.ended);
        QCOMPARE(form.Text1->text(), description);
        const QString cut = InstructionsShown(form.Text2);
        QVERIFY2(cut.isEmpty(), qPrintable(description + ": " + cut));

        const int n = form.NumTrickMatches;
        const QVector<Placement> shown = Shown(form, 1, n, TrickBoxGeometry);
        QVERIFY2(InsideTheBorder(shown, TrickBoxGeometry), qPrintable(description));
        const EquationReading trick = ReadEquation(shown);
        QVERIFY2(trick.ok, qPrintable(description));
        QCOMPARE(trick.text, QString(description).remove(u' '));
        QVERIFY(!EvaluateEquation(trick.text, trick.family).holds);

        form.cmdShowSolution->click();
        const QVector<Placement> solved =
            Shown(form, 1 + n, form.NumSolMatches, SolutionBoxGeometry);
        QVERIFY2(InsideTheBorder(solved, SolutionBoxGeometry), qPrintable(description));
        const EquationReading solution = ReadEquation(solved);
        QVERIFY2(solution.ok, qPrintable(description));
        QVERIFY2(EvaluateEquation(solution.text, solution.family).holds, qPrintable(solution.text));
        QCOMPARE(solution.family, trick.family);
    }
    QVERIFY(f.prompter.boxes.isEmpty());
}

// The window's boxes are sized for the starter library's texts; no generated description may
// be wider than the description box.
void TestGenerated::everyDescriptionFitsTheDescriptionBox()
{
    WindowFixture f(StarterWithGenerated({"--count", "1", "--seed", "1"}));
    const QLineEdit *box = f.form().Text1;
    QVERIFY(QTest::qWaitForWindowExposed(&f.form().window));
    int puzzles = 0;
    for (GlyphFamily family : {GlyphFamily::Digits, GlyphFamily::Roman}) {
        for (int moves : {1, 2}) {
            for (const EquationPuzzle &puzzle : ListEquationPuzzles(family, moves)) {
                const QString text = PuzzleDescription(puzzle);
                QVERIFY2(box->fontMetrics().horizontalAdvance(text) + LineEditRoom
                             <= box->contentsRect().width(),
                         qPrintable(text));
                ++puzzles;
            }
        }
    }
    QVERIFY(puzzles > 1000);
}

QTEST_MAIN(TestGenerated)
#include "test_generated.moc"
