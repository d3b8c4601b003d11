// SPDX-License-Identifier: GPL-3.0-or-later
// sparvel-render: its pictures agree with the window, its SVG with its PNG, its booklet holds
// every trick twice on the pages the layout gives, and a broken trick is skipped with the
// checker's own diagnostic.

#include "window/windowfixture.h"

#include "app/boxshape.h"
#include "app/listbox.h"
#include "art/matchart.h"
#include "board/orientation.h"
#include "library/trickreader.h"
#include "library/trickwriter.h"
#include "programrun.h"
#include "tools/booklet.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>

using sparvel::Placement;
using Placements = QVector<Placement>;

namespace {

using Run = TextRun;

Run RunForText(const QString &program, const QString &workDir, const QStringList &arguments)
{
    return AsText(RunProgram(program, workDir, arguments));
}

Run Render(const QString &workDir, const QStringList &arguments)
{
    return RunForText(QStringLiteral(SPARVEL_RENDER_EXE), workDir, arguments);
}

// The lines of a program's standard error that are its own (the platform may add remarks of
// its own about the environment).
QStringList DiagnosticLines(const QString &err)
{
    QStringList lines;
    for (const QString &line : err.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1StringView("QStandardPaths:")))
            lines.append(line);
    }
    return lines;
}

QByteArray Library(const QVector<std::pair<QString, std::pair<Placements, Placements>>> &tricks)
{
    QByteArray bytes("Tricks for sparvel-render\r\n");
    for (const auto &[description, matches] : tricks)
        bytes += sparvel::TrickRecord(description, QStringLiteral("Move one match\r\nto win."),
                                      matches.first, matches.second);
    return bytes;
}

// Every direction once, in two rows across the box.
Placements EveryDirection()
{
    Placements matches;
    for (qint16 code = 0; code < 16; ++code)
        matches.append({qint16(8 + 22 * (code % 8)), qint16(code < 8 ? 20 : 80), code});
    return matches;
}

// Matches on top of one another: the window shows the first one in front.
Placements Overlapping()
{
    return {{80, 50, 0}, {78, 52, 4}, {76, 48, 2}, {80, 50, 6}, {84, 54, 13}, {70, 60, 9}};
}

// Matches that stick out of the box on every side, and one wholly outside it.
Placements OverTheEdges()
{
    // Those over the bottom edge of the TRICK box stop short of the SOLUTION box 10 pixels
    // below it, and those over the top edge of the SOLUTION box short of the TRICK box.
    return {{178, 60, 4},  {-10, 40, 4}, {90, -8, 0}, {100, 112, 8},
            {176, 116, 6}, {-4, -4, 10}, {250, 50, 0}};
}

QImage Argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage LoadImage(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        qWarning("cannot read %s", qPrintable(path));
    return Argb(image);
}

int ChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// The pixels of a figure (window pixels from the box's corner) that some match's rectangle covers.
QVector<bool> Covered(const Placements &matches, QSize size)
{
    QVector<bool> covered(size.width() * size.height(), false);
    const QRect figure(QPoint(0, 0), size);
    for (const Placement &p : matches) {
        const sparvel::Orientation &o = sparvel::Orientations[p.o];
        const QRect sprite = QRect(p.x, p.y, o.width, o.height) & figure;
        for (int y = sprite.top(); y <= sprite.bottom(); ++y) {
            for (int x = sprite.left(); x <= sprite.right(); ++x)
                covered[y * size.width() + x] = true;
        }
    }
    return covered;
}

struct Difference {
    int bare = 0;    // pixels that differ where no match lies
    int largest = 0; // the largest difference of a channel where matches lie, 0 to 255
};

Difference Compare(const QImage &a, const QImage &b, const QVector<bool> &covered)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int difference = ChannelDifference(a.pixel(x, y), b.pixel(x, y));
            if (!covered[y * a.width() + x])
                d.bare += difference > 0;
            else
                d.largest = std::max(d.largest, difference);
        }
    }
    return d;
}

// The pixels whose colour differs by more than `tolerance` in some channel.
int Mismatches(const QImage &a, const QImage &b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += ChannelDifference(a.pixel(x, y), b.pixel(x, y)) > tolerance;
    }
    return count;
}

