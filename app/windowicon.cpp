// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windowicon.h"

#include "art/matchart.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace sparvel {

namespace {

// Draws the icon afresh at the size asked for: paint() straight into the given painter, pixmap()
// by way of an image. It holds no state, so a clone is just a new engine.
class DrawnIconEngine : public QIconEngine {
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        // The art is laid out on 32 by 32 units and centred: in 48 by 32 the scale is 1 and the
        // icon starts 8 pixels in.
        const int side = qMin(rect.width(), rect.height());
        painter->save();
        painter->translate(rect.x() + (rect.width() - side) / 2.0,
                           rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 32.0, side / 32.0);
        DrawIcon(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // At least 1, since an image without pixels cannot be painted on.
        const int side = qMax(1, qMin(size.width(), size.height()));
        QPixmap pixmap = QPixmap::fromImage(IconPicture(side));
        // A plain QIcon around the finished picture lets Qt make the greyed form.
        if (mode == QIcon::Disabled)
            return QIcon(pixmap).pixmap(pixmap.size(), QIcon::Disabled, state);
        return pixmap;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return QSize(side, side);
    }

    // The sizes a desktop that wants a list of pictures (the X11 window icon) is given.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine *clone() const override { return new DrawnIconEngine; }
    QString key() const override { return QStringLiteral("SparvelDrawnIcon"); }
};

} // namespace

QIcon WindowIcon()
{
    // The QIcon takes ownership of the engine.
    return QIcon(new DrawnIconEngine);
}

} // namespace sparvel
