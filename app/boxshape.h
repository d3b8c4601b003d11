// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"

#include <QWidget>

// A rectangle with a coloured border (BoxBorderWidth wide) and a solid fill; it takes no mouse
// input, so a pointer over it is over the window's own surface. Its place and size are in pixels
// of the window's layout; on the screen each is that times the window's zoom, the border too.
class BoxShape : public QWidget {
public:
    explicit BoxShape(QWidget *parent);
    sparvel::BoxGeometry geometryF() const { return place; }
    void setPlace(const sparvel::BoxGeometry &box, qreal factor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    sparvel::BoxGeometry place{0, 0, 0, 0};
    qreal zoom = 1;
};
