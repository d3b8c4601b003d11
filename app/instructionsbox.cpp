#include "app/instructionsbox.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The lines the box shows at once.
constexpr int ShownLines = 2;

} // namespace

InstructionsBox::InstructionsBox(QWidget *parent) : QPlainTextEdit(parent)
{
    // Once the box has finished scrolling to its cursor.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &InstructionsBox::keepFirstLine,
            Qt::QueuedConnection);
}

bool InstructionsBox::fitsTheBox() const
{
    int lines = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const bool emptyLast = !block.next().isValid() && block.text().isEmpty();
        if (emptyLast)
            break;
        lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
        if (lines > ShownLines)
            return false;
    }
    return true;
}

void InstructionsBox::keepFirstLine()
{
    if (verticalScrollBar()->value() != 0 && fitsTheBox())
        verticalScrollBar()->setValue(0);
}