// What the window shows where a box stands, with the box's caption hidden: it is a label of the
// window standing over the box's top edge, not part of the box.
QImage WindowBox(Form1Probe &form, const BoxShape *box)
{
    form.LabTrick->hide();
    form.LabSolution->hide();
    return Argb(form.surface->grab(box->geometry()).toImage());
}

// The text of each page of a PDF, as pdftotext reads it.
QStringList PdfPages(const QString &path)
{
    const Run run = RunForText(QStringLiteral("pdftotext"), QDir::currentPath(),
                               {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (run.exitCode != 0)
        return {};
    QStringList pages = run.out.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString PdfInfo(const QString &path)
{
    return RunForText(QStringLiteral("pdfinfo"), QDir::currentPath(), {path}).out;
}

// Where `figure` stands in `sheet`, at whole pixels; (-1, -1) when nowhere.
QPoint Find(const QImage &sheet, const QImage &figure)
{
    const QRgb corner = figure.pixel(0, 0);
    for (int y = 0; y + figure.height() <= sheet.height(); ++y) {
        for (int x = 0; x + figure.width() <= sheet.width(); ++x) {
            if (sheet.pixel(x, y) != corner
                || sheet.pixel(x + figure.width() / 2, y + figure.height() / 2)
                       != figure.pixel(figure.width() / 2, figure.height() / 2))
                continue;
            if (sheet.copy(x, y, figure.width(), figure.height()) == figure)
                return {x, y};
        }
    }
    return {-1, -1};
}

} // namespace

class TestRender : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void pngAtScaleOneIsTheWindowsBox_data();
    void pngAtScaleOneIsTheWindowsBox();
    void svgRendersAsThePngDoes_data();
    void svgRendersAsThePngDoes();
    void svgKeepsADescriptionAsText_data();
    void svgKeepsADescriptionAsText();
    void pngSizeFollowsTheScale_data();
    void pngSizeFollowsTheScale();
    void figureIsTheSameWhateverWasDrawnBefore();

    void bookletHoldsEveryTrickOnItsPuzzleAndSolutionPage_data();
    void bookletHoldsEveryTrickOnItsPuzzleAndSolutionPage();
    void bookletPrintsNoGreyAndNoRedBox();

    void contactSheetShowsEachTrickBesideItsSolution();

    void brokenTrickIsSkippedWithTheCheckersDiagnostic();
    void badCommandLineDrawsNothing_data();
    void badCommandLineDrawsNothing();
    void unwritableOutputIsReported_data();
    void unwritableOutputIsReported();
    void theFirstFigureThatCannotBeWrittenIsReported_data();
    void theFirstFigureThatCannotBeWrittenIsReported();
    void helpStatesTheExitStatuses();
};

void TestRender::initTestCase()
{
    for (const char *tool : {"pdftotext", "pdfinfo", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is missing (Debian's poppler-utils)").arg(tool)));
    }
}

void TestRender::pngAtScaleOneIsTheWindowsBox_data()
{
    QTest::addColumn<Placements>("trick");
    QTest::addColumn<Placements>("solution");
    QTest::newRow("every direction, and an empty corner")
        << EveryDirection() << Placements{{0, 0, 4}};
    QTest::newRow("overlapping: the first match in front")
        << Overlapping() << Placements{{60, 60, 3}};
    QTest::newRow("over the edges: cut off at the box") << OverTheEdges() << OverTheEdges();
    QTest::newRow("solution of overlaps") << Placements{{10, 10, 0}} << Overlapping();
}

// The window's box is the box widget with the sprites over it, each showing its direction's
// picture cut off at its size; the drawing paints the matches straight onto the box. Where no
// match lies the two agree to the bit. Where one does, they differ by anti-aliasing alone: the
// window blends each match's finished picture over the box once, while the drawing blends each
// stroke of the match over the box in turn, and the roundings differ by a few levels of 255 on
// the edges of the strokes. A match out of place or out of order would miss by far more.
void TestRender::pngAtScaleOneIsTheWindowsBox()
{
    QFETCH(Placements, trick);
    QFETCH(Placements, solution);
    constexpr int AntiAliasing = 4; // of 255, per channel

    WindowFixture f(Library({{QStringLiteral("Figure"), {trick, solution}}}));
    Form1Probe &form = f.form();
    form.ListTricks->setCurrentRow(0);
    QCOMPARE(form.NumTrickMatches, qint16(trick.size()));
    form.cmdShowSolution_Click();

    const Run run = Render(f.path(QString()), {QStringLiteral("Sparvel.txt"),
                                               QStringLiteral("--png"), QStringLiteral("pictures"),
                                               QStringLiteral("--scale"), QStringLiteral("1")});
    QCOMPARE(run.exitCode, 0);
    const QList<std::pair<QString, std::pair<const BoxShape *, Placements>>> figures{
        {QStringLiteral("001-trick.png"), {form.Shape1, trick}},
        {QStringLiteral("001-solution.png"), {form.Shape2, solution}}};
    for (const auto &[name, shown] : figures) {
        const QImage drawn = LoadImage(f.path(QStringLiteral("pictures/") + name));
        const QImage window = WindowBox(form, shown.first);
        QCOMPARE(drawn.size(), QSize(190, 130));
        QCOMPARE(window.size(), drawn.size());
        const Difference d = Compare(drawn, window, Covered(shown.second, drawn.size()));
        QVERIFY2(d.bare == 0,
                 qPrintable(
                     QStringLiteral("%1: %2 pixels of the bare box differ").arg(name).arg(d.bare)));
        QVERIFY2(d.largest <= AntiAliasing,
                 qPrintable(QStringLiteral("%1: a match differs by %2").arg(name).arg(d.largest)));
    }
}

void TestRender::svgRendersAsThePngDoes_data()
{
    QTest::addColumn<Placements>("matches");
    QTest::addColumn<QString>("scale");
    QTest::newRow("every direction at 2") << EveryDirection() << QStringLiteral("2");
    QTest::newRow("overlapping at 1") << Overlapping() << QStringLiteral("1");
    QTest::newRow("over the edges at 4") << OverTheEdges() << QStringLiteral("4");
}

// Qt's SVG renderer draws the shapes that the file holds with the raster painter that drew the
// PNG; the numbers written to the file with a few digits shift an edge here and there by a level
// or two. A picture enlarged from a smaller one would miss by far more: the test shows that too,
// so that its bound means something.
void TestRender::svgRendersAsThePngDoes()
{
    QFETCH(Placements, matches);
    QFETCH(QString, scale);
    constexpr int Tolerance = 8;            // of 255, per channel
    constexpr double MismatchShare = 0.001; // of the pixels, beyond the tolerance

    QTemporaryDir dir;
    QFile library(dir.filePath(QStringLiteral("tricks.txt")));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write(Library({{QStringLiteral("Figure"), {matches, matches}}}));
    library.close();
    const Run run = Render(dir.path(), {QStringLiteral("tricks.txt"), QStringLiteral("--png"),
                                        QStringLiteral("out"), QStringLiteral("--svg"),
                                        QStringLiteral("out"), QStringLiteral("--scale"), scale});
    QCOMPARE(run.exitCode, 0);
    const QImage png = LoadImage(dir.filePath(QStringLiteral("out/001-trick.png")));
    const QString svgPath = dir.filePath(QStringLiteral("out/001-trick.svg"));

    QFile svgFile(svgPath);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QByteArray svgText = svgFile.readAll();
    QVERIFY2(!svgText.contains("<image"), "matches are drawn as shapes, not as pictures");

    // The figure's place in the drawing is the box, its size on paper that of the PNG at 96
    // pixels per inch, the size a browser gives it.
    const QRegularExpressionMatch width =
        QRegularExpression(QStringLiteral("<svg width=\"([0-9.]+)mm\""))
            .match(QString::fromUtf8(svgText));
    QVERIFY(width.hasMatch());
    QVERIFY(std::abs(width.captured(1).toDouble() - png.width() * 25.4 / 96) < 0.01);

    QSvgRenderer renderer(svgPath);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), sparvel::FigureSize));
    QImage rendered(png.size(), QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    QPainter painter(&rendered);
    renderer.render(&painter, QRectF(QPointF(0, 0), png.size()));
    painter.end();
    rendered = Argb(rendered);

    const int allowed = int(MismatchShare * png.width() * png.height());
    const int mismatches = Mismatches(png, rendered, Tolerance);
    QVERIFY2(
        mismatches <= allowed,
        qPrintable(QStringLiteral("%1 pixels differ, %2 allowed").arg(mismatches).arg(allowed)));

    if (scale.toDouble() > 1) {
        const Run small = Render(dir.path(), {QStringLiteral("tricks.txt"), QStringLiteral("--png"),
                                              QStringLiteral("small"), QStringLiteral("--scale"),
                                              QStringLiteral("1")});
        QCOMPARE(small.exitCode, 0);
        const QImage enlarged =
            Argb(LoadImage(dir.filePath(QStringLiteral("small/001-trick.png")))
                     .scaled(png.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        const int enlargedMismatches = Mismatches(enlarged, rendered, Tolerance);
        QVERIFY2(enlargedMismatches > 10 * allowed,
                 qPrintable(QStringLiteral("enlarged: %1 pixels differ").arg(enlargedMismatches)));
    }
}

// A description may hold any text; in the SVG it is the title, as text, and the file stays
// well-formed. XML holds no control characters, not even as references: they are shown escaped.
void TestRender::svgKeepsADescriptionAsText_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("title");
    const QString markup = QStringLiteral("</title><script>x</script> & \"more\"");
    QTest::newRow("markup") << markup << markup;
    QTest::newRow("control characters") << QStringLiteral("Bell\x07 and escape\x1b[2J")
                                        << QStringLiteral("Bell\\x07 and escape\\x1b[2J");
}

void TestRender::svgKeepsADescriptionAsText()
{
    QFETCH(QString, description);
    QFETCH(QString, title);
    QTemporaryDir dir;
    QFile library(dir.filePath(QStringLiteral("tricks.txt")));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write(Library({{description, {{{10, 10, 0}}, {{10, 10, 4}}}}}));
    library.close();
    QCOMPARE(Render(dir.path(),
                    {QStringLiteral("tricks.txt"), QStringLiteral("--svg"), QStringLiteral(".")})
                 .exitCode,
             0);

    QFile svg(dir.filePath(QStringLiteral("001-trick.svg")));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    QStringList titles;
    bool script = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        script = script || xml.name() == QLatin1StringView("script");
        if (xml.name() == QLatin1StringView("title"))
            titles.append(xml.readElementText());
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(!script);
    QCOMPARE(titles, QStringList{QStringLiteral("Trick 1: ") + title});
}

void TestRender::pngSizeFollowsTheScale_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QSize>("size");
    QTest::newRow("default 2") << QString() << QSize(380, 260);
    QTest::newRow("1") << QStringLiteral("1") << QSize(190, 130);
    QTest::newRow("4") << QStringLiteral("4") << QSize(760, 520);
    QTest::newRow("1.5") << QStringLiteral("1.5") << QSize(285, 195);
}

void TestRender::pngSizeFollowsTheScale()
{
    QFETCH(QString, scale);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    QFile library(dir.filePath(QStringLiteral("tricks.txt")));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write(Library({{QStringLiteral("Figure"), {EveryDirection(), Overlapping()}}}));
    library.close();
    QStringList arguments{QStringLiteral("tricks.txt"), QStringLiteral("--png"),
                          QStringLiteral("out")};
    if (!scale.isEmpty())
        arguments << QStringLiteral("--scale") << scale;
    QCOMPARE(Render(dir.path(), arguments).exitCode, 0);
    for (const char *name : {"out/001-trick.png", "out/001-solution.png"}) {
        const QImage image = LoadImage(dir.filePath(QString::fromLatin1(name)));
        QCOMPARE(image.size(), size);
        // The border is four window pixels wide at every scale.
        const int border = int(4 * size.width() / 190.0);
        QCOMPARE(QColor(image.pixel(border - 1, size.height() / 2)), sparvel::BoxBorder);
        QCOMPARE(QColor(image.pixel(border + 1, size.height() / 2)), sparvel::BoxFill);
    }
}

// A figure remembers the strokes of the placements it drew lately, in a table of a few slots. The
// strokes it remembers are those it would work out: drawn again after thousands of other
// placements have passed through every slot, a figure is the same picture to the bit, and it is
// the picture of each match drawn by itself in its sprite.
void TestRender::figureIsTheSameWhateverWasDrawnBefore()
{
    const auto drawn = [](const Placements &matches) {
        QImage image(QSize(190, 130), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        sparvel::DrawFigure(painter, QPointF(0, 0), 1.0, matches);
        painter.end();
        return image;
    };
    const Placements figure = EveryDirection() + Overlapping() + OverTheEdges();
    const QImage first = drawn(figure);

    Placements others;
    for (qint16 x = -20; x < 200; ++x) {
        for (qint16 y = -10; y < 140; y += 5)
            others.append({x, y, qint16((x + 3 * y) & 15)});
    }
    drawn(others);
    QCOMPARE(drawn(figure), first);

    QImage byHand(first.size(), QImage::Format_ARGB32_Premultiplied);
    byHand.fill(Qt::transparent);
    QPainter painter(&byHand);
    const QRectF box(QPointF(0, 0), sparvel::FigureSize);
    sparvel::DrawBox(painter, box);
    for (auto p = figure.crbegin(); p != figure.crend(); ++p) {
        const sparvel::Orientation &o = sparvel::Orientations[p->o];
        const QRectF sprite(p->x, p->y, o.width, o.height);
        painter.setClipRect(sprite & box);
        sparvel::DrawMatch(painter, p->o, sprite);
    }
    painter.end();
    QCOMPARE(first, byHand);
}

void TestRender::bookletHoldsEveryTrickOnItsPuzzleAndSolutionPage_data()
{
    QTest::addColumn<int>("tricks");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("pageSize");
    QTest::newRow("none, a4") << 0 << QStringLiteral("a4") << QStringLiteral("(A4)");
    QTest::newRow("one, letter") << 1 << QStringLiteral("letter") << QStringLiteral("(letter)");
    QTest::newRow("a full page, a4")
        << TricksPerPage << QStringLiteral("a4") << QStringLiteral("(A4)");
    QTest::newRow("one over a page, letter")
        << TricksPerPage + 1 << QStringLiteral("letter") << QStringLiteral("(letter)");
    QTest::newRow("the starter library, a4")
        << -1 << QStringLiteral("a4") << QStringLiteral("(A4)");
}

// The title page, then the puzzles six to a page, then the solutions on as many pages: trick i
// (0-based) stands on page 2 + i / 6 and again on page 2 + P + i / 6, where P is the number of
// puzzle pages. Every page ends with its number.
void TestRender::bookletHoldsEveryTrickOnItsPuzzleAndSolutionPage()
{
    QFETCH(int, tricks);
    QFETCH(QString, paper);
    QFETCH(QString, pageSize);

    QTemporaryDir dir;
    QByteArray bytes;
    QStringList descriptions, firstInstructions;
    if (tricks < 0) {
        bytes = StarterLibrary();
        const sparvel::TrickList list = sparvel::ReadTrickList(bytes);
        for (const sparvel::DescriptionLine &line : list.tricks) {
            descriptions.append(line.text);
            const QString instructions = sparvel::ReadTrickAfter(bytes, line).instructions;
            firstInstructions.append(instructions.section(QStringLiteral("\r\n"), 0, 0));
        }
    } else {
        QVector<std::pair<QString, std::pair<Placements, Placements>>> made;
        for (int i = 0; i < tricks; ++i) {
            descriptions.append(QStringLiteral("Puzzle number %1 of the test").arg(i + 1));
            firstInstructions.append(QStringLiteral("Move one match"));
            made.append({descriptions.last(), {EveryDirection(), Overlapping()}});
        }
        bytes = Library(made);
    }
    const int count = int(descriptions.size());
    QFile library(dir.filePath(QStringLiteral("Club tricks.txt")));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write(bytes);
    library.close();
    const Run run =
        Render(dir.path(), {QStringLiteral("Club tricks.txt"), QStringLiteral("--pdf"),
                            QStringLiteral("book.pdf"), QStringLiteral("--paper"), paper});
    QCOMPARE(run.exitCode, 0);
    const QString book = dir.filePath(QStringLiteral("book.pdf"));

    const int puzzlePages = (count + 5) / 6;
    const int pages = 1 + 2 * puzzlePages;
    QCOMPARE(BookletPages(count), pages);
    const QString info = PdfInfo(book);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
             qPrintable(info));
    QVERIFY2(info.contains(pageSize), qPrintable(info));

    const QStringList text = PdfPages(book);
    QCOMPARE(text.size(), pages);
    for (int page = 1; page <= pages; ++page) {
        const QStringList lines = text[page - 1].split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last().trimmed(), QString::number(page));
    }
    QVERIFY(text[0].contains(QStringLiteral("Club tricks")));
    QVERIFY(text[0].contains(count == 1 ? QStringLiteral("1 trick")
                                        : QStringLiteral("%1 tricks").arg(count)));
    for (int i = 0; i < count; ++i) {
        const QString heading = QStringLiteral("%1. %2").arg(i + 1).arg(descriptions[i]);
        const int puzzlePage = 2 + i / TricksPerPage;
        const int solutionPage = puzzlePage + puzzlePages;
        for (int page = 1; page <= pages; ++page) {
            const bool expected = page == puzzlePage || page == solutionPage;
            QVERIFY2(text[page - 1].contains(heading) == expected,
                     qPrintable(QStringLiteral("\"%1\" on page %2").arg(heading).arg(page)));
        }
        QVERIFY(text[puzzlePage - 1].contains(firstInstructions[i]));
        QVERIFY(text[puzzlePage - 1].contains(QStringLiteral("Puzzles")));
        QVERIFY(text[solutionPage - 1].contains(QStringLiteral("Solutions")));
    }
}

