#pragma once

#include <QString>

class QLabel;

// Gives the label a font small enough that `widest` fits its width (or, for a label that wraps,
// its whole text fits its height), never larger than the font it has.
void FitFont(QLabel *label, const QString &widest);

// Sets a label's caption: CR LF breaks a line, "&&" shows as one "&".
void SetCaption(QLabel *label, const QString &caption);
