// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// sparvel-render's pictures of single figures: one file per trick and one per solution, as PNG
// or as SVG, each the window's box with its matches.

#include "tools/booklet.h"

#include <QDir>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

namespace sparvel {
struct TrickReport;
}

// One checked trick as the drawings show it.
DrawnTrick AsDrawn(const sparvel::TrickReport &report);

// The size in pixels of a figure drawn at `scale` times the window's pixels.
QSize PictureSize(double scale);

// The figure of `matches` drawn into a picture of PictureSize(scale).
QImage FigureImage(const QVector<sparvel::Placement> &matches, double scale);

// Writes `image` to `out` as PNG with `title` and the program's name as its texts.
bool PngTo(QIODevice &out, const QImage &image, const QString &title, QString *error);

// NNN-trick.EXT or NNN-solution.EXT in `folder`; NNN is the trick number with at least three
// digits.
QString FigurePath(const QDir &folder, int number, bool solution, bool svg);

// Writes NNN-trick.EXT and NNN-solution.EXT for every trick into dir (made when missing), each
// file whole as WriteOutput writes it; on failure, the path that failed and why.
bool WriteFigures(const QString &dir, bool svg, const QVector<DrawnTrick> &tricks, double scale,
                  QString *failed, QString *error);
