// SPDX-License-Identifier: GPL-3.0-or-later
#include "proof/glyphs.h"

#include "board/orientation.h"

#include <algorithm>
#include <array>
#include <climits>

namespace sparvel {

namespace {

// The seven segments of a digit, relative to its origin: the top stroke's box has its top-left
// corner there, and the upright strokes stand 3 pixels to the left of the top stroke's ends so
// that their segments meet its ends.
constexpr Placement SegA{0, 0, 4};   // top
constexpr Placement SegB{23, 3, 0};  // upper right
constexpr Placement SegC{23, 29, 0}; // lower right
constexpr Placement SegD{0, 52, 4};  // bottom
constexpr Placement SegE{-3, 29, 0}; // lower left
constexpr Placement SegF{-3, 3, 0};  // upper left
constexpr Placement SegG{0, 26, 4};  // middle

// The operators lie on the digits' middle line.
constexpr Placement Bar{0, 26, 4};
constexpr Placement Upright{10, 16, 0};
constexpr Placement UpperBar{0, 21, 4};
constexpr Placement LowerBar{0, 31, 4};

QVector<GlyphShape> Operators()
{
    return {{'+', {Bar, Upright}}, {'-', {Bar}}, {'=', {UpperBar, LowerBar}}};
}

QVector<GlyphShape> DigitShapes()
{
    QVector<GlyphShape> shapes{
        {'0', {SegA, SegB, SegC, SegD, SegE, SegF}},
        {'1', {SegB, SegC}},
        {'2', {SegA, SegB, SegG, SegE, SegD}},
        {'3', {SegA, SegB, SegG, SegC, SegD}},
        {'4', {SegF, SegG, SegB, SegC}},
        {'5', {SegA, SegF, SegG, SegC, SegD}},
        {'6', {SegA, SegF, SegG, SegE, SegD, SegC}},
        {'7', {SegA, SegB, SegC}},
        {'8', {SegA, SegB, SegC, SegD, SegE, SegF, SegG}},
        {'9', {SegA, SegB, SegC, SegD, SegF, SegG}},
    };
    return shapes + Operators();
}

// Roman letters are one match high on the middle line, centred on x 11 of their origin. An X
// is drawn of two matches crossed at right angles; it is also read where one arm of a V is laid
// across the other, as a player turns a V into an X with real matches: a narrow cross of the
// V's two directions, standing where the arm that stays stands.
QVector<GlyphShape> RomanShapes()
{
    QVector<GlyphShape> shapes{
        {'I', {{8, 16, 0}}},
        {'V', {{0, 16, 7}, {9, 16, 1}}},
        {'X', {{0, 18, 6}, {0, 18, 2}}},
        {'X', {{9, 16, 1}, {9, 16, 7}}, false},
        {'X', {{0, 16, 7}, {0, 16, 1}}, false},
        {'L', {{-3, 16, 0}, {0, 39, 4}}},
    };
    return shapes + Operators();
}

// The strokes of the letters, on a one-match square whose left side stands on x 0 of the origin
// and whose top and bottom are the Roman numerals' (y 16 to 42 on the middle line): a letter
// shares each stroke with every other letter that has it, so that a match of one letter lies on
// the same place as the other letter's. I, V, X and L are the Roman numerals' own shapes; the
// upright of I and T stands at x 11, two pixels left of the middle of T's bar, since a stroke a
// pixel or two off another would be a second place where the board sees one.
constexpr Placement LeftSide{-3, 16, 0};
constexpr Placement RightSide{23, 16, 0};
constexpr Placement Stem{8, 16, 0};        // I, T, and N's right side
constexpr Placement MRightSide{18, 16, 0}; // M's right side, under the tip of its V
constexpr Placement TopSide{0, 13, 4};
constexpr Placement MiddleBar{0, 26, 4};
constexpr Placement BottomSide{0, 39, 4};
constexpr Placement VLeftArm{0, 16, 7};
constexpr Placement VRightArm{9, 16, 1};
constexpr Placement KUpperArm{-1, 17, 3}; // from the middle of the left side, up to the right
constexpr Placement KLowerArm{-1, 28, 5};
constexpr Placement WLeftArm{19, 16, 7}; // W's second V, from the tip of the first
constexpr Placement WRightArm{28, 16, 1};

QVector<GlyphShape> LetterShapes()
{
    const QVector<GlyphShape> roman = RomanShapes();
    auto numeral = [&roman](char symbol, int which = 0) {
        for (const GlyphShape &shape : roman) {
            if (shape.symbol == symbol && which-- == 0)
                return shape;
        }
        return GlyphShape{symbol, {}};
    };
    return {
        {'C', {LeftSide, TopSide, BottomSide}},
        {'E', {LeftSide, TopSide, MiddleBar, BottomSide}},
        {'F', {LeftSide, TopSide, MiddleBar}},
        {'H', {LeftSide, RightSide, MiddleBar}},
        numeral('I'),
        {'K', {LeftSide, KUpperArm, KLowerArm}},
        numeral('L'),
        {'M', {LeftSide, VLeftArm, VRightArm, MRightSide}},
        {'N', {LeftSide, VLeftArm, Stem}},
        {'O', {LeftSide, TopSide, RightSide, BottomSide}},
        {'T', {TopSide, Stem}},
        {'U', {LeftSide, RightSide, BottomSide}},
        numeral('V'),
        {'W', {VLeftArm, VRightArm, WLeftArm, WRightArm}},
        numeral('X'),
        numeral('X', 1),
        numeral('X', 2),
    };
}

} // namespace

const QVector<GlyphShape> &GlyphShapes(GlyphFamily family)
{
    static const QVector<GlyphShape> digits = DigitShapes();
    static const QVector<GlyphShape> roman = RomanShapes();
    static const QVector<GlyphShape> letters = LetterShapes();
    return family == GlyphFamily::Digits ? digits : family == GlyphFamily::Roman ? roman : letters;
}

const GlyphShape *FindGlyph(GlyphFamily family, char symbol)
{
    for (const GlyphShape &shape : GlyphShapes(family)) {
        if (shape.symbol == symbol && shape.drawn)
            return &shape;
    }
    return nullptr;
}

bool IsOperator(char symbol)
{
    return symbol == '+' || symbol == '-' || symbol == '=';
}

Placement StrokeAt(const Placement &stroke, QPoint origin)
{
    return {qint16(stroke.x + origin.x()), qint16(stroke.y + origin.y()), stroke.o};
}

GlyphExtent ExtentOf(const QVector<Placement> &strokes)
{
    GlyphExtent e{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const Placement &p : strokes) {
        const Orientation &o = Orientations[size_t(p.o) % NumOrientations];
        e.left = std::min(e.left, int(p.x));
        e.top = std::min(e.top, int(p.y));
        e.right = std::max(e.right, p.x + o.width);
        e.bottom = std::max(e.bottom, p.y + o.height);
    }
    return e;
}

GlyphExtent GlyphRoom(GlyphFamily family, char symbol)
{
    // Worked out once per family and symbol: the searches ask for rooms all the time.
    static const auto rooms = [] {
        std::array<std::array<GlyphExtent, 128>, GlyphFamilies> made{};
        QVector<Placement> operators;
        for (const GlyphShape &shape : Operators())
            operators += shape.strokes;
        for (const GlyphFamily f :
             {GlyphFamily::Digits, GlyphFamily::Roman, GlyphFamily::Letters}) {
            for (const GlyphShape &shape : GlyphShapes(f)) {
                if (!shape.drawn)
                    continue;
                GlyphExtent room;
                if (IsOperator(shape.symbol))
                    room = ExtentOf(operators);
                else if (f == GlyphFamily::Digits)
                    room = ExtentOf(FindGlyph(f, '8')->strokes);
                else
                    room = ExtentOf(shape.strokes);
                made[size_t(FamilyIndex(f))][size_t(shape.symbol)] = room;
            }
        }
        return made;
    }();
    if (symbol <= 0)
        return {0, 0, 0, 0};
    return rooms[size_t(FamilyIndex(family))][size_t(symbol)];
}

} // namespace sparvel