// Printed, a figure is a plain white box with a thin dark line: no grey fill and no red border
// to soak up a printer's ink. (The matches keep their colours.)
void TestRender::bookletPrintsNoGreyAndNoRedBox()
{
    QTemporaryDir dir;
    QFile library(dir.filePath(QStringLiteral("tricks.txt")));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write(StarterLibrary());
    library.close();
    QCOMPARE(Render(dir.path(),
                    {QStringLiteral("tricks.txt"), QStringLiteral("--pdf"),
                     QStringLiteral("book.pdf"), QStringLiteral("--trick"), QStringLiteral("1-6")})
                 .exitCode,
             0);
    const Run raster =
        RunForText(QStringLiteral("pdftoppm"), dir.path(),
                   {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-f"),
                    QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"),
                    QStringLiteral("-png"), QStringLiteral("book.pdf"), QStringLiteral("page")});
    QCOMPARE(raster.exitCode, 0);
    const QStringList pictures = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
    QCOMPARE(pictures.size(), 1);
    const QImage page = LoadImage(dir.filePath(pictures.first()));
    int grey = 0, red = 0, white = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            grey += ChannelDifference(p, sparvel::BoxFill.rgb()) <= 4;
            red += qRed(p) >= 240 && qGreen(p) <= 30 && qBlue(p) <= 30;
            white += p == qRgb(255, 255, 255);
        }
    }
    const int area = page.width() * page.height();
    // Six boxes in the window's style would cover about a third of the page in grey.
    QVERIFY2(grey < area / 200,
             qPrintable(QStringLiteral("%1 grey pixels of %2").arg(grey).arg(area)));
    QVERIFY2(red < area / 500,
             qPrintable(QStringLiteral("%1 red pixels of %2").arg(red).arg(area)));
    QVERIFY(white > area * 3 / 4);
}

