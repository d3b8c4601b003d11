// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/windowfixture.h"

#include "app/sprite.h"
#include "app/spritelayer.h"
#include "library/trickformat.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// Runs the real window in temporary folders and gives tests handles on what it shows. The
// fixture's constructors all end in start(), which fills a working folder, sets up a config folder
// and makes the working folder current before makeWindow() builds and loads the window; restart()
// repeats only that last step. The free functions turn names and sprites into widgets, accessible
// objects and points, and send mouse events to the layer that draws a sprite. The environment
// variable and the current directory belong to the whole process, so two fixtures alive at once
// would disturb each other.
void UseConfigFolder(const QString &folder, std::optional<double> zoom)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    QDir(folder).mkpath(QStringLiteral("sparvel"));
    QFile file(folder + QStringLiteral("/sparvel/sparvel.conf"));
    // Opening for writing empties the file, so settings left by an earlier use of the folder are
    // gone; without a zoom the file stays empty.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the settings file");
    if (zoom)
        file.write("[window]\nzoom=" + QByteArray::number(*zoom) + "\n");
}

namespace {

// Windows made without a fixture get a config folder of their own too, never the user's.
QString OwnConfigFolder()
{
    // Made on the first call, so it is ready even for the initialiser below, and kept until the
    // process ends, as the fixture's destructor comes back to it.
    static const QTemporaryDir folder;
    return folder.path();
}
// Initialised before main() begins, so the variable is set before a test can make its first
// window. The bool only gives the lambda something to initialise.
const bool ownConfigFolder = [] {
    UseConfigFolder(OwnConfigFolder(), 1);
    return true;
}();

} // namespace

// Each answer is used up: with answers {false}, the first box gets No and all later ones Yes.
bool ScriptedPrompter::confirm(const QString &title, const QString &text)
{
    boxes.append({title, text, true});
    return answers.isEmpty() ? true : answers.takeFirst();
}

void ScriptedPrompter::notify(const QString &text)
{
    boxes.append({QString(), text, false});
}

QStringList ScriptedPrompter::notices() const
{
    QStringList texts;
    for (const Box &box : boxes) {
        if (!box.confirmation)
            texts.append(box.text);
    }
    return texts;
}

WindowFixture::WindowFixture(const QByteArray &library, bool writeLibrary)
    : previous(QDir::currentPath())
{
    // The parameter writeLibrary hides the member function of that name inside the lambda, hence
    // the call through `this`.
    start([&](const QString &) {
        if (writeLibrary)
            this->writeLibrary(library);
    });
}

// The mode is set before start() runs, because makeWindow() picks the window's constructor by it.
WindowFixture::WindowFixture(const QByteArray &library, PlayMode playMode)
    : previous(QDir::currentPath()), mode(playMode)
{
    start([&](const QString &) { writeLibrary(library); });
}

WindowFixture::WindowFixture(const std::function<void(const QString &folder)> &prepare,
                             const QString &libraryFile)
    : previous(QDir::currentPath())
{
    start(prepare, libraryFile);
}

void WindowFixture::start(const std::function<void(const QString &folder)> &prepare,
                          const QString &libraryFile)
{
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QDir icons(QStringLiteral(SPARVEL_ICON_DIR));
    // Copied before `prepare` runs, so that a test can still remove or replace an icon.
    for (const QString &name : icons.entryList({QStringLiteral("*.ico")}, QDir::Files))
        QFile::copy(icons.filePath(name), dir.filePath(name));
    // Also before `prepare`, which may then write settings of its own over these, a zoom of 1.5
    // for instance.
    UseConfigFolder(config.path(), zoomFromDesktop ? std::nullopt : std::optional<double>(1));
    // The old directory is still the current one here, so `prepare` has to build its paths from
    // the folder it is given.
    prepare(dir.path());
    QDir::setCurrent(dir.path());
    namedLibrary = libraryFile;
    makeWindow();
}

