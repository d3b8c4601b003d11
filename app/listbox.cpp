// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/listbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The style lays out an entry's whole text to measure it and to elide it, on every paint: for a
// description of megabytes, seconds each time. An entry a few hundred pixels wide never shows
// this many characters, so the rest is left out before the style sees the text.
constexpr qsizetype MaxShownCharacters = 256;

// A check mark drawn in the square `box`, in the colour of the text, so that it shows on the
// selection's colour as the text does.
void DrawCheckMark(QPainter *painter, const QRectF &box, const QColor &colour)
{
    const qreal side = std::min(box.width(), box.height());
    const QPointF corner = box.center() - QPointF(side / 2, side / 2);
    const auto at = [&](qreal x, qreal y) { return corner + QPointF(x * side, y * side); };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, std::max<qreal>(1.5, side * 0.17), Qt::SolidLine, Qt::RoundCap,
                         Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    const QPointF stroke[] = {at(0.12, 0.55), at(0.4, 0.82), at(0.9, 0.16)};
    painter->drawPolyline(stroke, 3);
    painter->restore();
}

class EntryDelegate : public QStyledItemDelegate {
public:
    explicit EntryDelegate(ListBox *owner) : QStyledItemDelegate(owner), list(owner) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!list->isMarked(index.row()))
            return;
        // The mark stands where the style puts an entry's icon.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        const QRect box =
            style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, option.widget);
        const QPalette::ColorGroup group =
            !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (item.state & QStyle::State_Active) ? QPalette::Active
                                                  : QPalette::Inactive;
        const QPalette::ColorRole role =
            (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        DrawCheckMark(painter, box, item.palette.color(group, role));
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.size() > MaxShownCharacters)
            option->text.truncate(MaxShownCharacters);
        // The room for a mark is an icon's room, a square as high as the text's ascent.
        if (list->hasMarkRoom()) {
            const int side = option->fontMetrics.ascent();
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationSize = QSize(side, side);
        }
    }

private:
    const ListBox *list;
};

} // namespace

// The entries' texts and which rows are marked; for a screen reader "solved" is the description
// of a marked entry.
class ListBoxModel : public QStringListModel {
public:
    using QStringListModel::QStringListModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::AccessibleDescriptionRole)
            return marks.contains(index.row()) ? QVariant(QStringLiteral("solved")) : QVariant();
        return QStringListModel::data(index, role);
    }

    QSet<int> marks;
};

ListBox::ListBox(QWidget *parent) : QListView(parent), entries(new ListBoxModel(this))
{
    setModel(entries);
    setItemDelegate(new EntryDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const int row = selectedRow();
        if (row >= 0)
            emit entrySelected(row);
    });
}

void ListBox::setEntries(const QStringList &texts)
{
    {
        const QSignalBlocker quiet(selectionModel());
        entries->marks.clear();
        entries->setStringList(texts);
        selectionModel()->clear();
    }
    // Laid out now rather than by the next paint, where showing the scroll bar that a long list
    // needs would mark the window for a second pass of painting.
    doItemsLayout();
    emit entriesReplaced();
}

int ListBox::count() const
{
    return entries->rowCount();
}

QString ListBox::text(int row) const
{
    return entries->index(row).data().toString();
}

int ListBox::selectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

int ListBox::currentRow() const
{
    return currentIndex().row();
}

void ListBox::setCurrentRow(int row)
{
    if (row < 0) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(entries->index(row), QItemSelectionModel::ClearAndSelect);
}

QRect ListBox::entryRect(int row) const
{
    return visualRect(entries->index(row));
}

void ListBox::setMarked(int row, bool marked)
{
    if (row < 0 || row >= count() || entries->marks.contains(row) == marked)
        return;
    if (marked)
        entries->marks.insert(row);
    else
        entries->marks.remove(row);
    update(entries->index(row));
}

bool ListBox::isMarked(int row) const
{
    return entries->marks.contains(row);
}

void ListBox::setMarkRoom(bool room)
{
    markRoom = room;
    viewport()->update();
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex &index,
                                                              const QEvent *event) const
{
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect;
    return command;
}

void ListBox::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    if (selectedRow() < 0)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    viewport()->update();
}

void ListBox::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

void ListBox::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!hasFocus())
        return;
    // Two pixels wide, inside the entries' text margins, so no entry's text is covered.
    constexpr int FrameWidth = 2;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), FrameWidth, Qt::SolidLine,
                        Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(
        QRectF(viewport()->rect())
            .adjusted(FrameWidth / 2.0, FrameWidth / 2.0, -FrameWidth / 2.0, -FrameWidth / 2.0));
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    // With no current entry the view would take End to the first entry.
    const bool home = event->key() == Qt::Key_Home, end = event->key() == Qt::Key_End;
    if ((home || end) && event->modifiers() == Qt::NoModifier && count() > 0) {
        setCurrentRow(home ? 0 : count() - 1);
        scrollTo(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    const int before = selectedRow();
    QListView::mousePressEvent(event);
    // A press on another entry changes the selection, which reports itself.
    if (event->button() == Qt::LeftButton && before >= 0 && selectedRow() == before
        && indexAt(event->position().toPoint()).row() == before)
        emit entrySelected(before);
}

void ListBox::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // Scrolling moves the painted pixels along, the focus frame round the inside with them: the
    // frame is painted afresh where it belongs.
    if (hasFocus())
        viewport()->update();
}
