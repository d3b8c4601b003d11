// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/segment.h"
#include "proof/figure.h"

#include <QPointF>
#include <QVector>

namespace sparvel {

// A turn or a mirror image of the board about a centre, in the steps the match directions
// allow: a figure mirrored left to right (if `mirror`), then turned clockwise by eighths x 45
// degrees.
struct Isometry {
    int eighths = 0; // 0..7
    bool mirror = false;
    QPointF centre;

    bool identity() const { return eighths == 0 && !mirror; }
    QPointF apply(const QPointF &p) const;
    // The direction code a match pointing along `code` points along in the image.
    int code(int code) const;
    Segment apply(const Segment &s) const;
    // The placement whose match lies where the image of p's match lies (to the nearest pixel).
    Placement apply(const Placement &p) const;
};

// The images that are one of these about `centre`: by 90 and 180 degrees and the four mirrors.
QVector<Isometry> SquareTurns(const QPointF &centre);

// The middle of a figure: the mean of its matches' middles, which every symmetry keeps.
QPointF FigureCentre(const Figure &figure);

// The turns by 90 and 180 degrees and the mirrors that map the figure onto itself, every match
// onto one on the same place; the identity first.
QVector<Isometry> Symmetries(const Figure &figure);

// Whether `image` holds exactly the matches of `figure`, each on the same place as one of them,
// one to one, after `image` is moved by `shift`.
bool SameFigure(const Figure &figure, const QVector<Segment> &image, QPointF shift = {});

} // namespace sparvel
