// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPlainTextEdit;

// Puts text into a box that wraps its lines at the box's width. A box breaks a line at a word
// boundary where it can and anywhere in a word that is wider than the box; but it looks for the
// boundary from each line's start to the word's end, so a word of a million characters takes
// minutes. Text holding a word longer than any line can show is wrapped anywhere instead, which
// breaks that word the same way and takes milliseconds.
void SetWrappedText(QPlainTextEdit *box, const QString &text);
