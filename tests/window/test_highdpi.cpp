// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures for the screen's pixel ratio: every icon file holds the drawing at each size, and a
// match shows the entry made for its screen's device pixel ratio at the size the layout gives it.
// The test runs once at each ratio (QT_SCALE_FACTOR) and once on two screens of different
// ratios.

#include "window/windowfixture.h"

#include "app/sprite.h"
#include "app/windowicon.h"
#include "art/icofile.h"
#include "art/matchart.h"
#include "board/orientation.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cmath>

using namespace sparvel;

namespace {

QImage Argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The entry of the icon file that is made for this ratio.
QImage EntryFor(const QString &file, qreal ratio)
{
    QImageReader reader(file);
    const int side = int(std::lround(MatchPictureSide * ratio));
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        QImage image = reader.read();
        if (image.width() == side)
            return image;
    }
    return QImage();
}

// What the sprite's layer paints of it on a screen of its window's ratio, in device pixels, over
// nothing.
QImage Rendered(const ImageSprite *sprite)
{
    return RenderedSprite(sprite);
}

} // namespace

class TestHighDpi : public QObject {
    Q_OBJECT

private slots:
    void everyIconFileHoldsTheDrawingAtEverySize();
    void iconFilesReadBackExactly_data();
    void iconFilesReadBackExactly();
    void theWindowIconIsDrawnAtEachSize();
    void matchesShowTheArtMadeForTheScreensRatio();
    void aFileOfOneSizeStillServesEveryRatio();
    void aWindowMovedToAScreenOfAnotherRatioTakesItsArt();
};

// Each of the 16 files holds the drawing at every side, each drawn at its own size.
void TestHighDpi::everyIconFileHoldsTheDrawingAtEverySize()
{
    for (int code = 0; code < NumOrientations; ++code) {
        const QString file =
            QStringLiteral(SPARVEL_ICON_DIR "/") + QLatin1String(Orientations[code].iconFile);
        QImageReader reader(file);
        QCOMPARE(reader.imageCount(), int(std::size(MatchPictureSides)));
        for (int i = 0; i < reader.imageCount(); ++i) {
            QVERIFY(reader.jumpToImage(i));
            const QImage entry = reader.read();
            const int side = MatchPictureSides[i];
            QCOMPARE(entry.size(), QSize(side, side));
            QVERIFY2(Argb(entry) == Argb(MatchPicture(code, side)),
                     qPrintable(QStringLiteral("%1 at %2 px").arg(file).arg(side)));
        }
        // Not a scaled copy: the 64-pixel entry differs from the 32-pixel one scaled up.
        QVERIFY(Argb(MatchPicture(code, 64))
                != Argb(MatchPicture(code, 32).scaled(64, 64, Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation)));
    }
}

void TestHighDpi::iconFilesReadBackExactly_data()
{
    QTest::addColumn<QList<int>>("sides");
    QTest::newRow("one entry") << QList<int>{32};
    QTest::newRow("the match sizes") << QList<int>{32, 40, 48, 64, 96};
    QTest::newRow("the smallest and the largest the format holds") << QList<int>{1, 16, 255, 256};
    QTest::newRow("a width that is no multiple of 32") << QList<int>{33, 7};
}

