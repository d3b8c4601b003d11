// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the desktops people use: the common desktop fonts at every ordinary size, a dark
// theme, a screen reader, and the keyboard.

#include "window/windowfixture.h"

#include "app/fontfit.h"
#include "app/prompter.h"
#include "app/sprite.h"
#include "board/homepile.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The desktop's font for the lifetime of the guard, as a desktop's settings would give it: the
// application font, which every control takes unless the window gives it another.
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

class DesktopPalette {
public:
    explicit DesktopPalette(const QPalette &palette) : previous(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~DesktopPalette() { QApplication::setPalette(previous); }

private:
    QPalette previous;
};

// A dark desktop palette such as a dark GTK, KDE or qt6ct theme gives: light text on dark faces.
QPalette DarkPalette()
{
    QPalette dark;
    const QColor face(0x35, 0x35, 0x35), base(0x2A, 0x2A, 0x2A), text(0xEE, 0xEE, 0xEE);
    dark.setColor(QPalette::Window, face);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, face);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, face);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::HighlightedText, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    dark.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Mid, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::Shadow, Qt::black);
    return dark;
}

// WCAG's contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double Luminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast in a rendered control between its most common colour (its background)
// and any other pixel (the darkest or lightest of its text).
double RenderedContrast(QWidget *widget, const QRect &area)
{
    const QImage image = widget->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double strongest = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        strongest = std::max(strongest, Contrast(QColor(background), QColor(it.key())));
    return strongest;
}

QRect ButtonContents(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.rect = button->rect();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

// Whether the label shows this text whole, measured as the label lays it out: the whole text
// block, or of a single line its letters, drawn from the label's top.
bool LabelShows(const QLabel *label, const QString &text)
{
    const QRect room = label->contentsRect();
    if (!label->wordWrap() && !text.contains(QLatin1Char('\n'))) {
        const QFontMetrics metrics = label->fontMetrics();
        const QRect ink =
            metrics.tightBoundingRect(text).translated(room.left(), room.top() + metrics.ascent());
        return metrics.horizontalAdvance(text) <= room.width() && room.contains(ink);
    }
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed =
        label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), flags, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// Whether the instructions box shows its text whole: no line wraps and the last line of text
// ends inside the box, as the box's own cursor rectangles place the lines. (Each line of the
// instructions ends in a line break, so an empty line follows the last.)
QString InstructionsCut(QPlainTextEdit *box, int *lines)
{
    const int height = box->viewport()->height();
    int bottom = 0;
    *lines = 0;
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue;
        ++*lines;
        if (block.layout()->lineCount() > 1)
            return QStringLiteral("\"%1\" wraps").arg(block.text());
        QTextCursor end(block);
        end.movePosition(QTextCursor::EndOfBlock);
        const QRect line = box->cursorRect(end);
        if (line.top() < 0)
            return QStringLiteral("\"%1\" starts above the box").arg(block.text());
        bottom = line.top() + line.height();
    }
    if (bottom > height)
        return QStringLiteral("the last line ends at %1 of %2").arg(bottom).arg(height);
    return QString();
}

// Whether a list entry is shown whole: the style's own size for it fits the entry's rectangle.
bool EntryShown(ListBox *list, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    option.rect = list->entryRect(row);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = list->text(row);
    const QSize needed =
        list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list);
    return needed.width() <= list->entryRect(row).width()
           && list->entryRect(row).right() < list->viewport()->width();
}

QList<QAction *> MenuItems(Form1Probe &form)
{
    return {form.AddTrick, form.DeleteTrick, form.HelpMatch, form.MatchFormat};
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    // Fonts.
    void everyTextIsShownWholeInTheDesktopsFont_data();
    void everyTextIsShownWholeInTheDesktopsFont();
    void aSmallDesktopFontIsKeptAsItIs();
    void aRememberedSizeIsTakenOnlyWhereTheSearchCouldGiveIt_data();
    void aRememberedSizeIsTakenOnlyWhereTheSearchCouldGiveIt();
    void staleOrForeignFontSizesNeverCutATextAndGiveWayToTheSearch_data();
    void staleOrForeignFontSizesNeverCutATextAndGiveWayToTheSearch();

    // Colours.
    void aDarkThemeLeavesEveryTextReadable_data();
    void aDarkThemeLeavesEveryTextReadable();
    void aDarkThemeLeavesRenderedTextsReadable();

    // Screen readers.
    void everyControlHasANameAndDescription_data();
    void everyControlHasANameAndDescription();
    void everyMenuItemHasANameAndDescription();
    void aMatchTellsItsDirectionAndWhereItLies();
    void everyMatchAndTemplateIsAChildOfTheMatchesLayer();

    // Keyboard.
    void returnAndEnterPressTheFocusedButton_data();
    void returnAndEnterPressTheFocusedButton();
    void theListShowsItHasTheFocus();
    void theWindowHasTheFocusAgainAfterAMessageBox();
    void homeAndEndReachTheEndsWithNoEntryCurrent_data();
    void homeAndEndReachTheEndsWithNoEntryCurrent();
    void aClickOnTheSelectedTrickLoadsItAgain();
    void aScrolledFocusedListPaintsAsAFreshPaint();
    void theKeyboardAloneSolvesATrickAndAddsOne();
    void theFocusRingFramesTheChosenMatchBehindThePanels();
};

