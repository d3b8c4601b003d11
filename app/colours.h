#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The window's fixed colours (RGB); the box's are those of its drawing, in app/matchart.h.
inline const QColor WindowGrey(0xC0, 0xC0, 0xC0);
inline const QColor ButtonFace(0xFF, 0xFF, 0x80);
inline const QColor PanelYellow(0xFF, 0xFF, 0xC0);
inline const QColor InstructionsYellow(0xFF, 0xFF, 0x00);

// Gives the widget's palette this colour in this role.
inline void SetBackground(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}
