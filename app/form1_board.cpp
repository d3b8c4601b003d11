// SPDX-License-Identifier: GPL-3.0-or-later
// The window's match board: templates and sprites, the home pile, dragging and turning, capture,
// and laying out a trick and its solution.

#include "app/form1.h"
#include "app/prompter.h"
#include "app/sprite.h"
#include "app/spritelayer.h"
#include "app/wraptext.h"
#include "board/homepile.h"
#include "board/int16.h"
#include "board/orientation.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

using namespace sparvel;

void Form1::InitMatches()
{
    for (int code = 0; code < NumOrientations; ++code)
        IconFile[code] = QString::fromLatin1(Orientations[code].iconFile);

    for (int code = 1; code < NumOrientations; ++code)
        Image1[code] = layer->makeSprite(code, ImageSprite::Kind::Template);
    for (int code = 0; code < NumOrientations; ++code) {
        // A missing or unreadable icon file leaves the template, and the matches that take its
        // picture, without a picture; the program goes on. Every entry of the file is read, and
        // the template shows the one made for the window's screen (below).
        IconPictures[code] = IconImages::Read(IconFile[code]);
        Image1[code]->setSpriteWidth(Orientations[code].width);
        Image1[code]->setSpriteHeight(Orientations[code].height);
        Image1[code]->hide();
    }

    ShowPicturesForRatio();
    for (int n = NumSprites - 1; n >= 1; --n) {
        Image2[n] = layer->makeSprite(n, ImageSprite::Kind::Match);
        Image2[n]->show();
        layer->raiseSprite(Image2[n]);
    }
    // The layer tells which match a mouse event is for; the templates are never shown, so every
    // sprite it finds under the pointer is a match.
    connect(layer, &SpriteLayer::mouseDown, this, [this](int i, int b, int s, double x, double y) {
        Image2_MouseDown(i, b, s, x / zoom * TwipsPerPixelX(), y / zoom * TwipsPerPixelY());
    });
    connect(layer, &SpriteLayer::mouseMove, this, [this](int i, int b, int s, double x, double y) {
        Image2_MouseMove(i, b, s, x / zoom * TwipsPerPixelX(), y / zoom * TwipsPerPixelY());
    });
    connect(layer, &SpriteLayer::mouseUp, this, [this](int i, int b, int s, double x, double y) {
        Image2_MouseUp(i, b, s, x / zoom * TwipsPerPixelX(), y / zoom * TwipsPerPixelY());
    });
    ResetMatches();
}

void Form1::ResetMatches()
{
    for (int i = 0; i < NumSprites; ++i) {
        const SpritePlace home = HomePlace(i);
        ImageSprite *sprite = Image2[i];
        sprite->setPicture(Image1[home.code]->picture());
        sprite->tag = OrientationTag(home.code);
        sprite->setSpriteWidth(Orientations[home.code].width);
        sprite->setSpriteHeight(Orientations[home.code].height);
        sprite->moveTo(home.left, home.top);
    }
}

void Form1::cmdResetMatches_Click()
{
    HidePanels();
    carrying = false;
    ResetMatches();
    if (coach)
        CoachJudgeBoard();
}

void Form1::Image2_MouseDown(int index, int button, int shift, double x, double y)
{
    HidePanels();
    if (button == 1) {
        GrabX = ToInt16(x).value_or(GrabX);
        GrabY = ToInt16(y).value_or(GrabY);
    } else if (button == 2) {
        ImageSprite *sprite = Image2[index];
        const qint16 code = TurnedCode(TagCode(sprite->tag), shift != 0);
        sprite->setPicture(Image1[code]->picture());
        sprite->setSpriteWidth(Image1[code]->spriteWidth());
        sprite->setSpriteHeight(Image1[code]->spriteHeight());
        sprite->tag = OrientationTag(code);
    }
}

