// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>

class QIODevice;

// Writes the images as one icon file of the Windows ICO format, one entry each, in the order
// given: each a 32-bit bitmap with its alpha channel and a transparency mask. Qt's own ICO writer
// writes a single image; the window reads every entry. Images are 1 to 256 pixels on a side.
// False when the device fails or an image is of a size the format cannot hold.
bool WriteIcoFile(QIODevice &device, const QList<QImage> &images);
