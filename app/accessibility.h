// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>
#include <QtGlobal>

class QWidget;

// Screen readers' view of the match sprites and templates, and of the menu items. The sprites are
// no widgets: each is a child of the layer that draws them (app/spritelayer.h). A sprite's name
// and description are worked out when a screen reader asks for them, from where the sprite lies
// and which way it points at that moment, so that moving and turning matches costs nothing while
// none listens. The window that holds the sprite tells what the texts are
// (Form1::SpriteAccessibleText).
// A menu item on a bar is described by its status tip, which Qt's own menu items do not pass on.
void InstallSpriteAccessibility();

// Gives every control of the window its screen-reader name and description, and each menu item
// its status tip, finding the controls by their object names ("ListTricks", "cmdCopy").
void DescribeControls(QWidget *window);

// Where a match lies, as a screen reader is told.
enum class MatchPlace { TrickBox, SolutionBox, Pile, Elsewhere };

// The name (or, with `description`, the description) of match sprite `index` pointing in
// direction `code`; `offset` is its corner's offset from the corner of the box it lies in.
QString MatchAccessibleText(int index, qint16 code, MatchPlace place, QPoint offset,
                            bool description);
// The same of orientation template `code`.
QString TemplateAccessibleText(qint16 code, bool description);
