// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

// Every picture of one icon file: the same drawing at several sizes, one entry each. The smallest
// entry is the picture at a device pixel ratio of 1; a screen of ratio r is given the entry of r
// times its size, as a pixmap of ratio r, so the picture keeps its size on the screen and is drawn
// from art made for that screen. A file without an entry of that size (a file of one size, say)
// gives the nearest larger entry, or the largest, scaled to it.
//
// The whole file is read once; an entry's pixels are decoded from those bytes when a screen first
// asks for it, so that start-up decodes one entry of each file and a window moved to a screen of
// another ratio needs no file.
class IconImages {
public:
    // Reads the file and the sizes of its entries; none when it is missing or unreadable.
    static IconImages Read(const QString &fileName);

    // The picture for a screen of this device pixel ratio, shown `zoom` times its size (a zoom
    // of 2 on a screen of ratio 1 takes the entry made for ratio 2); null when there is no entry.
    QPixmap forRatio(qreal ratio, qreal zoom = 1) const;

private:
    struct Entry {
        int index;            // in the file
        QSize size;           // as the file gives it
        mutable QImage image; // decoded when first needed
    };
    const QImage &decoded(const Entry &entry) const;

    QByteArray bytes;
    QList<Entry> entries; // smallest first
};