// Alone and without a name, the window is left to settle on its library itself. The constructor
// that takes a mode needs a file name, so the default one is passed there. The probe is built on
// the finished window, and Form_Load() is called by hand once both exist.
void WindowFixture::makeWindow()
{
    if (mode == PlayMode::Alone)
        window = namedLibrary.isEmpty() ? std::make_unique<Form1>(prompter)
                                        : std::make_unique<Form1>(prompter, namedLibrary);
    else
        window = std::make_unique<Form1>(
            prompter,
            namedLibrary.isEmpty() ? QString::fromLatin1(sparvel::LibraryFileName) : namedLibrary,
            mode);
    probe = std::make_unique<Form1Probe>(*window);
    window->Form_Load();
}

// The probe goes first, as it refers to the window. close() comes before the deletion so that the
// window handles its closing while it is still whole. The config folder is not written again, so
// what the last window saved is what the next one reads.
void WindowFixture::restart()
{
    probe.reset();
    window->close();
    window.reset();
    makeWindow();
}

// The temporary folders are removed after this body, when the members are destroyed. By then the
// window must be gone and both the config variable and the current directory must point elsewhere;
// some platforms refuse to remove a current directory.
WindowFixture::~WindowFixture()
{
    probe.reset();
    window.reset();
    UseConfigFolder(OwnConfigFolder(), 1);
    QDir::setCurrent(previous);
}

QString WindowFixture::path(const QString &name) const
{
    return dir.filePath(name);
}