namespace {

// A key pressed where the focus is, as the person at the keyboard presses it.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace

void TestDesktop::everyTextIsShownWholeInTheDesktopsFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    for (const char *family : {"DejaVu Sans", "Noto Sans", "Cantarell"}) {
        for (int points = 7; points <= 14; ++points)
            QTest::addRow("%s %d", family, points) << QString::fromLatin1(family) << points;
    }
}

// Each kind of control shares one size, never larger than the desktop's; in it every caption,
// button, menu item, panel, both lines of the instructions and every entry of the starter library
// are shown whole, and half a point more would cut one of them (of the trick texts, a text as
// long as their rooms are made for).
void TestDesktop::everyTextIsShownWholeInTheDesktopsFont()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    if (!QFontDatabase::families().contains(family))
        QSKIP(qPrintable(QStringLiteral("the font %1 is not installed (Debian: fonts-dejavu-core, "
                                        "fonts-noto-core, fonts-cantarell)")
                             .arg(family)));
    const DesktopFont desktop(QFont(family, points));
    WindowFixture f(StarterLibrary());
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QVERIFY(!f.prompter.ended);

    const auto sameKind = [&](const QList<QWidget *> &controls) {
        for (QWidget *control : controls) {
            QCOMPARE(control->font().family(), controls.first()->font().family());
            QCOMPARE(control->font().pointSizeF(), controls.first()->font().pointSizeF());
            QVERIFY2(control->font().pointSizeF() <= points, qPrintable(control->objectName()));
        }
    };

    // Whether every text of a kind is shown whole; the first text cut, if one is.
    const QList<QPushButton *> buttons{form.cmdCopy, form.cmdShowSolution, form.cmdResetMatches};
    const auto buttonsCut = [&]() -> QString {
        for (QPushButton *button : buttons) {
            const QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            const QRect room = ButtonContents(button);
            if (needed.width() > room.width() || needed.height() > room.height())
                return QStringLiteral("%1 needs %2 x %3 in %4 x %5")
                    .arg(button->text())
                    .arg(needed.width())
                    .arg(needed.height())
                    .arg(room.width())
                    .arg(room.height());
        }
        return QString();
    };
    const QList<QLabel *> captions{form.LabListTricks, form.LabTrick, form.LabSolution};
    const auto labelsCut = [](const QList<QLabel *> &labels, const QStringList &extra) -> QString {
        for (QLabel *label : labels) {
            for (const QString &text : QStringList(label->text()) + extra) {
                if (!LabelShows(label, text))
                    return text;
            }
        }
        return QString();
    };
    const auto captionsCut = [&] { return labelsCut(captions, {}); };
    const auto readOutCut = [&] {
        return labelsCut({form.LabCoords}, {QStringLiteral("-150-140")});
    };
    const auto panelsCut = [&] { return labelsCut({form.LabHelp, form.LabFormat}, {}); };
    const auto trickTextsCut = [&]() -> QString {
        for (int row = 0; row < form.ListTricks->count(); ++row) {
            if (!EntryShown(form.ListTricks, row))
                return form.ListTricks->text(row);
            form.ListTricks->setCurrentRow(row);
            if (f.prompter.ended)
                return QStringLiteral("the program ended");
            int lines = 0;
            QString cut = InstructionsCut(form.Text2, &lines);
            if (!cut.isEmpty())
                return cut;
            if (lines != 2)
                return QStringLiteral("%1 lines of instructions").arg(lines);
            if (form.Text1->fontMetrics().horizontalAdvance(form.Text1->text()) + 4
                > form.Text1->contentsRect().width())
                return form.Text1->text();
        }
        return QString();
    };
    // Half a point more on every control of the kind cuts a text, unless the kind already has the
    // desktop's size.
    const auto noLargerFits = [&](const QList<QWidget *> &kind,
                                  const std::function<QString()> &cut) {
        const double size = kind.first()->font().pointSizeF();
        if (size >= points)
            return true;
        for (QWidget *control : kind) {
            QFont larger = control->font();
            larger.setPointSizeF(size + 0.5);
            control->setFont(larger);
        }
        const bool cutThen = !cut().isEmpty();
        for (QWidget *control : kind) {
            QFont back = control->font();
            back.setPointSizeF(size);
            control->setFont(back);
        }
        return cutThen;
    };

    const QList<QWidget *> buttonKind{form.cmdCopy, form.cmdShowSolution, form.cmdResetMatches};
    const QList<QWidget *> captionKind{form.LabListTricks, form.LabTrick, form.LabSolution};
    const QList<QWidget *> trickKind{form.ListTricks, form.Text1, form.Text2};
    const QList<QWidget *> panelKind{form.LabHelp, form.LabFormat};
    form.HelpMatch_Click();
    form.MatchFormat_Click();
    sameKind(buttonKind);
    sameKind(captionKind);
    sameKind({form.LabCoords});
    sameKind(trickKind);
    sameKind(panelKind);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(form.ListTricks->count() > 20);
    // The trick texts' rooms are fitted to texts of a length (app/fontfit.h), not to the
    // starter library's: half a point more would no longer hold such a text.
    const auto trickRoomsCut = [&]() -> QString {
        const QFont font = form.Text1->font();
        const double description = AverageLineWidth(font, form.Text1, DescriptionRoom);
        if (!ListEntryHolds(form.ListTricks, font, description)
            || !LineEditHolds(form.Text1, font, description))
            return QStringLiteral("a description");
        if (!PlainTextHolds(form.Text2, font, AverageLineWidth(font, form.Text2, InstructionRoom),
                            2))
            return QStringLiteral("the instructions");
        return QString();
    };
    const QList<std::tuple<const char *, QList<QWidget *>, std::function<QString()>,
                           std::function<QString()>>>
        kinds{{"buttons", buttonKind, buttonsCut, buttonsCut},
              {"captions", captionKind, captionsCut, captionsCut},
              {"read-out", {form.LabCoords}, readOutCut, readOutCut},
              {"trick texts", trickKind, trickTextsCut, trickRoomsCut},
              {"panels", panelKind, panelsCut, panelsCut}};
    for (const auto &[kind, controls, cut, larger] : kinds) {
        const QString first = cut();
        QVERIFY2(first.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(kind, first)));
        QVERIFY2(noLargerFits(controls, larger),
                 qPrintable(QStringLiteral("%1: a larger size fits").arg(kind)));
    }

    // The menu: no item behind an extension, every item on a shown row and inside it.
    for (QMenuBar *row : {form.MenuRow1, form.MenuRow2}) {
        for (const QToolButton *extension : row->findChildren<QToolButton *>())
            QVERIFY2(!extension->isVisible(), "a menu item is behind the extension");
    }
    QVERIFY(form.MenuRow1->font().pointSizeF() <= points);
    for (QAction *item : MenuItems(form)) {
        QMenuBar *row = form.MenuRow1->actions().contains(item) ? form.MenuRow1 : form.MenuRow2;
        QVERIFY2(row->actions().contains(item), qPrintable(item->text()));
        QVERIFY(row->isVisible());
        const QRect shown = row->actionGeometry(item);
        QVERIFY2(!shown.isEmpty() && row->rect().contains(shown), qPrintable(item->text()));
    }
    QCOMPARE(form.MenuRow1->actions().size() + form.MenuRow2->actions().size(), 4);
}