// The sheet holds every trick's figure and its solution's, each the very picture the PNG of
// the same scale is, the solution to the right of its trick, the tricks in reading order.
void TestRender::contactSheetShowsEachTrickBesideItsSolution()
{
    QTemporaryDir dir;
    QFile library(dir.filePath(QStringLiteral("tricks.txt")));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write(StarterLibrary());
    library.close();
    const Run run =
        Render(dir.path(), {QStringLiteral("tricks.txt"), QStringLiteral("--sheet"),
                            QStringLiteral("sheet.png"), QStringLiteral("--png"),
                            QStringLiteral("out"), QStringLiteral("--scale"), QStringLiteral("1"),
                            QStringLiteral("--trick"), QStringLiteral("30,1,11-12")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files).size(), 8);
    const QImage sheet = LoadImage(dir.filePath(QStringLiteral("sheet.png")));
    QPoint previous(-1, -1);
    for (const char *number : {"001", "011", "012", "030"}) {
        const QString stem = dir.filePath(QStringLiteral("out/") + QLatin1StringView(number));
        QImage trick = LoadImage(stem + QStringLiteral("-trick.png"));
        QImage solution = LoadImage(stem + QStringLiteral("-solution.png"));
        const QPoint t = Find(sheet, trick);
        const QPoint s = Find(sheet, solution);
        QVERIFY2(t.x() >= 0, number);
        QVERIFY2(s.x() >= 0, number);
        QCOMPARE(s.y(), t.y());
        QVERIFY(s.x() > t.x());
        QVERIFY(t.y() > previous.y() || (t.y() == previous.y() && t.x() > previous.x()));
        previous = t;
    }
}

