// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"
#include "proof/glyphs.h"

#include <QString>
#include <QVector>

#include <optional>

namespace sparvel {

// The height of a row of glyphs: a digit's, from its top stroke's box to its bottom one's.
inline constexpr int RowHeight = 58;

// How wide the row of `text` is laid out: its glyphs' rooms and GlyphGap between them; -1 when
// the text holds a symbol the family does not have.
int RowWidth(QStringView text, GlyphFamily family);

// The placements of `text` (symbols of the family, no spaces) laid out left to right with
// GlyphGap between the glyphs' rooms, the row centred in a box of `width` x `height` and clear
// of the BoxBorderWidth border the window draws inside it: the rooms centred, or where that puts
// a match on the border, the matches. Nothing when the text holds a symbol the family does not
// have, or when its matches are wider than the box inside its border (four digits and two signs
// are, unless the first digit is a 1).
std::optional<QVector<Placement>> LayoutEquation(const QString &text, GlyphFamily family,
                                                 int width = int(TrickBoxGeometry.width),
                                                 int height = int(TrickBoxGeometry.height));

} // namespace sparvel