// A desktop font that already fits the rooms is the font the window uses.
void TestDesktop::aSmallDesktopFontIsKeptAsItIs()
{
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        QSKIP("the font DejaVu Sans is not installed (Debian: fonts-dejavu-core)");
    const DesktopFont desktop(QFont(QStringLiteral("DejaVu Sans"), 7));
    WindowFixture f;
    for (QWidget *control : std::initializer_list<QWidget *>{f.form().cmdCopy, f.form().LabTrick,
                                                             f.form().ListTricks, f.form().Text2})
        QCOMPARE(control->font().pointSizeF(), 7.0);
}

// A size read back from the settings file may be anything. Measured once it is taken only where
// it fits; measured twice, only where it is the very size the search finds.
void TestDesktop::aRememberedSizeIsTakenOnlyWhereTheSearchCouldGiveIt_data()
{
    QTest::addColumn<double>("known");
    QTest::addColumn<double>("largestFitting"); // below 5 when no size fits
    QTest::addColumn<double>("onOneMeasure");   // 0 for none
    QTest::addColumn<double>("onTwo");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("the search's size") << 7.0 << 7.0 << 7.0 << 7.0;
    QTest::newRow("a smaller size that fits") << 6.5 << 7.0 << 6.5 << 0.0;
    QTest::newRow("the smallest, where a larger fits") << 5.0 << 7.0 << 5.0 << 0.0;
    QTest::newRow("half a point too large") << 7.5 << 7.0 << 0.0 << 0.0;
    QTest::newRow("the desktop's size, too large") << 9.0 << 7.0 << 0.0 << 0.0;
    QTest::newRow("the desktop's size, fitting") << 9.0 << 9.0 << 9.0 << 9.0;
    QTest::newRow("below the desktop's, which fits") << 8.5 << 9.0 << 8.5 << 0.0;
    QTest::newRow("the smallest, where nothing fits") << 5.0 << 0.0 << 5.0 << 5.0;
    QTest::newRow("above the smallest, where nothing fits") << 5.5 << 0.0 << 0.0 << 0.0;
    QTest::newRow("between half points") << 6.75 << 7.0 << 0.0 << 0.0;
    QTest::newRow("below the smallest") << 4.5 << 7.0 << 0.0 << 0.0;
    QTest::newRow("above the desktop's") << 12.0 << 9.0 << 0.0 << 0.0;
    QTest::newRow("zero") << 0.0 << 7.0 << 0.0 << 0.0;
    QTest::newRow("negative") << -7.0 << 7.0 << 0.0 << 0.0;
    QTest::newRow("huge") << 1e300 << 7.0 << 0.0 << 0.0;
    QTest::newRow("not a number") << nan << 7.0 << 0.0 << 0.0;
    QTest::newRow("infinite") << inf << 7.0 << 0.0 << 0.0;
}

