// SPDX-License-Identifier: GPL-3.0-or-later
#include "art/icofile.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

namespace {

void Put16(QByteArray &bytes, quint16 value)
{
    char le[2];
    qToLittleEndian(value, le);
    bytes.append(le, 2);
}

void Put32(QByteArray &bytes, quint32 value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

// One entry's data: a bitmap header with twice the height (the colour rows, then the mask), the
// colour rows bottom-up as blue, green, red and alpha, and the mask rows bottom-up, one bit a
// pixel, set where the pixel is wholly transparent, each row padded to 32 bits.
QByteArray EntryData(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const int maskRow = (width + 31) / 32 * 4;
    const quint32 pixels = quint32(width * height * 4 + maskRow * height);
    QByteArray bytes;
    Put32(bytes, 40);
    Put32(bytes, quint32(width));
    Put32(bytes, quint32(2 * height));
    Put16(bytes, 1);  // planes
    Put16(bytes, 32); // bits per pixel
    Put32(bytes, 0);  // no compression
    Put32(bytes, pixels);
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, 0);
    for (int y = height - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            bytes.append(char(qBlue(line[x])));
            bytes.append(char(qGreen(line[x])));
            bytes.append(char(qRed(line[x])));
            bytes.append(char(qAlpha(line[x])));
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(line[x]) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        bytes.append(row);
    }
    return bytes;
}

} // namespace

bool WriteIcoFile(QIODevice &device, const QList<QImage> &images)
{
    constexpr int HeaderSize = 6, EntrySize = 16, Largest = 256;
    if (images.isEmpty() || images.size() > 0xFFFF)
        return false;
    QByteArray head;
    QByteArray data;
    Put16(head, 0); // reserved
    Put16(head, 1); // an icon, not a cursor
    Put16(head, quint16(images.size()));
    quint32 offset = quint32(HeaderSize + EntrySize * images.size());
    for (const QImage &image : images) {
        if (image.isNull() || image.width() > Largest || image.height() > Largest)
            return false;
        const QByteArray entry = EntryData(image);
        head.append(char(image.width() == Largest ? 0 : image.width())); // 0 stands for 256
        head.append(char(image.height() == Largest ? 0 : image.height()));
        head.append('\0'); // no palette
        head.append('\0'); // reserved
        Put16(head, 1);    // planes
        Put16(head, 32);   // bits per pixel
        Put32(head, quint32(entry.size()));
        Put32(head, offset);
        offset += quint32(entry.size());
        data.append(entry);
    }
    return device.write(head) == head.size() && device.write(data) == data.size();
}
