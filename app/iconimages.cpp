// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/iconimages.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>

// Keeps an icon file's bytes in memory and makes pixmaps from them on request. Read records the
// entries and sorts them by size; forRatio picks one by the pixels wanted, and decoded fills in
// its image and caches it in the entry. With no entries the result is a null pixmap.
IconImages IconImages::Read(const QString &fileName)
{
    IconImages icon;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return icon;
    icon.bytes = file.readAll();
    QBuffer buffer(&icon.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The count is 0 for a format that cannot tell it, yet one picture may still be readable.
    const int count = qMax(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        Entry entry{i, reader.size(), QImage()};
        // A format that cannot tell an entry's size without decoding it is decoded now.
        if (!entry.size.isValid()) {
            entry.image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            entry.size = entry.image.size();
        }
        // A failed decode gives an empty size too, and ends the list here.
        if (entry.size.isEmpty())
            break;
        icon.entries.append(entry);
    }
    // forRatio relies on this order: the first entry is the base size, and the first that fits is
    // the smallest.
    std::stable_sort(icon.entries.begin(), icon.entries.end(), [](const Entry &a, const Entry &b) {
        return a.size.width() * a.size.height() < b.size.width() * b.size.height();
    });
    return icon;
}

const QImage &IconImages::decoded(const Entry &entry) const
{
    if (entry.image.isNull()) {
        QByteArray copy = bytes; // shares the bytes; QBuffer wants a non-const array
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // A new reader already stands at entry 0, so formats that cannot jump still work.
        if (entry.index == 0 || reader.jumpToImage(entry.index))
            entry.image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return entry.image;
}

QPixmap IconImages::forRatio(qreal ratio, qreal zoom) const
{
    if (entries.isEmpty())
        return QPixmap();
    const QSize base = entries.first().size;
    const qreal scale = ratio * zoom;
    // A 32 x 32 base at ratio 1.5 and zoom 1 wants 48 x 48 pixels.
    const QSize wanted(int(std::lround(base.width() * scale)),
                       int(std::lround(base.height() * scale)));
    const auto fitting = std::find_if(entries.begin(), entries.end(), [&](const Entry &entry) {
        return entry.size.width() >= wanted.width() && entry.size.height() >= wanted.height();
    });
    const QImage &chosen = decoded(fitting != entries.end() ? *fitting : entries.last());
    if (chosen.isNull())
        return QPixmap();
    QPixmap pixmap =
        QPixmap::fromImage(chosen.size() == wanted ? chosen
                                                   : chosen.scaled(wanted, Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation));
    // Only the ratio is set, so zoom still enlarges the picture: 96 pixels at ratio 2 show as 48.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