void TestDesktop::aRememberedSizeIsTakenOnlyWhereTheSearchCouldGiveIt()
{
    QFETCH(double, known);
    QFETCH(double, largestFitting);
    QFETCH(double, onOneMeasure);
    QFETCH(double, onTwo);
    const QWidget widget;
    const QFont desktop(QStringLiteral("Sans Serif"), 9);
    int measures = 0;
    const auto fits = [&](const QFont &font) {
        ++measures;
        return font.pointSizeF() <= largestFitting;
    };
    const std::optional<QFont> one =
        CheckedFittedFont(known, desktop, &widget, fits, 5, SizeCheck::Fits);
    QCOMPARE(one ? one->pointSizeF() : 0.0, onOneMeasure);
    QVERIFY(measures <= 1);
    const std::optional<QFont> two =
        CheckedFittedFont(known, desktop, &widget, fits, 5, SizeCheck::FitsAndNoLarger);
    QCOMPARE(two ? two->pointSizeF() : 0.0, onTwo);
    if (two) {
        const QFont searched = FittedFont(desktop, &widget, fits, 5);
        QCOMPARE(*two, searched);
    }
}

void TestDesktop::staleOrForeignFontSizesNeverCutATextAndGiveWayToTheSearch_data()
{
    QTest::addColumn<QString>("change");
    for (const char *change :
         {"none", "half a point less", "half a point more", "a quarter point more", "far too large",
          "tiny", "negative", "not a number", "nan", "another environment"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// The sizes a start fitted are kept in the settings file for the next; whatever has become of
// them there, the next window shows every text whole, and once its first frame is painted it has
// the fonts a window with no sizes kept has, and the file has them too.
void TestDesktop::staleOrForeignFontSizesNeverCutATextAndGiveWayToTheSearch()
{
    QFETCH(QString, change);
    // A font the rooms are too small for, so that most kinds are fitted below its size.
    const DesktopFont desktopFont(QFont(QStringLiteral("Sans Serif"), 11));
    WindowFixture f(StarterLibrary());
    const auto kinds = [&] {
        Form1Probe &form = f.form();
        return QList<QWidget *>{form.cmdCopy, form.LabTrick, form.LabCoords, form.Text1};
    };
    QList<double> searched;
    for (const QWidget *control : kinds())
        searched.append(control->font().pointSizeF());
    QVERIFY(QTest::qWaitForWindowExposed(&f.form().window));
    QCoreApplication::processEvents();

    const QString file =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/sparvel/sparvel.conf");
    QStringList keys;
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("fontsizes"));
        keys = settings.childKeys();
        keys.removeAll(QStringLiteral("environment"));
        QVERIFY(keys.size() >= 4);
        for (const QString &key : keys) {
            const double size = settings.value(key).toDouble();
            QVariant changed = size;
            if (change == QLatin1String("half a point less"))
                changed = size - 0.5;
            else if (change == QLatin1String("half a point more"))
                changed = size + 0.5;
            else if (change == QLatin1String("a quarter point more"))
                changed = size + 0.25;
            else if (change == QLatin1String("far too large"))
                changed = 40.0;
            else if (change == QLatin1String("tiny"))
                changed = 0.5;
            else if (change == QLatin1String("negative"))
                changed = -size;
            else if (change == QLatin1String("not a number"))
                changed = QStringLiteral("large");
            else if (change == QLatin1String("nan"))
                changed = QStringLiteral("nan");
            settings.setValue(key, changed);
        }
        if (change == QLatin1String("another environment"))
            settings.setValue(QStringLiteral("environment"),
                              QStringLiteral("1.0|6.0|xcb|windows|Arial"));
    }

    f.restart();
    Form1Probe &form = f.form();
    QVERIFY(!f.prompter.ended);
    // Before the first frame: a size below the search's at most, at which the kind's texts fit.
    for (int i = 0; i < kinds().size(); ++i) {
        const double size = kinds().at(i)->font().pointSizeF();
        QVERIFY2(size <= searched.at(i) && size >= SmallestPointSize,
                 qPrintable(kinds().at(i)->objectName()));
    }
    QVERIFY(LabelFits(form.LabTrick, form.LabTrick->font(), {form.LabTrick->text()}));
    QVERIFY(LabelFits(form.LabSolution, form.LabSolution->font(), {form.LabSolution->text()}));
    QVERIFY(
        LabelFits(form.LabListTricks, form.LabListTricks->font(), {form.LabListTricks->text()}));
    QVERIFY(LabelFits(form.LabCoords, form.LabCoords->font(), {form.LabCoords->text()}));
    QVERIFY(LineEditFits(form.Text1, form.Text1->font(), {form.Text1->text()}));
    for (QPushButton *button : {form.cmdCopy, form.cmdShowSolution, form.cmdResetMatches})
        QVERIFY(ButtonFits(button, button->font()));
    if (change != QLatin1String("half a point less")) {
        for (int i = 0; i < kinds().size(); ++i)
            QCOMPARE(kinds().at(i)->font().pointSizeF(), searched.at(i));
    }

    // After it: the search's fonts, on the screen and in the file.
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    for (int i = 0; i < kinds().size(); ++i)
        QTRY_COMPARE(kinds().at(i)->font().pointSizeF(), searched.at(i));
    QTRY_VERIFY([&] {
        QSettings settings(file, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("fontsizes"));
        for (const QString &key : keys) {
            bool ok = false;
            const double size = settings.value(key).toDouble(&ok);
            if (!ok || !std::isfinite(size) || size <= 0 || size > 11)
                return false;
        }
        return settings.value(QStringLiteral("environment")).toString()
               != QLatin1String("1.0|6.0|xcb|windows|Arial");
    }());
}

void TestDesktop::aDarkThemeLeavesEveryTextReadable_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("background");
    const int windowText = QPalette::WindowText, window = QPalette::Window;
    const int text = QPalette::Text, base = QPalette::Base;
    const int buttonText = QPalette::ButtonText, button = QPalette::Button;
    for (const char *label :
         {"LabListTricks", "LabTrick", "LabSolution", "LabCoords", "LabHelp", "LabFormat"})
        QTest::newRow(label) << label << windowText << window;
    for (const char *box : {"ListTricks", "Text1", "Text2"})
        QTest::newRow(box) << box << text << base;
    QTest::newRow("selected entry")
        << "ListTricks" << int(QPalette::HighlightedText) << int(QPalette::Highlight);
    for (const char *command : {"cmdCopy", "cmdShowSolution", "cmdResetMatches"})
        QTest::newRow(command) << command << buttonText << button;
    QTest::newRow("menu") << "MenuRow1" << windowText << window;
    QTest::newRow("menu item") << "MenuRow1" << buttonText << window;
}

