#include "app/listbox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringListModel>
#include <QStyledItemDelegate>

namespace {

// The style lays out an entry's whole text to measure it and to elide it, on every paint: for a
// description of megabytes, seconds each time. An entry a few hundred pixels wide never shows
// this many characters, so the rest is left out before the style sees the text.
constexpr qsizetype MaxShownCharacters = 256;

class ShortTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.size() > MaxShownCharacters)
            option->text.truncate(MaxShownCharacters);
    }
};

} // namespace

ListBox::ListBox(QWidget *parent) : QListView(parent), entries(new QStringListModel(this))
{
    setModel(entries);
    setItemDelegate(new ShortTextDelegate(this));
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
    const QSignalBlocker quiet(selectionModel());
    entries->setStringList(texts);
    selectionModel()->clear();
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
    painter.setPen(QPen(palette().color(QPalette::Highlight), FrameWidth, Qt::SolidLine, Qt::SquareCap,
                        Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(viewport()->rect()).adjusted(FrameWidth / 2.0, FrameWidth / 2.0,
                                                         -FrameWidth / 2.0, -FrameWidth / 2.0));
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