// What the writer writes, Qt's reader reads back entry by entry, the alpha of every pixel
// included.
void TestHighDpi::iconFilesReadBackExactly()
{
    QFETCH(QList<int>, sides);
    QList<QImage> images;
    for (int side : sides) {
        QImage image(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x)
                image.setPixel(
                    x, y, qRgba(x * 7 % 256, y * 13 % 256, (x + y) % 256, (x * y + side) % 256));
        }
        image.setPixel(0, 0, qRgba(0, 0, 0, 0));
        images.append(image);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(WriteIcoFile(buffer, images));
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QCOMPARE(reader.imageCount(), images.size());
    for (int i = 0; i < images.size(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage back = reader.read();
        QCOMPARE(back.size(), images[i].size());
        // Qt's reader gives the pixels premultiplied by their alpha.
        QVERIFY2(back.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                     == images[i].convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 qPrintable(QString::number(sides[i])));
    }

    QBuffer tooLarge;
    tooLarge.open(QIODevice::WriteOnly);
    QVERIFY(!WriteIcoFile(tooLarge, {QImage(257, 257, QImage::Format_ARGB32)}));
    QVERIFY(!WriteIcoFile(tooLarge, {}));
}

void TestHighDpi::theWindowIconIsDrawnAtEachSize()
{
    const QIcon icon = WindowIcon();
    for (int side : {16, 32, 48, 64, 128, 256}) {
        QVERIFY(icon.availableSizes().contains(QSize(side, side)));
        const QImage shown = icon.pixmap(QSize(side, side), 1.0).toImage();
        QCOMPARE(shown.size(), QSize(side, side));
        QVERIFY2(Argb(shown) == Argb(IconPicture(side)), qPrintable(QString::number(side)));
    }
    QVERIFY(
        Argb(IconPicture(128))
        != Argb(IconPicture(32).scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// The pictures keep the layout's sizes and are drawn from the entry made for the ratio; at a whole
// ratio the screen shows that entry pixel for pixel.
void TestHighDpi::matchesShowTheArtMadeForTheScreensRatio()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    const qreal ratio = form.window.devicePixelRatioF();
    const int side = int(std::lround(MatchPictureSide * ratio));
    for (int code = 0; code < NumOrientations; ++code) {
        const QPixmap picture = form.Image1[code]->picture();
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.size(), QSize(side, side));
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(MatchPictureSide, MatchPictureSide));
        const QImage entry = EntryFor(f.path(QLatin1String(Orientations[code].iconFile)), ratio);
        QVERIFY(!entry.isNull());
        QVERIFY(Argb(picture.toImage()) == Argb(entry));
    }
    for (int i : {0, 5, 40, 63}) {
        ImageSprite *sprite = form.Image2[i];
        const int code = sprite->tag.toInt();
        QCOMPARE(sprite->size(), QSize(Orientations[code].width, Orientations[code].height));
        QCOMPARE(sprite->picture().cacheKey(), form.Image1[code]->picture().cacheKey());
        if (ratio != std::floor(ratio))
            continue;
        const QImage shown = Rendered(sprite);
        QCOMPARE(shown.size(), sprite->size() * ratio);
        const QImage art = EntryFor(f.path(QLatin1String(Orientations[code].iconFile)), ratio)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                               .copy(QRect(QPoint(0, 0), shown.size()));
        QVERIFY2(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied) == art,
                 qPrintable(QStringLiteral("sprite %1 at ratio %2").arg(i).arg(ratio)));
    }
}

// An icon file of one size gives every ratio that picture, scaled to the ratio's size.
void TestHighDpi::aFileOfOneSizeStillServesEveryRatio()
{
    WindowFixture f;
    QVERIFY(MatchPicture(0).save(f.path(QStringLiteral("MatchN.ico")), "ICO"));
    QImageReader check(f.path(QStringLiteral("MatchN.ico")));
    QCOMPARE(check.imageCount(), 1);
    ScriptedPrompter prompter;
    Form1 window(prompter);
    Form1Probe form(window);
    form.Form_Load();
    const qreal ratio = form.window.devicePixelRatioF();
    const QPixmap picture = form.Image1[0]->picture();
    QCOMPARE(picture.devicePixelRatio(), ratio);
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(MatchPictureSide, MatchPictureSide));
    QCOMPARE(form.Image2[5]->picture().cacheKey(), picture.cacheKey());
    QVERIFY(!Rendered(form.Image2[5]).isNull());
}

// On a desktop of two screens of different ratios (the test's second run), a window moved from
// one to the other takes the pictures made for the other.
void TestHighDpi::aWindowMovedToAScreenOfAnotherRatioTakesItsArt()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *other = nullptr;
    for (QScreen *screen : screens) {
        if (screen->devicePixelRatio() != screens.first()->devicePixelRatio())
            other = screen;
    }
    if (!other)
        QSKIP("needs two screens of different pixel ratios (run as test_highdpi_two_screens)");
    WindowFixture f;
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QScreen *first = form.window.screen();
    QScreen *second = first == other ? screens.first() : other;
    form.window.windowHandle()->setScreen(second);
    QCoreApplication::processEvents();
    QCOMPARE(form.window.devicePixelRatioF(), second->devicePixelRatio());
    const int side = int(std::lround(MatchPictureSide * second->devicePixelRatio()));
    for (int code : {0, 4, 9}) {
        QCOMPARE(form.Image1[code]->picture().size(), QSize(side, side));
        QCOMPARE(form.Image1[code]->picture().devicePixelRatio(), second->devicePixelRatio());
    }
    for (int i : {3, 35})
        QCOMPARE(form.Image2[i]->picture().cacheKey(),
                 form.Image1[form.Image2[i]->tag.toInt()]->picture().cacheKey());
}

QTEST_MAIN(TestHighDpi)
#include "test_highdpi.moc"
