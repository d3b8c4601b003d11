// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The program's settings, kept in "sparvel/sparvel.conf" under the user's config folder
// ($XDG_CONFIG_HOME, ~/.config).

// The zoom the user chose with Ctrl+Plus and Ctrl+Minus. None while the user has made no choice
// or has gone back to the desktop's with Ctrl+0.
std::optional<double> RememberedZoom();
void RememberZoom(std::optional<double> zoom);

// The font sizes the window fitted to its rooms at earlier starts (app/fontfit.h), each under a
// key that names what it was fitted for, kept for one `environment` (the program, the toolkit,
// the style, the desktop's font) at a time: sizes kept for another are dropped when these are
// written. A size read here is a hint that the window measures before it takes it.
QHash<QString, double> RememberedFontSizes(const QString &environment);
void RememberFontSizes(const QString &environment, const QHash<QString, double> &sizes);

// The tricks the user has solved with the coach (sparvel --coach): each one's key
// (SolvedTrickKey, app/coach.h) and the start of its description (SolvedNoteLength characters at
// most), by which the list finds the entries that may be one of them without working out the key
// of every entry.
inline constexpr qsizetype SolvedNoteLength = 200;
QHash<QString, QString> SolvedTricks();
void RememberSolvedTrick(const QString &key, const QString &description);
