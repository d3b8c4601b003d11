// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/boxshape.h"

#include "art/matchart.h"

#include <QPainter>

#include <cmath>

// Places a box at the window's zoom and paints it in layout units, letting the painter's scale fit
// the drawing to the widget's rounded size.
BoxShape::BoxShape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BoxShape::setPlace(const sparvel::BoxGeometry &box, qreal factor)
{
    place = box;
    zoom = factor;
    const int left = int(std::lround(box.left * zoom));
    const int top = int(std::lround(box.top * zoom));
    // Rounds the edges, not the size: left 1 and width 1 at zoom 1.5 give edges 2 and 3.
    setGeometry(left, top, int(std::lround((box.left + box.width) * zoom)) - left,
                int(std::lround((box.top + box.height) * zoom)) - top);
}

void BoxShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.scale(width() / qreal(place.width), height() / qreal(place.height));
    sparvel::DrawBox(painter, QRectF(0, 0, place.width, place.height));
}
