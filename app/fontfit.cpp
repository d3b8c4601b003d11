// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fontfit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

#include <cmath>

double PointSizeOf(const QFont &font, const QWidget *widget)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() * 72.0 / widget->logicalDpiY();
}

namespace {

QFont Sized(const QFont &desktop, double points)
{
    QFont font = desktop;
    font.setPointSizeF(points);
    return font;
}

// Candidate i is smallest + i / 2 points, for i from 0 to this, all of them below the desktop's
// size `top`.
int LargestCandidate(double top, double smallest)
{
    return int(std::ceil((top - smallest) * 2)) - 1;
}

} // namespace

QFont FittedFont(const QFont &desktop, const QWidget *widget,
                 const std::function<bool(const QFont &)> &fits, double smallest)
{
    const double top = PointSizeOf(desktop, widget);
    const QFont font = Sized(desktop, top);
    if (fits(font) || top <= smallest)
        return font;
    // A larger size never fits where a smaller one does not, so the largest fitting candidate is
    // found by halving. The largest candidate comes first: a text that overflows at the desktop's
    // size mostly fits half a point below it.
    int low = 0;
    int high = LargestCandidate(top, smallest);
    const auto sized = [&](int i) { return Sized(desktop, smallest + i / 2.0); };
    if (high <= 0 || fits(sized(high)))
        return sized(qMax(0, high));
    --high;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (fits(sized(mid)))
            low = mid;
        else
            high = mid - 1;
    }
    return sized(low);
}

std::optional<QFont> CheckedFittedFont(double known, const QFont &desktop, const QWidget *widget,
                                       const std::function<bool(const QFont &)> &fits,
                                       double smallest, SizeCheck check)
{
    if (!std::isfinite(known))
        return std::nullopt;
    const double top = PointSizeOf(desktop, widget);
    if (known == top) {
        if (top <= smallest || fits(Sized(desktop, top)))
            return Sized(desktop, top);
        return std::nullopt;
    }
    // Below the desktop's size only the candidates are found, and only where the desktop's size
    // does not fit; the next size up is the next candidate, or the desktop's size above the last.
    const int high = LargestCandidate(top, smallest);
    const double steps = (known - smallest) * 2;
    if (top <= smallest || !(steps >= 0 && steps <= high) || steps != std::floor(steps))
        return std::nullopt;
    const int i = int(steps);
    const QFont font = Sized(desktop, smallest + i / 2.0);
    if (font.pointSizeF() != known || (i > 0 && !fits(font)))
        return std::nullopt;
    if (check == SizeCheck::FitsAndNoLarger
        && fits(i < high ? Sized(desktop, smallest + (i + 1) / 2.0) : Sized(desktop, top)))
        return std::nullopt;
    return font;
}

bool LabelFits(const QLabel *label, const QFont &font, const QStringList &texts)
{
    const int margin = label->margin();
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const QFontMetrics metrics(font, label);
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    for (const QString &text : texts) {
        if (!label->wordWrap() && !text.contains(QLatin1Char('\n'))) {
            // One line, drawn from the label's top: its letters must lie inside, also where the
            // line's room for descenders or accents reaches past a caption's low edge. The ink
            // is measured glyph by glyph, which costs far more than the line's advance.
            if (metrics.horizontalAdvance(text) > room.width())
                return false;
            const QRect ink = metrics.tightBoundingRect(text);
            const int top = metrics.ascent() + ink.top();
            const int bottom = metrics.ascent() + ink.top() + ink.height();
            if (top < 0 || bottom > room.height() || ink.left() < 0
                || ink.left() + ink.width() > room.width())
                return false;
            continue;
        }
        const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000), flags, text);
        if (needed.width() > room.width() || needed.height() > room.height())
            return false;
    }
    return true;
}

bool ButtonFits(const QPushButton *button, const QFont &font)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.rect = button->rect();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QSize needed = QFontMetrics(font, button).size(Qt::TextShowMnemonic, button->text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

namespace {

QRect LineEditRoom(const QLineEdit *edit)
{
    // A line edit keeps 2 pixels on either side of its text and 1 above and below it.
    constexpr int Across = 2, Down = 1;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return edit->style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
        .marginsRemoved(edit->textMargins())
        .adjusted(Across, Down, -Across, -Down);
}

// The list's inside, less the scroll bar that a long list shows.
int ListRoom(const QListView *list)
{
    const bool bar = list->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    return list->contentsRect().width()
           - (bar ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) : 0);
}

QStyleOptionViewItem EntryOption(const QListView *list, const QFont &font)
{
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = font;
    option.fontMetrics = QFontMetrics(font, list);
    option.features = QStyleOptionViewItem::HasDisplay;
    return option;
}

} // namespace

bool LineEditFits(const QLineEdit *edit, const QFont &font, const QStringList &texts)
{
    const QRect room = LineEditRoom(edit);
    const QFontMetrics metrics(font, edit);
    if (metrics.height() > room.height())
        return false;
    for (const QString &text : texts) {
        if (metrics.horizontalAdvance(text) > room.width())
            return false;
    }
    return true;
}

bool ListEntryHolds(const QListView *list, const QFont &font, double advance)
{
    // The style's size for an entry is its text's width plus the entry's margins.
    QStyleOptionViewItem option = EntryOption(list, font);
    option.text = QString();
    const int margins =
        list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list).width();
    return margins + advance <= ListRoom(list);
}

bool LineEditHolds(const QLineEdit *edit, const QFont &font, double advance)
{
    const QRect room = LineEditRoom(edit);
    return QFontMetrics(font, edit).height() <= room.height() && advance <= room.width();
}

bool PlainTextHolds(const QPlainTextEdit *edit, const QFont &font, double advance, int lines)
{
    const QRect room = edit->contentsRect();
    const double margin = edit->document()->documentMargin();
    QTextLayout layout(QStringLiteral("x"), font, edit->viewport());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(room.width());
    layout.endLayout();
    return advance <= room.width() - 2 * margin && margin + lines * line.height() <= room.height();
}

double AverageLineWidth(const QFont &font, const QWidget *widget, int characters)
{
    return QFontMetricsF(font, widget).averageCharWidth() * characters;
}

void SetCaption(QLabel *label, const QString &caption)
{
    QString shown = caption;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    label->setText(shown);
}
