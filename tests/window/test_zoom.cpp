// The window at its size: the desktop's 9 point DejaVu Sans at a scale of 1 gives the window
// that the fixture pictures show, pixel for pixel.

#include "window/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QPushButton>
#include <QTest>

namespace {

// The desktop's font for the lifetime of the guard.
class DesktopFont {
public:
    explicit DesktopFont(const QFont &font) : previous(QApplication::font()) { QApplication::setFont(font); }
    ~DesktopFont() { QApplication::setFont(previous); }

private:
    QFont previous;
};

QImage Reference(const char *name)
{
    const QImage image(QStringLiteral(SPARVEL_FIXTURE_DIR "/window-dejavu9-%1.png").arg(QLatin1String(name)));
    if (image.isNull())
        qFatal("no reference picture %s", name);
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage Shown(Form1Probe &form)
{
    return form.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestZoom : public QObject {
    Q_OBJECT

private slots:
    void theDejaVu9WindowIsTheReferencePixelForPixel();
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
    WindowFixture f(StarterLibrary());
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

QTEST_MAIN(TestZoom)
#include "test_zoom.moc"
