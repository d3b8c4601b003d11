// SPDX-License-Identifier: GPL-3.0-or-later
// The window's zoom: chosen from the desktop's font so that the trick texts and the buttons get
// the desktop's size, every length of the layout times it, the file's pixels kept; and at the
// desktop's 9 point DejaVu Sans and a scale of 1 the window that the fixture pictures show, pixel
// for pixel.

#include "window/windowfixture.h"

#include "app/sprite.h"
#include "board/boxes.h"

#include <QCursor>
#include <QFile>

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>

namespace {

// The desktop's font for the lifetime of the guard.
class DesktopFont {
public:
    explicit DesktopFont(const QFont &font) : previous(QApplication::font())
    {
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(previous); }

private:
    QFont previous;
};

QImage Reference(const char *name)
{
    const QImage image(
        QStringLiteral(SPARVEL_FIXTURE_DIR "/window-dejavu9-%1.png").arg(QLatin1String(name)));
    if (image.isNull())
        qFatal("no reference picture %s", name);
    return image.convertToFormat(QImage::Format_RGB32);
}

// The library the pictures show: the starter library of the day they were taken, kept as it was
// so that a new trick or title in the shipped file leaves them true.
QByteArray PicturedLibrary()
{
    QFile file(QStringLiteral(SPARVEL_FIXTURE_DIR "/window-dejavu9-library.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no pictured library");
    return file.readAll();
}

QImage Shown(Form1Probe &form)
{
    return form.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestZoom : public QObject {
    Q_OBJECT

private slots:
    void init() { WindowFixture::zoomFromDesktop = true; }
    void cleanup() { WindowFixture::zoomFromDesktop = false; }
    void theDejaVu9WindowIsTheReferencePixelForPixel();
    void theDesktopsFontChoosesTheZoom_data();
    void theDesktopsFontChoosesTheZoom();
    void aZoomedWindowKeepsTheFilesPixels();
    void zoomKeysChangeAndRememberTheZoom();
};

// The pictures were taken of the window as it was before it could zoom: start-up, the first
// trick with its solution, and both panels over them.
void TestZoom::theDejaVu9WindowIsTheReferencePixelForPixel()
{
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        QSKIP("the font DejaVu Sans is not installed (Debian: fonts-dejavu-core)");
    if (qApp->devicePixelRatio() != 1)
        QSKIP("the pictures are of a screen of pixel ratio 1");
    const DesktopFont desktop(QFont(QStringLiteral("DejaVu Sans"), 9));
    WindowFixture f(PicturedLibrary());
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QCOMPARE(Shown(form), Reference("start"));
    form.ListTricks->setCurrentRow(0);
    form.cmdShowSolution->click();
    QCOMPARE(Shown(form), Reference("solution"));
    form.HelpMatch->trigger();
    form.MatchFormat->trigger();
    QCOMPARE(Shown(form), Reference("panels"));
}

void TestZoom::theDesktopsFontChoosesTheZoom_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("screenFull"); // the next zoom would not fit the screen
    QTest::newRow("DejaVu Sans 9") << "DejaVu Sans" << 9 << 1.0 << false;
    QTest::newRow("DejaVu Sans 11") << "DejaVu Sans" << 11 << 1.25 << false;
    QTest::newRow("DejaVu Sans 16, held to the screen") << "DejaVu Sans" << 16 << 1.5 << true;
    QTest::newRow("Noto Sans 10, as KDE sets it") << "Noto Sans" << 10 << 1.25 << false;
    QTest::newRow("Cantarell 11, as GNOME sets it") << "Cantarell" << 11 << 1.25 << false;
    QTest::newRow("Cantarell 14, held to the screen") << "Cantarell" << 14 << 1.5 << true;
}

// The smallest zoom, in quarters, at which the list, the text boxes and the buttons show the
// desktop's own size within half a point; the window, frame included, still fits the screen.
void TestZoom::theDesktopsFontChoosesTheZoom()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(double, zoom);
    QFETCH(bool, screenFull);
    if (!QFontDatabase::families().contains(family))
        QSKIP(qPrintable(QStringLiteral("the font %1 is not installed").arg(family)));
    const DesktopFont desktop(QFont(family, points));
    WindowFixture f(StarterLibrary());
    Form1Probe &form = f.form();
    const auto at = [&](int length) { return int(std::lround(length * zoom)); };
    QCOMPARE(form.Shape1->geometry(),
             QRect(QPoint(at(150), at(140)), QPoint(at(340) - 1, at(270) - 1)));
    QCOMPARE(form.ListTricks->geometry(),
             QRect(QPoint(at(4), at(22)), QPoint(at(144) - 1, at(390) - 1)));
    QVERIFY(form.window.screen()->availableGeometry().contains(form.window.frameGeometry()));
    const QSize area = form.window.screen()->availableGeometry().size();
    if (screenFull) {
        QVERIFY(at(493) + 0.25 * 493 > area.height() || at(353) + 0.25 * 353 > area.width());
        return;
    }
    const QList<QWidget *> shown{form.ListTricks, form.Text1,           form.Text2,
                                 form.cmdCopy,    form.cmdShowSolution, form.cmdResetMatches};
    for (QWidget *control : shown)
        QVERIFY2(control->font().pointSizeF() >= points - 0.5, qPrintable(control->objectName()));
}

// At a zoom of 1.5 a match still reports, captures and lays out in the file's pixels, and it is
// drawn from the art made for twice the size.
void TestZoom::aZoomedWindowKeepsTheFilesPixels()
{
    WindowFixture::zoomFromDesktop = false;
    WindowFixture f([](const QString &folder) {
        QFile file(folder + QStringLiteral("/Sparvel.txt"));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("no library");
        file.write("*Arrow\r\n+Move one match\r\n 2 \r\n 40 , 20 , 0 \r\n 40 , 46 , 4 \r\n 1 \r\n "
                   "40 , 20 , 8 \r\n");
        QSettings settings(qEnvironmentVariable("XDG_CONFIG_HOME")
                               + QStringLiteral("/sparvel/sparvel.conf"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("window/zoom"), 1.5);
    });
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    form.ListTricks->setCurrentRow(0);
    ImageSprite *match = form.Image2[1];
    QCOMPARE(match->pos(), QPoint(285, 240));
    QCOMPARE(match->size(), QSize(9, 39));
    QCOMPARE(match->picture().deviceIndependentSize(), QSizeF(48, 48));
    QCOMPARE(form.CaptureMatchesInBox(form.Shape1, 2),
             (QVector<sparvel::Placement>{{40, 20, 0}, {40, 46, 4}}));
    // A drag of 15 screen pixels is 10 of the file's.
    SpritePress(match, Qt::LeftButton, {}, QPoint(4, 4));
    SpriteMove(match, QPoint(19, 4));
    SpriteRelease(match, Qt::LeftButton, {}, QPoint(19, 4));
    QCOMPARE(form.CaptureMatchesInBox(form.Shape1, 2).first(), (sparvel::Placement{50, 20, 0}));
    // The read-out counts the file's pixels.
    QCursor::setPos(QPoint(0, 0));
    QCursor::setPos(form.surface->mapToGlobal(QPoint(300, 450)));
    QCoreApplication::processEvents();
    QCOMPARE(form.LabCoords->text(), QStringLiteral("50 20"));
}

void TestZoom::zoomKeysChangeAndRememberTheZoom()
{
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        QSKIP("the font DejaVu Sans is not installed (Debian: fonts-dejavu-core)");
    const DesktopFont desktop(QFont(QStringLiteral("DejaVu Sans"), 9));
    WindowFixture f;
    Form1Probe &form = f.form();
    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    const QString settings =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/sparvel/sparvel.conf");
    QCOMPARE(form.Shape1->width(), 190);
    QTest::keyClick(form.cmdResetMatches, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(form.Shape1->width(), 237); // from 188 to 425
    QCOMPARE(
        QSettings(settings, QSettings::IniFormat).value(QStringLiteral("window/zoom")).toDouble(),
        1.25);
    QTest::keyClick(form.cmdResetMatches, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(form.Shape1->width(), 190);
    QTest::keyClick(form.cmdResetMatches, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(form.cmdResetMatches, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(form.Shape1->width(), 190);
    QVERIFY(!QSettings(settings, QSettings::IniFormat).contains(QStringLiteral("window/zoom")));
}

QTEST_MAIN(TestZoom)
#include "test_zoom.moc"
