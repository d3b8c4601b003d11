// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The window's fixed colours (RGB); the box's are those of its drawing, in art/matchart.h.
inline const QColor WindowGrey(0xC0, 0xC0, 0xC0);
inline const QColor ButtonFace(0xFF, 0xFF, 0x80);
inline const QColor PanelYellow(0xFF, 0xFF, 0xC0);
inline const QColor InstructionsYellow(0xFF, 0xFF, 0x00);

// The light palette that the window's fixed colours were chosen for: black text, white boxes,
// grey faces and a dark blue selection with white text. The whole window has it in every
// desktop theme, so that no text takes a dark theme's light colour onto the window's fixed
// light backgrounds; every text colour in it has a contrast of at least 4.5:1 against the
// backgrounds it is drawn on.
QPalette LightPalette();

// Gives the widget's palette this colour in this role.
inline void SetBackground(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}