// The checker's own lines for the broken tricks of a file, and the others drawn.
void TestRender::brokenTrickIsSkippedWithTheCheckersDiagnostic()
{
    QTemporaryDir dir;
    QByteArray bytes =
        Library({{QStringLiteral("First good"), {{{10, 10, 0}}, {{10, 10, 4}}}},
                 {QStringLiteral("Code sixteen"), {{{10, 10, 0}, {20, 10, 16}}, {{10, 10, 4}}}},
                 {QStringLiteral("Second good"), {{{30, 30, 2}}, {{30, 30, 6}}}},
                 {QStringLiteral("Solution code sixteen"), {{{10, 10, 0}}, {{10, 10, 16}}}}});
    bytes += "*Broken count\r\n+Move\r\n x\r\n";
    QFile library(dir.filePath(QStringLiteral("tricks.txt")));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write(bytes);
    library.close();

    const Run check =
        RunForText(QStringLiteral(SPARVEL_CHECK_EXE), dir.path(), {QStringLiteral("tricks.txt")});
    QCOMPARE(check.exitCode, 1);
    QStringList expected = check.out.split(u'\n', Qt::SkipEmptyParts);
    expected.removeLast(); // the checker's count of errors
    QCOMPARE(expected.size(), 3);

    const Run run = Render(dir.path(), {QStringLiteral("tricks.txt"), QStringLiteral("--png"),
                                        QStringLiteral("out"), QStringLiteral("--pdf"),
                                        QStringLiteral("book.pdf")});
    QCOMPARE(run.exitCode, 1);
    QStringList lines = DiagnosticLines(run.err);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.last(), QStringLiteral("sparvel-render: 3 of 5 tricks skipped"));
    lines.removeLast();
    QCOMPARE(lines, expected);

    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files),
             (QStringList{QStringLiteral("001-solution.png"), QStringLiteral("001-trick.png"),
                          QStringLiteral("003-solution.png"), QStringLiteral("003-trick.png")}));
    const QStringList pages = PdfPages(dir.filePath(QStringLiteral("book.pdf")));
    QCOMPARE(pages.size(), BookletPages(2));
    QVERIFY(pages[0].contains(QStringLiteral("2 tricks")));
    QVERIFY(pages[1].contains(QStringLiteral("1. First good")));
    QVERIFY(pages[1].contains(QStringLiteral("3. Second good")));
    QVERIFY(!pages.join(QString()).contains(QStringLiteral("sixteen")));
}