void Form1::Image2_MouseMove(int index, int button, int, double x, double y)
{
    if (button != 1)
        return;
    // A pointer more than about 2,000 pixels from the grab point lies outside the 16-bit twips
    // of a displacement; such a move is passed over.
    const auto dx = ToInt16(x - GrabX);
    const auto dy = ToInt16(y - GrabY);
    if (!dx || !dy)
        return;
    ImageSprite *sprite = Image2[index];
    sprite->moveTo(float(sprite->left() + *dx / TwipsPerPixelX()),
                   float(sprite->top() + *dy / TwipsPerPixelY()));
}

void Form1::Image2_MouseUp(int, int, int, double, double)
{
    Shape1->repaint();
    Shape2->repaint();
    // The coach judges the board once a match is put down, never while it moves.
    if (coach)
        CoachJudgeBoard();
}

qint16 Form1::CountMatchesInBox(const BoxShape *box) const
{
    const BoxGeometry b = box->geometryF();
    qint16 count = 0;
    for (const ImageSprite *sprite : Image2) {
        if (LiesInBox(sprite->left(), sprite->top(), b))
            ++count;
    }
    return count;
}

QVector<Placement> Form1::CaptureMatchesInBox(const BoxShape *box, qint16 count) const
{
    const BoxGeometry b = box->geometryF();
    // Should more matches lie in the box than the count the caller took, the capture stops at
    // the count.
    QVector<Placement> placements;
    placements.reserve(count);
    for (const ImageSprite *sprite : Image2) {
        if (placements.size() == count)
            break;
        if (!LiesInBox(sprite->left(), sprite->top(), b))
            continue;
        placements.append({*ToInt16(sprite->left() - b.left), *ToInt16(sprite->top() - b.top),
                           TagCode(sprite->tag.trimmed())});
    }
    return placements;
}

bool Form1::PlaceMatch(const Placement &p, int s, const BoxShape *box)
{
    const LayoutPlace place = PlaceInBox(p, s, box->geometryF());
    if (place.fault != LayoutFault::None)
        return false;
    ImageSprite *sprite = Image2[s];
    sprite->tag = OrientationTag(p.o);
    sprite->setPicture(Image1[p.o]->picture());
    sprite->setSpriteWidth(Orientations[p.o].width);
    sprite->setSpriteHeight(Orientations[p.o].height);
    sprite->setTop(place.top);
    sprite->setLeft(place.left);
    return true;
}

