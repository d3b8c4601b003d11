#include "app/boxshape.h"

#include "art/matchart.h"

#include <QPainter>

BoxShape::BoxShape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

sparvel::BoxGeometry BoxShape::geometryF() const
{
    return {float(x()), float(y()), float(width()), float(height())};
}

void BoxShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    sparvel::DrawBox(painter, rect());
}