void TestRender::badCommandLineDrawsNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const auto row = [](const char *name, const char *arguments, const char *message) {
        QTest::newRow(name) << QString::fromLatin1(arguments).split(u' ', Qt::SkipEmptyParts)
                            << QString::fromLatin1(message);
    };
    row("no file", "--png out", "no library file given");
    row("two files", "tricks.txt tricks.txt --png out", "one library file at a time");
    row("no output", "tricks.txt", "nothing to make");
    row("unknown option", "tricks.txt --png out --jpeg", "unknown option --jpeg");
    row("no value", "tricks.txt --png", "--png needs a value");
    row("scale zero", "tricks.txt --png out --scale 0",
        "--scale takes a number from 0.25 to 16, not 0");
    row("scale too large", "tricks.txt --png out --scale 17", "not 17");
    row("scale not a number", "tricks.txt --png out --scale big", "not big");
    row("trick zero", "tricks.txt --png out --trick 0", "--trick takes trick numbers and ranges");
    row("range backwards", "tricks.txt --png out --trick 3-1", "not 3-1");
    row("no such trick", "tricks.txt --png out --trick 1,3",
        "there is no trick 3; tricks.txt holds 2 tricks");
    row("range past the end", "tricks.txt --png out --trick 2-900000", "there is no trick 3;");
    row("paper", "tricks.txt --pdf b.pdf --paper a5", "--paper takes a4 or letter, not a5");
    row("missing file", "absent.txt --png out", "cannot read absent.txt");
}

