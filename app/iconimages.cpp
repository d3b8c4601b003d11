#include "app/iconimages.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

IconImages IconImages::Read(const QString &fileName)
{
    IconImages icon;
    QImageReader reader(fileName);
    const int count = qMax(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull())
            break;
        icon.images.append(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    std::stable_sort(icon.images.begin(), icon.images.end(), [](const QImage &a, const QImage &b) {
        return a.width() * a.height() < b.width() * b.height();
    });
    return icon;
}

QPixmap IconImages::forRatio(qreal ratio) const
{
    if (images.isEmpty())
        return QPixmap();
    const QSize base = images.first().size();
    const QSize wanted(int(std::lround(base.width() * ratio)), int(std::lround(base.height() * ratio)));
    const auto fitting = std::find_if(images.begin(), images.end(), [&](const QImage &image) {
        return image.width() >= wanted.width() && image.height() >= wanted.height();
    });
    const QImage &chosen = fitting != images.end() ? *fitting : images.last();
    QPixmap pixmap = QPixmap::fromImage(
        chosen.size() == wanted ? chosen
                                : chosen.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