// The window's backgrounds are fixed light colours; a dark theme's light text on them would be
// unreadable (white on yellow is 1.07:1).
void TestDesktop::aDarkThemeLeavesEveryTextReadable()
{
    QFETCH(QString, control);
    QFETCH(int, text);
    QFETCH(int, background);
    const DesktopPalette dark(DarkPalette());
    WindowFixture f;
    const QPalette palette = Control(f.form(), control)->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const double contrast = Contrast(palette.color(group, QPalette::ColorRole(text)),
                                         palette.color(group, QPalette::ColorRole(background)));
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
    }
}

void TestDesktop::aDarkThemeLeavesRenderedTextsReadable()
{
    const DesktopPalette dark(DarkPalette());
    WindowFixture f(StarterLibrary());
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    form.ListTricks->setCurrentRow(0);
    const QList<std::pair<QWidget *, QRect>> shown{
        {form.cmdCopy, ButtonContents(form.cmdCopy)},
        {form.LabTrick, form.LabTrick->rect()},
        {form.Text2->viewport(), form.Text2->viewport()->rect()},
        {form.Text1, form.Text1->rect().adjusted(3, 3, -3, -3)},
        {form.ListTricks->viewport(), form.ListTricks->entryRect(1).adjusted(3, 0, -3, 0)},
        {form.ListTricks->viewport(), form.ListTricks->entryRect(0).adjusted(3, 0, -3, 0)},
    };
    for (const auto &[widget, area] : shown) {
        const double contrast = RenderedContrast(widget, area);
        QVERIFY2(contrast >= 4.5,
                 qPrintable(QStringLiteral("%1: %2").arg(widget->accessibleName()).arg(contrast)));
    }
}

void TestDesktop::everyControlHasANameAndDescription_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("window") << "Form1"
                            << "Sparvel";
    QTest::newRow("board") << "surface"
                           << "Board";
    QTest::newRow("list") << "ListTricks"
                          << "Tricks";
    QTest::newRow("list heading") << "LabListTricks"
                                  << "Click a Trick";
    QTest::newRow("description") << "Text1"
                                 << "Description";
    QTest::newRow("instructions") << "Text2"
                                  << "Instructions";
    QTest::newRow("TRICK caption") << "LabTrick"
                                   << "TRICK";
    QTest::newRow("TRICK box") << "Shape1"
                               << "TRICK box";
    QTest::newRow("SOLUTION caption") << "LabSolution"
                                      << "SOLUTION";
    QTest::newRow("SOLUTION box") << "Shape2"
                                  << "SOLUTION box";
    QTest::newRow("copy") << "cmdCopy"
                          << "Copy Trick to Solution";
    QTest::newRow("show solution") << "cmdShowSolution"
                                   << "Show Solution";
    QTest::newRow("reset") << "cmdResetMatches"
                           << "Reset";
    QTest::newRow("read-out") << "LabCoords"
                              << "LabCoordsa";
    QTest::newRow("help") << "LabHelp"
                          << "Help";
    QTest::newRow("format") << "LabFormat"
                            << "Library file format";
    QTest::newRow("menu") << "MenuRow1"
                          << "Menu";
    QTest::newRow("match") << "Image2(5)"
                           << "Match pointing north, on the pile";
    QTest::newRow("template") << "Image1(3)"
                              << "Template of a match pointing east-north-east";
}

void TestDesktop::everyControlHasANameAndDescription()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    WindowFixture f;
    QAccessibleInterface *accessible = AccessibleOf(f.form(), control);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QVERIFY(accessible->text(QAccessible::Description).size() > 10);
}

void TestDesktop::everyMenuItemHasANameAndDescription()
{
    WindowFixture f;
    QStringList names;
    for (QMenuBar *row : {f.form().MenuRow1, f.form().MenuRow2}) {
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(row);
        QVERIFY(bar);
        for (int i = 0; i < bar->childCount(); ++i) {
            QAccessibleInterface *item = bar->child(i);
            names.append(item->text(QAccessible::Name));
            QVERIFY2(!item->text(QAccessible::Description).isEmpty(), qPrintable(names.last()));
        }
    }
    QCOMPARE(names,
             QStringList({"Add & Save New Trick", "Delete Trick & Resave", "Help", "Format"}));
}