void TestRender::badCommandLineDrawsNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QFile library(dir.filePath(QStringLiteral("tricks.txt")));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write(Library({{QStringLiteral("One"), {{{10, 10, 0}}, {{10, 10, 4}}}},
                           {QStringLiteral("Two"), {{{10, 10, 0}}, {{10, 10, 4}}}}}));
    library.close();
    const Run run = Render(dir.path(), arguments);
    QCOMPARE(run.exitCode, 2);
    const QStringList lines = DiagnosticLines(run.err);
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.first().startsWith(QStringLiteral("sparvel-render: "))
                 && lines.first().contains(message),
             qPrintable(run.err));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("tricks.txt")});
}

void TestRender::unwritableOutputIsReported_data()
{
    QTest::addColumn<QStringList>("output");
    QTest::newRow("folder that is a file")
        << QStringList{QStringLiteral("--png"), QStringLiteral("tricks.txt")};
    QTest::newRow("booklet in a missing folder")
        << QStringList{QStringLiteral("--pdf"), QStringLiteral("missing/book.pdf")};
    QTest::newRow("sheet in a missing folder")
        << QStringList{QStringLiteral("--sheet"), QStringLiteral("missing/sheet.png")};
}

void TestRender::unwritableOutputIsReported()
{
    QFETCH(QStringList, output);
    QTemporaryDir dir;
    QFile library(dir.filePath(QStringLiteral("tricks.txt")));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write(Library({{QStringLiteral("One"), {{{10, 10, 0}}, {{10, 10, 4}}}}}));
    library.close();
    const Run run = Render(dir.path(), QStringList{QStringLiteral("tricks.txt")} + output);
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(DiagnosticLines(run.err).value(0).startsWith(
                 QStringLiteral("sparvel-render: cannot write ")),
             qPrintable(run.err));
}

