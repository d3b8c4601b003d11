#pragma once

#include "board/boxes.h"

#include <QWidget>

// A rectangle with a 4-pixel coloured border and a solid fill; it takes no mouse input, so a
// pointer over it is over the window's own surface.
class BoxShape : public QWidget {
public:
    explicit BoxShape(QWidget *parent);
    sparvel::BoxGeometry geometryF() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