// A screen-reader user learns what a sighted one sees: which way each match points and whether it
// lies in a box, on the pile or elsewhere, as it is now.
void TestDesktop::aMatchTellsItsDirectionAndWhereItLies()
{
    WindowFixture f("*Arrow\r\n+Move one match\r\n 2 \r\n 40 , 20 , 0 \r\n 40 , 46 , 4 \r\n 1 \r\n "
                    "40 , 20 , 8 \r\n");
    Form1Probe &form = f.form();
    form.ListTricks->setCurrentRow(0);
    const auto name = [&](int i) { return AccessibleOf(form.Image2[i])->text(QAccessible::Name); };
    const auto description = [&](int i) {
        return AccessibleOf(form.Image2[i])->text(QAccessible::Description);
    };
    QCOMPARE(name(1), QStringLiteral("Match pointing north, in the TRICK box"));
    QCOMPARE(name(2), QStringLiteral("Match pointing east, in the TRICK box"));
    QVERIFY2(description(1).startsWith(QStringLiteral("Match 1 of 64, 40 across and 20 down")),
             qPrintable(description(1)));
    QCOMPARE(name(3), QStringLiteral("Match pointing north, on the pile"));

    SpriteClick(form.Image2[1], Qt::RightButton);
    QCOMPARE(name(1), QStringLiteral("Match pointing north-north-east, in the TRICK box"));
    SpriteClick(form.Image2[1], Qt::RightButton, Qt::ShiftModifier);
    SpriteClick(form.Image2[1], Qt::RightButton, Qt::ShiftModifier);
    QCOMPARE(name(1), QStringLiteral("Match pointing north-north-west, in the TRICK box"));

    form.cmdShowSolution->click();
    QCOMPARE(name(3), QStringLiteral("Match pointing south, in the SOLUTION box"));
    f.putSprite(3, 5, 300);
    QCOMPARE(name(3), QStringLiteral("Match pointing south, outside the boxes"));
    form.cmdResetMatches->click();
    QCOMPARE(name(3), QStringLiteral("Match pointing north, on the pile"));
}

// The sprites are no widgets: a screen reader finds the 64 matches, then the 16 templates, as the
// children of the layer that draws them, each where it is shown, and turns a match by its actions.
void TestDesktop::everyMatchAndTemplateIsAChildOfTheMatchesLayer()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QAccessibleInterface *layer = QAccessible::queryAccessibleInterface(form.layer);
    QVERIFY(layer);
    QCOMPARE(layer->text(QAccessible::Name), QStringLiteral("Matches"));
    QCOMPARE(layer->parent()->object(), form.surface);
    QCOMPARE(layer->childCount(), 80);
    for (int i = 0; i < 80; ++i) {
        QAccessibleInterface *child = layer->child(i);
        const ImageSprite *sprite = i < 64 ? form.Image2[i] : form.Image1[i - 64];
        const QByteArray what = QByteArray::number(i);
        QVERIFY2(child && child->isValid(), what);
        QCOMPARE(child, AccessibleOf(sprite));
        QCOMPARE(layer->indexOfChild(child), i);
        QCOMPARE(child->parent(), layer);
        QCOMPARE(child->role(), QAccessible::Graphic);
        QCOMPARE(child->state().invisible, i >= 64);
        QVERIFY2(child->text(QAccessible::Name)
                     .startsWith(i < 64 ? QStringLiteral("Match pointing")
                                        : QStringLiteral("Template of a match")),
                 what);
        QCOMPARE(child->rect(), QRect(form.surface->mapToGlobal(sprite->pos()), sprite->size()));
        QCOMPARE(child->actionInterface()->actionNames().size(), i < 64 ? 2 : 0);
    }
    // Where sprite 1 crosses its partner, the reader finds sprite 1, as a click there does.
    QCOMPARE(layer->childAt(form.surface->mapToGlobal(QPoint(177, 78)).x(),
                            form.surface->mapToGlobal(QPoint(177, 78)).y()),
             layer->child(1));
    layer->child(5)->actionInterface()->doAction(QStringLiteral("turn clockwise"));
    QCOMPARE(form.Image2[5]->tag, QStringLiteral("1"));
    layer->child(5)->actionInterface()->doAction(QStringLiteral("turn anticlockwise"));
    layer->child(5)->actionInterface()->doAction(QStringLiteral("turn anticlockwise"));
    QCOMPARE(form.Image2[5]->tag, QStringLiteral("15"));
    layer->child(64 + 5)->actionInterface()->doAction(QStringLiteral("turn clockwise"));
    QCOMPARE(form.Image2[5]->tag, QStringLiteral("15"));
}

void TestDesktop::returnAndEnterPressTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

void TestDesktop::returnAndEnterPressTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WindowFixture f;
    Form1Probe &form = f.form();
    for (QPushButton *button : {form.cmdCopy, form.cmdShowSolution, form.cmdResetMatches}) {
        QSignalSpy clicks(button, &QPushButton::clicked);
        button->setFocus();
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicks.size(), 1);
    }
    // Copy with an empty TRICK box says so: the press ran the command.
    QCOMPARE(f.prompter.notices(), QStringList{QStringLiteral("No Trick matches")});
}

