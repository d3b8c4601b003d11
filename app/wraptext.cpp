// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/wraptext.h"

#include <QPlainTextEdit>
#include <QTextOption>

namespace {

// Longer than a line of any box shows, and short enough that looking for its end from each line
// costs nothing worth noticing.
constexpr qsizetype LongWord = 1000;

bool HoldsLongWord(const QString &text)
{
    qsizetype run = 0;
    for (const QChar ch : text) {
        run = ch.isSpace() ? 0 : run + 1;
        if (run > LongWord)
            return true;
    }
    return false;
}

} // namespace

void SetWrappedText(QPlainTextEdit *box, const QString &text)
{
    box->setWordWrapMode(HoldsLongWord(text) ? QTextOption::WrapAnywhere
                                             : QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setPlainText(text);
}
