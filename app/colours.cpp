// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/colours.h"

// Builds the palette by giving the active, inactive and disabled groups the same colours, role by
// role, so that the window looks alike whether or not it has the focus. Only the three text roles
// at the end of the loop differ, being grey in the disabled group.
QPalette LightPalette()
{
    const QColor black(0x00, 0x00, 0x00);
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor grey(0x80, 0x80, 0x80);
    QPalette palette;
    // A role not set here is left to the application's palette, and so to the desktop theme.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, WindowGrey);
        palette.setColor(group, QPalette::Button, WindowGrey);
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::AlternateBase, QColor(0xF0, 0xF0, 0xF0));
        palette.setColor(group, QPalette::Light, white);
        palette.setColor(group, QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
        palette.setColor(group, QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
        palette.setColor(group, QPalette::Dark, grey);
        palette.setColor(group, QPalette::Shadow, QColor(0x40, 0x40, 0x40));
        palette.setColor(group, QPalette::Highlight, QColor(0x00, 0x00, 0x80));
        palette.setColor(group, QPalette::HighlightedText, white);
        palette.setColor(group, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
        palette.setColor(group, QPalette::ToolTipText, black);
        palette.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xCC));
        palette.setColor(group, QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
        palette.setColor(group, QPalette::BrightText, white);
        // Darker than the grey above: on white this has a contrast of about 7.5:1, where 0x80
        // would give about 3.9:1.
        palette.setColor(group, QPalette::PlaceholderText, QColor(0x55, 0x55, 0x55));
        // No control of the window is ever disabled; were one, its text would be greyed.
        const QColor text = group == QPalette::Disabled ? grey : black;
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    return palette;
}