bool Form1::ShowTrick()
{
    Text1->setText(TrickDesc.value(TrickNum - 1));
    // The box breaks lines at LF alone; the module state keeps CR LF after each line.
    SetWrappedText(Text2,
                   QString(TrickInstr).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The matches go to the pile and on into the box without being shown in the pile between.
    {
        const HeldSprites held(Image2);
        cmdResetMatches_Click();
        for (int i = 1; i <= NumTrickMatches; ++i) {
            if (!PlaceMatch(TrickMatches[i - 1], i, Shape1))
                return false;
        }
    }
    RepaintNow();
    return true;
}

void Form1::cmdShowSolution_Click()
{
    HidePanels();
    // A solution that cannot be laid out in full (more matches than sprites 1 to 63 can carry
    // after the trick's, a code without a picture, a place outside 16 bits) is refused before any
    // match moves.
    for (int i = 1; i <= NumSolMatches; ++i) {
        if (PlaceInBox(SolMatches[i - 1], NumTrickMatches + i, Shape2->geometryF()).fault
            != LayoutFault::None) {
            prompter.notify(QStringLiteral("This solution cannot be shown:\r\n"
                                           "match %1 of it does not fit on the board.")
                                .arg(i));
            return;
        }
    }
    for (int i = 1; i <= NumSolMatches; ++i)
        PlaceMatch(SolMatches[i - 1], NumTrickMatches + i, Shape2);
    RepaintNow();
}

void Form1::cmdCopy_Click()
{
    HidePanels();
    const qint16 count = CountMatchesInBox(Shape1);
    if (count == 0) {
        NumTrickMatches = 0;
        prompter.notify(QStringLiteral("No Trick matches"));
        return;
    }
    // The copy goes on sprites count + 1 to 2 x count, so the pool holds a copy of 31 matches at
    // the most; a larger arrangement is refused before anything changes.
    if (count > MaxCopyableMatches) {
        prompter.notify(QStringLiteral("Too many Trick matches to copy:\r\n"
                                       "at most %1 fit twice on the board.")
                            .arg(MaxCopyableMatches));
        return;
    }
    NumTrickMatches = count;
    TrickMatches = CaptureMatchesInBox(Shape1, count);
    TrickNum = 1;
    ShowTrick();
    NumSolMatches = NumTrickMatches;
    SolMatches = TrickMatches;
    cmdShowSolution_Click();
}

void Form1::TurnMatch(int index, bool anticlockwise)
{
    Image2_MouseDown(index, 2, anticlockwise ? 1 : 0, 0, 0);
    Image2_MouseUp(index, 2, anticlockwise ? 1 : 0, 0, 0);
    ShowChosen();
}

int Form1::NearestMatch(int dx, int dy) const
{
    const QPointF from =
        chosenMatch >= 0
            ? QPointF(Image2[chosenMatch]->left() + Image2[chosenMatch]->spriteWidth() / 2.0,
                      Image2[chosenMatch]->top() + Image2[chosenMatch]->spriteHeight() / 2.0)
            : QPointF(TrickBoxGeometry.left + TrickBoxGeometry.width / 2,
                      TrickBoxGeometry.top + TrickBoxGeometry.height / 2);
    int best = -1;
    double bestScore = 0;
    for (const ImageSprite *sprite : Image2) {
        if (sprite->index() == chosenMatch)
            continue;
        const double x = sprite->left() + sprite->spriteWidth() / 2.0 - from.x();
        const double y = sprite->top() + sprite->spriteHeight() / 2.0 - from.y();
        // Along the direction it must lie ahead; off to the side counts double.
        const double along = x * dx + y * dy;
        const double across = std::abs(x * dy - y * dx);
        if (along <= 0 && !(chosenMatch < 0 && along == 0 && across == 0))
            continue;
        const double score = along + 2 * across;
        if (best < 0 || score < bestScore) {
            best = sprite->index();
            bestScore = score;
        }
    }
    return best;
}

void Form1::ChooseMatch(int index)
{
    chosenMatch = index;
    ShowChosen();
}

void Form1::ShowChosen()
{
    // The layer draws the ring in front of every match and behind the panels.
    const bool shown = chosenMatch >= 0 && surface->hasFocus();
    layer->setRingAround(shown ? Image2[chosenMatch] : nullptr);
    if (shown && QAccessible::isActive()) {
        for (const QAccessible::Event type : {QAccessible::Focus, QAccessible::NameChanged}) {
            QAccessibleEvent event(layer, type);
            event.setChild(int(layer->readingOrder().indexOf(Image2[chosenMatch])));
            QAccessible::updateAccessibility(&event);
        }
    }
}

bool Form1::Board_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        break;
    }
    if (dx || dy) {
        if (carrying) {
            ImageSprite *sprite = Image2[chosenMatch];
            const int step = shift ? 10 : 1;
            sprite->moveTo(sprite->left() + dx * step, sprite->top() + dy * step);
            ShowChosen();
        } else {
            const int next = NearestMatch(dx, dy);
            if (next >= 0)
                ChooseMatch(next);
        }
        return true;
    }
    if (chosenMatch < 0)
        return false;
    ImageSprite *sprite = Image2[chosenMatch];
    switch (key) {
    case Qt::Key_Space:
        if (!carrying) {
            // Picking a match up is a press on it: the panels go.
            HidePanels();
            pickedFrom = QPointF(sprite->left(), sprite->top());
            carrying = true;
        } else {
            carrying = false;
            Image2_MouseUp(chosenMatch, 1, 0, 0, 0);
        }
        ShowChosen();
        return true;
    case Qt::Key_R:
        TurnMatch(chosenMatch, shift);
        return true;
    case Qt::Key_Escape:
        if (!carrying)
            return false;
        sprite->moveTo(float(pickedFrom.x()), float(pickedFrom.y()));
        carrying = false;
        Image2_MouseUp(chosenMatch, 1, 0, 0, 0);
        ShowChosen();
        return true;
    default:
        return false;
    }
}