// Tab brings the focus to the list before any entry is current; the list frames itself in the
// selection colour while it has the focus.
void TestDesktop::theListShowsItHasTheFocus()
{
    WindowFixture f(StarterLibrary());
    Form1Probe &form = f.form();
    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QWidget *viewport = form.ListTricks->viewport();
    const QImage before = viewport->grab().toImage();
    form.Text2->setFocus();
    QTest::keyClick(form.Text2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.ListTricks);
    QCOMPARE(form.ListTricks->currentRow(), -1);
    const QImage focused = viewport->grab().toImage();
    const QColor highlight = form.ListTricks->palette().color(QPalette::Highlight);
    QCOMPARE(focused.pixelColor(0, focused.height() / 2), highlight);
    QCOMPARE(focused.pixelColor(focused.width() - 1, focused.height() - 1), highlight);
    QVERIFY(before.pixelColor(0, before.height() / 2) != highlight);
    QTest::keyClick(form.ListTricks, Qt::Key_Tab);
    QCOMPARE(viewport->grab().toImage(), before);
}

// Where no window manager hands the focus back, the window takes it back itself.
void TestDesktop::theWindowHasTheFocusAgainAfterAMessageBox()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.cmdShowSolution->setFocus();
    MessageBoxPrompter prompter(&form.window);
    bool answered = false;
    QTimer::singleShot(0, &form.window, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box) {
            answered = true;
            box->accept();
        }
    });
    prompter.notify(QStringLiteral("A notice"));
    QCoreApplication::processEvents();
    QVERIFY(answered);
    QCOMPARE(QApplication::activeWindow(), &form.window);
    QCOMPARE(QApplication::focusWidget(), form.cmdShowSolution);
}

void TestDesktop::homeAndEndReachTheEndsWithNoEntryCurrent_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    QTest::newRow("End: the last trick, which a delete would then remove") << int(Qt::Key_End) << 2;
    QTest::newRow("Home: the first") << int(Qt::Key_Home) << 0;
}

void TestDesktop::homeAndEndReachTheEndsWithNoEntryCurrent()
{
    QFETCH(int, key);
    QFETCH(int, row);
    WindowFixture f(
        "*One\r\n 1 \r\n 1 , 1 , 0 \r\n 1 \r\n 1 , 1 , 0 \r\n*Two\r\n 1 \r\n 2 , 2 , 0 \r\n 1 \r\n"
        " 2 , 2 , 0 \r\n*Three\r\n 1 \r\n 3 , 3 , 0 \r\n 1 \r\n 3 , 3 , 0 \r\n");
    Form1Probe &form = f.form();
    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.Text2->setFocus();
    Press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.ListTricks);
    QCOMPARE(form.ListTricks->currentRow(), -1);
    Press(Qt::Key(key));
    QCOMPARE(form.ListTricks->selectedRow(), row);
    QCOMPARE(form.TrickNum, row + 1);
}

// A player starts a trick afresh by clicking it again.
void TestDesktop::aClickOnTheSelectedTrickLoadsItAgain()
{
    WindowFixture f("*Arrow\r\n+Move one match\r\n 2 \r\n 40 , 20 , 0 \r\n 40 , 46 , 4 \r\n 1 \r\n "
                    "40 , 20 , 8 \r\n");
    Form1Probe &form = f.form();
    const QPoint entry = form.ListTricks->entryRect(0).center();
    QTest::mouseClick(form.ListTricks->viewport(), Qt::LeftButton, {}, entry);
    QCOMPARE(form.Image2[1]->left(), 190.0f);
    f.putSprite(1, 10, 10);
    QTest::mouseClick(form.ListTricks->viewport(), Qt::LeftButton, {}, entry);
    QCOMPARE(form.Image2[1]->left(), 190.0f);
    QCOMPARE(form.Image2[1]->top(), 160.0f);
}