// Where figures cannot be written (a folder holds their names), the one reported is the first in
// order, and every figure before it is written whole.
void TestRender::theFirstFigureThatCannotBeWrittenIsReported_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("png") << QStringLiteral("png");
    QTest::newRow("svg") << QStringLiteral("svg");
}

void TestRender::theFirstFigureThatCannotBeWrittenIsReported()
{
    QFETCH(QString, format);
    QTemporaryDir dir;
    QFile library(dir.filePath(QStringLiteral("tricks.txt")));
    QVERIFY(library.open(QIODevice::WriteOnly));
    QVector<std::pair<QString, std::pair<Placements, Placements>>> tricks;
    for (int i = 1; i <= 12; ++i)
        tricks.append({QStringLiteral("Trick %1").arg(i), {{{10, 10, 0}}, {{10, 10, 4}}}});
    library.write(Library(tricks));
    library.close();
    const QDir out(dir.filePath(QStringLiteral("out")));
    for (const QString &stem : {QStringLiteral("011-trick"), QStringLiteral("004-solution")})
        QVERIFY(out.mkpath(stem + u'.' + format));

    const Run run = Render(dir.path(), {QStringLiteral("tricks.txt"), QStringLiteral("--") + format,
                                        QStringLiteral("out")});
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(DiagnosticLines(run.err).value(0).startsWith(
                 QStringLiteral("sparvel-render: cannot write out/004-solution.%1: ").arg(format)),
             qPrintable(run.err));
    for (const QString &stem :
         {QStringLiteral("001-trick"), QStringLiteral("001-solution"), QStringLiteral("002-trick"),
          QStringLiteral("002-solution"), QStringLiteral("003-trick"),
          QStringLiteral("003-solution"), QStringLiteral("004-trick")}) {
        const QFileInfo figure(out.filePath(stem + u'.' + format));
        QVERIFY2(figure.isFile() && figure.size() > 0, qPrintable(stem));
    }
}

void TestRender::helpStatesTheExitStatuses()
{
    const Run run = Render(QDir::currentPath(), {QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(QStringLiteral("Usage: sparvel-render FILE")));
    for (const char *part : {"--png DIR", "--svg DIR", "--pdf BOOK.pdf", "--sheet FILE.png",
                             "--scale K", "--trick LIST", "--paper SIZE", "Exit status: 0"})
        QVERIFY2(run.out.contains(QLatin1StringView(part)), part);
}

QTEST_MAIN(TestRender)
#include "test_render.moc"
