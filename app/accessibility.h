#pragma once

#include <QString>

class ImageSprite;

// Screen readers' view of the match sprites and templates, and of the menu items. A sprite's name and description are
// worked out when a screen reader asks for them, from where the sprite lies and which way it
// points at that moment, so that moving and turning matches costs nothing while none listens.
// The window that holds the sprite tells what the texts are (Form1::SpriteAccessibleText).
// A menu item on a bar is described by its status tip, which Qt's own menu items do not pass on.
void InstallSpriteAccessibility();