// A missing file reads like an empty one, without ending the test.
QByteArray WindowFixture::libraryBytes() const
{
    QFile file(path(QString::fromLatin1(sparvel::LibraryFileName)));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void WindowFixture::writeLibrary(const QByteArray &bytes) const
{
    QFile file(path(QString::fromLatin1(sparvel::LibraryFileName)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the library file");
}

void WindowFixture::putSprite(int i, float left, float top)
{
    probe->Image2[i]->moveTo(left, top);
}

QWidget *Control(Form1Probe &form, const QString &name)
{
    // Built anew on each call, because the pointers belong to the form passed in.
    const QHash<QString, QWidget *> controls{
        {"LabListTricks", form.LabListTricks},
        {"ListTricks", form.ListTricks},
        {"Text1", form.Text1},
        {"Text2", form.Text2},
        {"LabTrick", form.LabTrick},
        {"Shape1", form.Shape1},
        {"LabSolution", form.LabSolution},
        {"Shape2", form.Shape2},
        {"cmdCopy", form.cmdCopy},
        {"cmdShowSolution", form.cmdShowSolution},
        {"cmdResetMatches", form.cmdResetMatches},
        {"LabCoords", form.LabCoords},
        {"LabHelp", form.LabHelp},
        {"LabFormat", form.LabFormat},
        {"surface", form.surface},
        {"MenuRow1", form.MenuRow1},
        {"Form1", &form.window},
    };
    // Checked first, as value() would quietly return null for an unknown name.
    if (!controls.contains(name))
        qFatal("no control %s", qPrintable(name));
    return controls.value(name);
}

QByteArray StarterLibrary()
{
    QFile file(QStringLiteral(SPARVEL_DATA_DIR "/Sparvel.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no starter library");
    return file.readAll();
}

// "Image2(5)" is captured as "2" and "5": the first picks the array, the second the index. An
// index past the array's end gives null, like a name of another shape, and callers then turn to
// Control().
ImageSprite *SpriteNamed(Form1Probe &form, const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^Image([12])\\((\\d+)\\)$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return nullptr;
    const int index = match.captured(2).toInt();
    if (match.captured(1) == QLatin1String("1"))
        return index < int(form.Image1.size()) ? form.Image1[index] : nullptr;
    return index < int(form.Image2.size()) ? form.Image2[index] : nullptr;
}

QAccessibleInterface *AccessibleOf(const ImageSprite *sprite)
{
    QAccessibleInterface *layer = QAccessible::queryAccessibleInterface(sprite->layer());
    if (!layer)
        return nullptr;
    // Relies on the layer's accessible children being numbered in reading order, not in stacking
    // order.
    return layer->child(
        int(sprite->layer()->readingOrder().indexOf(const_cast<ImageSprite *>(sprite))));
}

QAccessibleInterface *AccessibleOf(Form1Probe &form, const QString &name)
{
    // Sprites are tried first, since Control() ends the test on a name it does not know.
    if (const ImageSprite *sprite = SpriteNamed(form, name))
        return AccessibleOf(sprite);
    return QAccessible::queryAccessibleInterface(Control(form, name));
}

PointerTarget PointerTargetOf(Form1Probe &form, const QString &name)
{
    // A sprite's geometry is in the coordinates of the layer's parent. With the layer at (10, 20),
    // a sprite at (30, 50) has its area at (20, 30) in the layer.
    if (const ImageSprite *sprite = SpriteNamed(form, name))
        return {sprite->layer(), sprite->geometry().translated(-sprite->layer()->pos())};
    QWidget *widget = Control(form, name);
    return {widget, widget->rect()};
}

// QCOMPARE calls this to print a mismatch and frees the result with delete[], so every branch
// returns a copy made by qstrdup.
char *toString(const Frontmost &shown)
{
    if (shown.sprite) {
        return qstrdup(
            QStringLiteral("%1(%2)")
                .arg(QLatin1String(shown.sprite->kind() == ImageSprite::Kind::Match ? "Image2"
                                                                                    : "Image1"))
                .arg(shown.sprite->index())
                .toLatin1()
                .constData());
    }
    if (shown.widget)
        return qstrdup(shown.widget->objectName().toLatin1().constData());
    return qstrdup("nothing");
}

Frontmost FrontAt(Form1Probe &form, QPoint onSurface)
{
    // The layer is asked first, because childAt() knows widgets only and can never name a sprite.
    if (const ImageSprite *sprite = form.layer->frontSpriteAt(onSurface))
        return sprite;
    return form.surface->childAt(onSurface);
}

QWidget *ReceiverAt(Form1Probe &form, QPoint onSurface)
{
    const Frontmost front = FrontAt(form, onSurface);
    return front.sprite ? form.layer : const_cast<QWidget *>(front.widget);
}

int StackPlace(const QWidget *widget)
{
    constexpr int PerWidget = 1000; // more than any layer's sprites
    // Qt keeps child widgets in stacking order, the last in front. The factor leaves room between
    // neighbours for a layer's sprites: child 3 stands at 3000 and child 4 at 4000.
    return PerWidget
           * int(widget->parentWidget()->children().indexOf(const_cast<QWidget *>(widget)));
}

int StackPlace(const ImageSprite *sprite)
{
    // The 1 puts even the rearmost sprite above its layer. In a layer that is child 3, the sprite
    // at place 4 of the stacking order gets 3000 + 1 + 4 = 3005, still below the next widget's
    // 4000.
    return StackPlace(sprite->layer()) + 1
           + int(sprite->layer()->stackingOrder().indexOf(const_cast<ImageSprite *>(sprite)));
}

// Tries the centre, (4, 19) for a sprite of 9 by 39, then scans row by row from the top left and
// takes the first pixel where the layer finds this sprite in front.
QPoint FrontPointOf(const ImageSprite *sprite)
{
    const QRect area(QPoint(), sprite->size());
    const auto inFront = [&](QPoint at) {
        return sprite->layer()->spriteAt(sprite->pos() + at) == sprite;
    };
    if (inFront(area.center()))
        return area.center();
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            if (inFront({x, y}))
                return {x, y};
        }
    }
    return QPoint(-1, -1);
}

namespace {

// The point of the layer at `from` the sprite's corner.
QPoint LayerPoint(const ImageSprite *sprite, QPoint from)
{
    const QPoint point = sprite->layer()->mapFromParent(sprite->pos() + from);
    // QTest takes a null point for the widget's centre.
    if (point.isNull())
        qFatal("a mouse action at the layer's own corner cannot be made through QTest");
    return point;
}

// Where a move or a release at `at` from the sprite's corner goes (its centre when null).
QPoint OnLayer(const ImageSprite *sprite, QPoint at)
{
    // Measured from where the sprite stands at the time of the call: once a drag has moved it, the
    // same `at` names another point of the layer.
    return LayerPoint(sprite, at.isNull() ? QRect(QPoint(), sprite->size()).center() : at);
}

// The point of the layer where a press at `at` from the sprite's corner goes; null, with the test
// failed, when another sprite lies in front of it there, as a press there would go to that one.
QPoint PressPoint(const ImageSprite *sprite, QPoint at)
{
    // A null point equals (0, 0), so the corner pixel itself cannot be asked for; it means "choose
    // a point".
    const QPoint from = at.isNull() ? FrontPointOf(sprite) : at;
    const ImageSprite *front = sprite->layer()->spriteAt(sprite->pos() + from);
    // This also catches a sprite that is covered everywhere: FrontPointOf() then gives (-1, -1),
    // which lies outside the sprite.
    if (front != sprite) {
        // qFail() records the failure but does not leave the function, so the null point tells the
        // callers to send nothing.
        QTest::qFail(qPrintable(QStringLiteral("match %1 is not in front at %2, %3 of it: %4")
                                    .arg(sprite->index())
                                    .arg(from.x())
                                    .arg(from.y())
                                    .arg(front ? QStringLiteral("match %1 is").arg(front->index())
                                               : QStringLiteral("nothing is there"))),
                     __FILE__, __LINE__);
        return QPoint();
    }
    return LayerPoint(sprite, from);
}

} // namespace

void SpritePress(const ImageSprite *sprite, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                 QPoint at)
{
    // A null point must not reach QTest, which would press at the layer's centre instead.
    if (const QPoint point = PressPoint(sprite, at); !point.isNull())
        QTest::mousePress(sprite->layer(), button, modifiers, point);
}

void SpriteRelease(const ImageSprite *sprite, Qt::MouseButton button,
                   Qt::KeyboardModifiers modifiers, QPoint at)
{
    QTest::mouseRelease(sprite->layer(), button, modifiers, OnLayer(sprite, at));
}

void SpriteClick(const ImageSprite *sprite, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                 QPoint at)
{
    // Released where it was pressed, as QTest's click: a turn on the press leaves the match's
    // corner where it was.
    const QPoint point = PressPoint(sprite, at);
    if (point.isNull())
        return;
    QTest::mousePress(sprite->layer(), button, modifiers, point);
    QTest::mouseRelease(sprite->layer(), button, modifiers, point);
}

void SpriteMove(const ImageSprite *sprite, QPoint at)
{
    QTest::mouseMove(sprite->layer(), OnLayer(sprite, at));
}

QImage RenderedSprite(const ImageSprite *sprite)
{
    SpriteLayer *layer = sprite->layer();
    QVector<ImageSprite *> others;
    for (ImageSprite *other : layer->stackingOrder()) {
        // Only sprites that were visible are noted, so those already hidden stay hidden
        // afterwards.
        if (other != sprite && !other->isHidden()) {
            others.append(other);
            other->hide();
        }
    }
    const qreal ratio = layer->devicePixelRatioF();
    // In the screen's pixels: at a ratio of 2, a sprite of 9 by 39 gives an image of 18 by 78. The
    // ratio set on the image next lets the layer go on painting in its own units.
    QImage image(sprite->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // The region is in the layer's coordinates and its top-left corner lands on the image's
    // origin. The empty flags leave out the window background and child widgets, which would
    // otherwise cover the transparency.
    layer->render(&image, QPoint(), QRegion(sprite->geometry().translated(-layer->pos())),
                  QWidget::RenderFlags());
    image.setDevicePixelRatio(1);
    for (ImageSprite *other : others)
        other->show();
    return image;
}
