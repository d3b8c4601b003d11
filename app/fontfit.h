// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The layout's rooms are fixed pixels, while the desktop's font may be larger than the one they
// were drawn for. The window gives each kind of control one font: the desktop's font at the
// largest size, in half points, at which every text of that kind fits its room, never larger than
// the desktop's own size. Bigger text as a whole comes from the desktop's scale factor, which
// scales the rooms with it.

// The smallest size the window gives a text, in points.
inline constexpr double SmallestPointSize = 5.0;

// The font's size in points, also for a font whose size is given in pixels.
double PointSizeOf(const QFont &font, const QWidget *widget);

// `desktop` at the largest size at which `fits` holds, stepping in half points from its own size
// down to `smallest`; at `smallest` where no size fits.
QFont FittedFont(const QFont &desktop, const QWidget *widget,
                 const std::function<bool(const QFont &)> &fits,
                 double smallest = SmallestPointSize);

// The font FittedFont gives, where `known` points is the size it finds: a size found at an earlier
// start, which may since have gone stale or been written by anyone. Only a size FittedFont can
// give is taken, and only where it fits (or is `smallest`, where nothing may fit): one measure,
// after which no text is cut. With `noLarger`, the next size FittedFont would try above it must
// not fit either (or `known` is the desktop's own size), and the font is the search's. None for
// any other number.
enum class SizeCheck { Fits, FitsAndNoLarger };
std::optional<QFont> CheckedFittedFont(double known, const QFont &desktop, const QWidget *widget,
                                       const std::function<bool(const QFont &)> &fits,
                                       double smallest, SizeCheck check);

// Whether the control shows each of these texts whole in this font, measured with the control's
// own style within its contents rectangle. A label's text may hold line breaks and wraps where
// the label wraps; of a single line, it is its letters that must lie inside the label (a caption
// in capitals needs no room below its line for descenders).
bool LabelFits(const QLabel *label, const QFont &font, const QStringList &texts);
bool ButtonFits(const QPushButton *button, const QFont &font);
bool LineEditFits(const QLineEdit *edit, const QFont &font, const QStringList &texts);

// Whether the control shows, in this font, one line of text `advance` pixels wide: a list entry,
// the text of a line edit, or `lines` lines one below the other in a plain text box, each
// unwrapped.
bool ListEntryHolds(const QListView *list, const QFont &font, double advance);
bool LineEditHolds(const QLineEdit *edit, const QFont &font, double advance);
bool PlainTextHolds(const QPlainTextEdit *edit, const QFont &font, double advance, int lines);

// The rooms of a trick's texts are fitted to texts of a length rather than to the texts of any
// one library, so that the window looks the same whichever library it shows: the list and the
// description hold a description of DescriptionRoom characters, the instructions two lines of
// InstructionRoom characters, every character as wide as the font's average.
inline constexpr int DescriptionRoom = 18;
inline constexpr int InstructionRoom = 28;

// The width of a line of `characters` characters, each as wide as the font's average character.
double AverageLineWidth(const QFont &font, const QWidget *widget, int characters);

// Sets a label's caption: CR LF breaks a line, "&&" shows as one "&".
void SetCaption(QLabel *label, const QString &caption);
