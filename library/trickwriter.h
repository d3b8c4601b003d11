// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"
#include "library/trickformat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>

#include <optional>
#include <utility>

namespace sparvel {

// The two instruction texts stored for the instructions typed (lines separated by CR LF): the
// first line and the second; an absent or empty second line is stored as the placeholder " ".
std::pair<QString, QString> InstructionLines(const QString &instructions);

// The bytes of one trick as the program appends it: the description line, the two instruction
// lines, then the counts and placements, every line ending with CR LF. The texts must be
// StorableText.
QByteArray TrickRecord(const QString &description, const QString &instructions,
                       const QVector<Placement> &trick, const QVector<Placement> &solution);

// True when every character of the text can be stored in the file as it is.
bool StorableText(const QString &text);

// The file without trick number trickNumber (1-based): every other line written back exactly as
// read, each followed by CR LF. Nothing when the file holds fewer tricks than that.
std::optional<QByteArray> WithoutTrick(QByteArrayView bytes, int trickNumber);

// The same for a trick's extent as TrickExtent gives it, which lies within `bytes`.
QByteArray WithoutExtent(QByteArrayView bytes, QByteArrayView extent);

// Appending to a file whose last line has no line end would glue the next line onto it; this is
// the CR LF to write first in that case (empty otherwise).
QByteArrayView LineEndBeforeAppending(QByteArrayView bytes);

} // namespace sparvel