// Scrolling moves the painted pixels; the focus frame must not be carried along with them.
void TestDesktop::aScrolledFocusedListPaintsAsAFreshPaint()
{
    WindowFixture f(StarterLibrary());
    Form1Probe &form = f.form();
    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.ListTricks->setFocus();
    form.ListTricks->setCurrentRow(0);
    QCoreApplication::processEvents();
    for (int i = 0; i < 30; ++i)
        Press(Qt::Key_Down);
    QTest::qWait(50);
    QWidget *viewport = form.ListTricks->viewport();
    const QPoint corner = viewport->mapTo(&form.window, QPoint(0, 0));
    const QImage onScreen = form.window.screen()
                                ->grabWindow(form.window.winId(), corner.x(), corner.y(),
                                             viewport->width(), viewport->height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (onScreen.size() != fresh.size())
        QSKIP("this platform gives no picture of the window's backing store");
    QCOMPARE(onScreen, fresh);
}

void TestDesktop::theKeyboardAloneSolvesATrickAndAddsOne()
{
    WindowFixture f(
        "*Shift\r\n+Move the match right\r\n 1 \r\n 40 , 20 , 0 \r\n 1 \r\n 50 , 20 , 0 \r\n");
    Form1Probe &form = f.form();
    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QCOMPARE(QApplication::focusWidget(), form.cmdResetMatches);
    // To the list and its first trick, then past "Copy Trick to Solution" to the board.
    Press(Qt::Key_Tab, Qt::NoModifier, 4);
    Press(Qt::Key_Down);
    QCOMPARE(form.TrickNum, 1);
    Press(Qt::Key_Tab, Qt::NoModifier, 2);
    QCOMPARE(QApplication::focusWidget(), form.surface);
    // The trick's match lies left of the TRICK box's middle; ten steps right solve the trick.
    Press(Qt::Key_Left);
    Press(Qt::Key_Space);
    Press(Qt::Key_Right, Qt::NoModifier, 10);
    Press(Qt::Key_Space);
    QCOMPARE(form.CaptureMatchesInBox(form.Shape1, form.CountMatchesInBox(form.Shape1)),
             form.SolMatches);
    // A turn and its way back, as right clicks make them.
    Press(Qt::Key_R);
    QCOMPARE(form.Image2[1]->tag, QStringLiteral("1"));
    Press(Qt::Key_R, Qt::ShiftModifier);
    QCOMPARE(form.Image2[1]->tag, QStringLiteral("0"));
    // Escape puts a match that was picked up back.
    Press(Qt::Key_Space);
    Press(Qt::Key_Down, Qt::ShiftModifier, 3);
    Press(Qt::Key_Escape);
    QCOMPARE(form.Image2[1]->top(), 160.0f);

    // A new trick: one match from the pile into each box, a description and instructions, then
    // Alt+A. Tab goes round to "Reset", which Space presses, and on round to the board.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Space);
    Press(Qt::Key_Tab, Qt::NoModifier, 6);
    QCOMPARE(QApplication::focusWidget(), form.surface);
    Press(Qt::Key_Up);
    Press(Qt::Key_Space);
    Press(Qt::Key_Down, Qt::ShiftModifier, 8);
    Press(Qt::Key_Space);
    QCOMPARE(form.CountMatchesInBox(form.Shape1), 1);
    Press(Qt::Key_Up);
    Press(Qt::Key_Space);
    Press(Qt::Key_Down, Qt::ShiftModifier, 21);
    Press(Qt::Key_Space);
    QCOMPARE(form.CountMatchesInBox(form.Shape2), 1);
    Press(Qt::Key_Tab, Qt::NoModifier, 3);
    QCOMPARE(QApplication::focusWidget(), form.Text1);
    Press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Built"));
    Press(Qt::Key_Tab);
    Press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Move it"));
    Press(Qt::Key_A, Qt::AltModifier);
    QVERIFY(f.prompter.notices().isEmpty());
    QCOMPARE(form.ListTricks->count(), 2);
    QVERIFY(f.libraryBytes().contains("*Built\r\n+Move it\r\n+ \r\n 1 \r\n"));
}

// The ring is drawn just outside the chosen match, in front of every match, behind a shown panel,
// and it follows the match however it moves; it goes when the board loses the focus.
void TestDesktop::theFocusRingFramesTheChosenMatchBehindThePanels()
{
    WindowFixture f;
    Form1Probe &form = f.form();
    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.surface->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Up);
    const auto chosen = [&]() -> const ImageSprite * {
        for (const ImageSprite *sprite : form.Image2) {
            if (form.window.SpriteChosen(sprite))
                return sprite;
        }
        return nullptr;
    };
    QVERIFY(chosen());
    const int index = chosen()->index();
    const QColor ring = form.window.palette().color(QPalette::Highlight);
    const auto shownAt = [&](QPoint p) {
        return form.surface->grab(QRect(p, QSize(1, 1))).toImage().pixelColor(0, 0);
    };
    // Whether every side of the ring's place shows `colour` (at a point of the surface).
    const auto framedBy = [&](const std::function<QColor(QPoint)> &colour) {
        const QRect match = form.Image2[index]->geometry();
        for (const QPoint p : {QPoint(match.left() - 1, match.center().y()),
                               QPoint(match.right() + 2, match.center().y()),
                               QPoint(match.center().x(), match.top() - 2),
                               QPoint(match.center().x(), match.bottom() + 1)}) {
            if (shownAt(p) != colour(p))
                return false;
        }
        return true;
    };
    const auto framed = [&](const QColor &colour) {
        return framedBy([&](QPoint) { return colour; });
    };
    QVERIFY(framed(ring));
    // Carried off the pile by the keyboard, and then by the mouse into the SOLUTION box.
    Press(Qt::Key_Space);
    Press(Qt::Key_Down, Qt::ShiftModifier, 4);
    Press(Qt::Key_Space);
    QVERIFY(framed(ring));
    f.putSprite(index, 250, 300);
    QVERIFY(framed(ring));
    form.HelpMatch->trigger();
    f.putSprite(index, 200, 200);
    const QImage panel = form.LabHelp->grab().toImage();
    QVERIFY(framedBy([&](QPoint p) { return panel.pixelColor(p - form.LabHelp->pos()); }));
    form.HelpMatch->trigger();
    QVERIFY(framed(ring));
    form.cmdResetMatches->setFocus();
    QVERIFY(!framed(ring));
    QCOMPARE(chosen(), nullptr);
}

QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"
