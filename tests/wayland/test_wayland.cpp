// SPDX-License-Identifier: GPL-3.0-or-later
// The window under a Wayland compositor, with the toolkit's own title bar: the requests its
// maximize button makes, and a full screen request, neither end the program nor leave the window
// in that state or of another size. Run by wayland_window_test.sh inside a headless weston.

#include "window/windowfixture.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

class TestWayland : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aMaximizeOrFullScreenRequestIsSurvivedAndTurnedBack_data();
    void aMaximizeOrFullScreenRequestIsSurvivedAndTurnedBack();
};

void TestWayland::initTestCase()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QSKIP("needs a Wayland compositor (wayland_window_test.sh starts one)");
}

void TestWayland::aMaximizeOrFullScreenRequestIsSurvivedAndTurnedBack_data()
{
    QTest::addColumn<Qt::WindowStates>("request");
    QTest::newRow("maximize") << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen);
    QTest::newRow("both") << (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void TestWayland::aMaximizeOrFullScreenRequestIsSurvivedAndTurnedBack()
{
    QFETCH(Qt::WindowStates, request);
    WindowFixture f(StarterLibrary());
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    const QSize size = form.window.size();
    QWindow *window = form.window.windowHandle();
    QVERIFY(window);

    // What the title bar's maximize button does.
    window->setWindowStates(request);
    QTRY_VERIFY_WITH_TIMEOUT(
        !(window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(form.window.size(), size, 5000);
    // The compositor has had the window's answer to each configure: a protocol error would have
    // ended the program by now.
    for (int i = 0; i < 10; ++i) {
        form.window.update();
        QTest::qWait(50);
    }
    QVERIFY(!(form.window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)));
    QCOMPARE(form.window.size(), size);
}

QTEST_MAIN(TestWayland)
#include "test_wayland.moc"
