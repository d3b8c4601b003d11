/*
 * Lays number equations out in matches, reads figures of matches back as text, and finds the true
 * equations that moving, adding or taking one or two matches makes of a reading. Everything rests
 * on one table of glyph strokes per family: layout shifts the strokes to an origin, reading
 * recovers that origin from a match, and the search works on bit masks over the union of the
 * strokes a position can hold. A reading comes first, and its glyphs and origins seed the search.
 * Each state reached is turned back into text, evaluated, and kept when the equation holds and its
 * text is new.
 */
#include "proof/equation.h"

#include "board/orientation.h"
#include "board/segment.h"
#include "proof/figure.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace sparvel {

namespace {

// The seven segments of a digit, relative to its origin: the top stroke's box has its top-left
// corner there, and the upright strokes stand 3 pixels to the left of the top stroke's ends so
// that their segments meet its ends.
constexpr Placement SegA{0, 0, 4};   // top
constexpr Placement SegB{23, 3, 0};  // upper right
// Stacked strokes are 26 pixels apart: the uprights start at 3 and 29, the lying ones at 0, 26 and
// 52.
constexpr Placement SegC{23, 29, 0}; // lower right
constexpr Placement SegD{0, 52, 4};  // bottom
constexpr Placement SegE{-3, 29, 0}; // lower left
constexpr Placement SegF{-3, 3, 0};  // upper left
constexpr Placement SegG{0, 26, 4};  // middle

// The operators lie on the digits' middle line.
constexpr Placement Bar{0, 26, 4};
constexpr Placement Upright{10, 16, 0};
// The bars of "=" lie 5 pixels above and below Bar, so they are places of their own: a "-" becomes
// "=" only by emptying Bar and filling both of these.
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
    // The operators are part of both families' lists, so FindGlyph finds them whichever family an
    // equation is written in.
    return shapes + Operators();
}

// Roman letters are one match high on the middle line, centred on x 11 of their origin.
QVector<GlyphShape> RomanShapes()
{
    QVector<GlyphShape> shapes{
        {'I', {{8, 16, 0}}},
        {'V', {{0, 16, 7}, {9, 16, 1}}},
        {'X', {{0, 18, 6}, {0, 18, 2}}},
        {'L', {{-3, 16, 0}, {0, 39, 4}}},
    };
    return shapes + Operators();
}

bool IsOperator(char symbol) { return symbol == '+' || symbol == '-' || symbol == '='; }

// Moves a stroke from glyph coordinates to figure coordinates; the direction is kept.
Placement At(const Placement &stroke, const QPoint &origin)
{
    return {qint16(stroke.x + origin.x()), qint16(stroke.y + origin.y()), stroke.o};
}

struct Extent {
    int left, top, right, bottom;
};

// The smallest box round the boxes of all the strokes, right and bottom being x + width and y +
// height. It needs at least one stroke, since the limits it starts from are no usable extent.
Extent ExtentOf(const QVector<Placement> &strokes)
{
    Extent e{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const Placement &p : strokes) {
        const Orientation &o = Orientations[size_t(p.o)];
        e.left = std::min(e.left, int(p.x));
        e.top = std::min(e.top, int(p.y));
        e.right = std::max(e.right, p.x + o.width);
        e.bottom = std::max(e.bottom, p.y + o.height);
    }
    return e;
}

// The strokes whose room a glyph takes when laid out: a digit the room of an 8, an operator
// that of all three operators, a Roman letter its own.
QVector<Placement> RoomOf(GlyphFamily family, char symbol)
{
    // Without this shared room a "1", which has only right-hand strokes, would be laid so close to
    // its neighbour that filling its left-hand places could run into that neighbour. The symbol
    // must belong to the family, as the results of FindGlyph are used unchecked; LayoutEquation
    // tests that first.
    if (IsOperator(symbol))
        return {Bar, Upright, UpperBar, LowerBar};
    if (family == GlyphFamily::Digits)
        return FindGlyph(family, '8')->strokes;
    return FindGlyph(family, symbol)->strokes;
}

// The height of a row of glyphs: a digit's, from its top stroke's box to its bottom one's.
constexpr int RowHeight = 58;

// Gives 0 for anything that is no Roman letter of the table, which NumberValue takes as a reason
// to refuse the number.
int RomanValue(char letter)
{
    switch (letter) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    }
    return 0;
}

// The usual short form of a Roman numeral (value 1 to 89), written at `out`; its length.
int RomanText(int value, char *out)
{
    // Taken greedily from the largest amount down, with the subtractive pairs as amounts of their
    // own: 49 gives "XL" and leaves 9, which gives "IX", so "XLIX" and not "IL". No terminating
    // zero is written, so callers must use the length returned.
    static const std::array<std::pair<int, const char *>, 7> parts{
        {{50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}}};
    int n = 0;
    for (const auto &[amount, letters] : parts) {
        while (value >= amount && n < 16) {
            for (const char *c = letters; *c; ++c)
                out[n++] = *c;
            value -= amount;
        }
    }
    return n;
}

// The value of one number of the text, or nothing when it is not written as the family writes
// numbers.
std::optional<qint64> NumberValue(QByteArrayView number, GlyphFamily family)
{
    // An empty number is what a leading sign, two operators in a row or an operator at the end
    // leaves behind, so all of these are refused here.
    if (number.isEmpty())
        return std::nullopt;
    if (family == GlyphFamily::Digits) {
        // A lone "0" is a number, "07" is not. At most 15 digits keep the value below 10^15, far
        // inside qint64, which leaves room for adding many such numbers up.
        if ((number.size() > 1 && number[0] == '0') || number.size() > 15)
            return std::nullopt;
        qint64 value = 0;
        for (const char ch : number) {
            if (ch < '0' || ch > '9')
                return std::nullopt;
            value = value * 10 + (ch - '0');
        }
        return value;
    }
    if (number.size() > 12)
        return std::nullopt;
    int value = 0;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const int here = RomanValue(number[i]);
        if (here == 0)
            return std::nullopt;
        const int next = i + 1 < number.size() ? RomanValue(number[i + 1]) : 0;
        value += next > here ? -here : here;
    }
    char usual[16];
    // The sum alone would let odd spellings through, so the value is written out again and
    // compared: "IIII" sums to 4, whose usual form is "IV", and is refused. The range is tested
    // first, so RomanText only gets values whose text fits the buffer (the longest, 88, takes 8
    // letters).
    if (value <= 0 || value > 89 || QByteArrayView(usual, RomanText(value, usual)) != number)
        return std::nullopt;
    return value;
}

// EvaluateEquation over ASCII text.
Evaluation Evaluate(QByteArrayView text, GlyphFamily family)
{
    // One pass that closes a number at each operator and a side at each "=". For "1+2=3" the "+"
    // puts 1 into the sum, the "=" makes it 3 and stores that as the first side, and the end of
    // the text closes the second side with 3, so the equation holds.
    Evaluation result;
    qint64 first = 0;
    qint64 sum = 0;
    int sides = 0;
    bool allEqual = true;
    int sign = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // An "=" is imagined after the last character, so that the last number and the last side
        // are closed by the same code as the others.
        const char ch = i < text.size() ? text[i] : '=';
        if (ch != '+' && ch != '-' && ch != '=')
            continue;
        const std::optional<qint64> value = NumberValue(text.sliced(start, i - start), family);
        if (!value)
            return result;
        sum += sign * *value;
        start = i + 1;
        if (ch == '=') {
            // Each later side is compared with the first, so chains such as "2=1+1=2" are
            // evaluated too.
            if (sides++ == 0)
                first = sum;
            else
                allEqual = allEqual && sum == first;
            sum = 0;
            sign = 1;
        } else {
            sign = ch == '+' ? 1 : -1;
        }
    }
    // Text without an "=" has only the one side closed by the imagined sign and is no equation.
    if (sides < 2)
        return result;
    result.wellFormed = true;
    result.holds = allEqual;
    return result;
}

// The places of one glyph position and, for every set of them that is filled, what it reads as.
struct Slot {
    // In the figure's coordinates; added to a place when an answer's figure is built.
    QPoint origin;
    // Fixed by the glyph first read here, so a number's position keeps to numerals and an
    // operator's to operators throughout the search.
    bool numeral = false;
    QVector<Placement> places;    // relative to the origin
    // Indexed by the mask of filled places, where bit k stands for places[k].
    QVector<char> symbolOfMask;   // 0: empty, '?': no glyph
};

// Collects the distinct strokes of all glyphs that can stand in such a position, in the order they
// first appear, and tabulates every subset of them. A digit position has 7 places and 128 masks,
// an operator position 4 places and 16 masks.
GlyphPlaces MakePlaces(GlyphFamily family, bool numeral)
{
    GlyphPlaces result;
    QVector<const GlyphShape *> shapes;
    for (const GlyphShape &shape : GlyphShapes(family)) {
        // Takes the operators when `numeral` is false and the other glyphs when it is true. The
        // pointers stay valid because GlyphShapes returns static lists.
        if (IsOperator(shape.symbol) != numeral)
            shapes.append(&shape);
    }
    for (const GlyphShape *shape : shapes) {
        for (const Placement &stroke : shape->strokes) {
            if (!result.places.contains(stroke))
                result.places.append(stroke);
        }
    }
    // Every mask starts as no glyph; the empty one and those of the shapes are then overwritten.
    // For digits the top, upper right and lower right strokes are bits 0, 1 and 2, so mask 6 reads
    // "1" and mask 7 reads "7".
    result.symbolOfMask.fill('?', qsizetype(1) << result.places.size());
    result.symbolOfMask[0] = 0;
    for (const GlyphShape *shape : shapes) {
        int mask = 0;
        for (const Placement &stroke : shape->strokes)
            mask |= 1 << result.places.indexOf(stroke);
        result.symbolOfMask[mask] = shape->symbol;
    }
    // A bar left alone at the height of either bar of an "=" reads as "-", as it does on the board.
    if (!numeral) {
        // The "=" is mask 12 (bits 2 and 3); taking either bar leaves 8 or 4, which would
        // otherwise stay '?' and make the search drop the state.
        result.symbolOfMask[1 << result.places.indexOf(UpperBar)] = '-';
        result.symbolOfMask[1 << result.places.indexOf(LowerBar)] = '-';
    }
    return result;
}

Slot MakeSlot(GlyphFamily family, const GlyphRead &glyph)
{
    Slot slot;
    slot.origin = glyph.origin;
    slot.numeral = !IsOperator(glyph.symbol);
    const GlyphPlaces &places = PlacesOfPosition(family, slot.numeral);
    slot.places = places.places;
    slot.symbolOfMask = places.symbolOfMask;
    return slot;
}

} // namespace

// The lists are built at the first call and live until the program ends, so references to them and
// the pointers FindGlyph returns may be kept.
const QVector<GlyphShape> &GlyphShapes(GlyphFamily family)
{
    static const QVector<GlyphShape> digits = DigitShapes();
    static const QVector<GlyphShape> roman = RomanShapes();
    return family == GlyphFamily::Digits ? digits : roman;
}

// Null when the family lacks the symbol, such as '5' among the Roman letters.
const GlyphShape *FindGlyph(GlyphFamily family, char symbol)
{
    for (const GlyphShape &shape : GlyphShapes(family)) {
        if (shape.symbol == symbol)
            return &shape;
    }
    return nullptr;
}

bool IsOperatorSymbol(char symbol) { return IsOperator(symbol); }

// Symbols are one per position, 0 for an emptied one. With '1', 0, '2' the answer is true, since
// leaving out the gap would fuse the two into 12; with '1', 0, '+' it is false, because an
// operator parts the numbers anyway. Empty positions at either end split nothing.
bool EmptyPositionSplitsNumbers(const char *symbols, qsizetype n)
{
    char before = 0;
    bool gap = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (symbols[i] == 0) {
            gap = before != 0;
            continue;
        }
        if (gap && !IsOperator(before) && !IsOperator(symbols[i]))
            return true;
        gap = false;
        before = symbols[i];
    }
    return false;
}

// Bit k of the mask must stand for places[k], the numbering MakePlaces sets up.
void AppendFilledPlaces(QVector<Placement> &figure, const QVector<Placement> &places, int mask,
                        QPoint origin)
{
    for (qsizetype k = 0; k < places.size(); ++k) {
        if (mask & (1 << k))
            figure.append(At(places[k], origin));
    }
}

const GlyphPlaces &PlacesOfPosition(GlyphFamily family, bool numeral)
{
    static const std::array<GlyphPlaces, 4> places{
        MakePlaces(GlyphFamily::Digits, false), MakePlaces(GlyphFamily::Digits, true),
        MakePlaces(GlyphFamily::Roman, false), MakePlaces(GlyphFamily::Roman, true)};
    // The index must follow the order of the array above: Digits before Roman, and within each the
    // operators before the numerals.
    return places[(family == GlyphFamily::Roman ? 2 : 0) + (numeral ? 1 : 0)];
}

// Gives 0 when the family has no such symbol or one of its strokes is not among these places. That
// is also the mask of an empty position, so 0 means that no glyph was found.
int GlyphPlaces::maskOf(GlyphFamily family, char symbol) const
{
    const GlyphShape *shape = FindGlyph(family, symbol);
    if (!shape)
        return 0;
    int mask = 0;
    for (const Placement &stroke : shape->strokes) {
        const qsizetype k = places.indexOf(stroke);
        if (k < 0)
            return 0;
        mask |= 1 << k;
    }
    return mask;
}

// Works in two passes: the first checks every character and adds up the room needed, the second
// lays the strokes from the left edge that centres that total. One unknown character refuses the
// whole text before anything is placed.
std::optional<QVector<Placement>> LayoutEquation(const QString &text, GlyphFamily family,
                                                 int width, int height)
{
    QVector<Extent> extents;
    int total = 0;
    for (const QChar ch : text) {
        if (ch.unicode() > 127 || !FindGlyph(family, char(ch.unicode())))
            return std::nullopt;
        const Extent e = ExtentOf(RoomOf(family, char(ch.unicode())));
        extents.append(e);
        // Gaps are counted only between glyphs: three glyphs have two.
        total += (e.right - e.left) + (extents.size() > 1 ? GlyphGap : 0);
    }
    QVector<Placement> placements;
    int left = (width - total) / 2;
    const int top = (height - RowHeight) / 2;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A room may begin left of its origin. A digit's begins at -3, so its origin goes 3 pixels
        // right of the running left edge.
        const QPoint origin(left - extents[i].left, top);
        for (const Placement &stroke : FindGlyph(family, char(text[i].unicode()))->strokes)
            placements.append(At(stroke, origin));
        left += (extents[i].right - extents[i].left) + GlyphGap;
    }
    return placements;
}

EquationReading ReadEquation(const QVector<Placement> &placements)
{
    return ReadEquation(MakeFigure(placements));
}

// Sorts the matches by their left ends, cuts them into clusters wherever a gap opens, and fits
// each cluster to a glyph, which gives the text from left to right. The work is done on indices,
// so that a stray match can be reported by its place in the figure.
EquationReading ReadEquation(const Figure &figure)
{
    EquationReading reading;
    // Matches overlapping from left to right (within this many pixels) belong to one glyph.
    constexpr double Joining = 2.0;
    QVarLengthArray<int, 64> order(figure.size());
    for (int i = 0; i < figure.size(); ++i)
        order[i] = i;
    auto leftOf = [&](int i) { return std::min(figure[i].s.a.x(), figure[i].s.b.x()); };
    auto rightOf = [&](int i) { return std::max(figure[i].s.a.x(), figure[i].s.b.x()); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return leftOf(a) < leftOf(b); });

    bool digits = false;
    bool roman = false;
    bool equals = false;
    for (qsizetype begin = 0; begin < order.size();) {
        // The glyph's matches: order[begin] up to order[end - 1].
        qsizetype end = begin + 1;
        double reach = rightOf(order[begin]);
        // The cluster's right edge grows with each match taken in, so a short match under a long
        // one does not end the glyph early. With the edge at 40 a match starting at 42 still
        // joins; one starting at 43 begins the next glyph.
        while (end < order.size() && leftOf(order[end]) <= reach + Joining)
            reach = std::max(reach, rightOf(order[end++]));
        const QVarLengthArray<int, 16> cluster(order.begin() + begin, order.begin() + end);
        begin = end;

        std::optional<GlyphRead> found;
        const FigureMatch &first = figure[cluster[0]];
        for (GlyphFamily family : {GlyphFamily::Digits, GlyphFamily::Roman}) {
            for (const GlyphShape &shape : GlyphShapes(family)) {
                // The counts must agree so that a glyph uses up its whole cluster; otherwise a "1"
                // could be found inside an "8".
                if (found || shape.strokes.size() != cluster.size())
                    continue;
                if (family == GlyphFamily::Roman && IsOperator(shape.symbol))
                    continue; // already tried with the digits
                for (const Placement &stroke : shape.strokes) {
                    // The first match is tried as each stroke of its direction, since it is not
                    // known which one it is. If it is the lower stroke of a "1" and is tried as
                    // the upper one, the origin comes out 26 pixels too low and the other stroke
                    // finds no match; the next try puts it right.
                    if (found || DirectionClass(stroke.o) != DirectionClass(first.p.o))
                        continue;
                    const QPointF d = first.s.middle() - PlacementSegment(stroke).middle();
                    const QPoint origin(int(std::lround(d.x())), int(std::lround(d.y())));
                    QVarLengthArray<int, 8> used;
                    for (const Placement &s : shape.strokes) {
                        const Segment want = PlacementSegment(At(s, origin));
                        const qsizetype before = used.size();
                        for (int m : cluster) {
                            // A match already used is passed over, so two strokes cannot both be
                            // met by the same match.
                            if (!used.contains(m) && SamePlace(want, figure[m].s)) {
                                used.append(m);
                                break;
                            }
                        }
                        if (used.size() == before)
                            break;
                    }
                    if (used.size() == cluster.size())
                        found = GlyphRead{shape.symbol, origin};
                }
            }
        }
        // One cluster that fits no glyph ends the reading. The glyphs and text found to its left
        // stay in the result.
        if (!found) {
            reading.strayMatch = cluster[0];
            return reading;
        }
        if (IsOperator(found->symbol)) {
            equals = equals || found->symbol == '=';
        } else if (found->symbol >= '0' && found->symbol <= '9') {
            digits = true;
        } else {
            roman = true;
        }
        reading.glyphs.append(*found);
        reading.text += QLatin1Char(found->symbol);
    }
    reading.family = roman ? GlyphFamily::Roman : GlyphFamily::Digits;
    // Needs an "=" and numerals of exactly one kind: "V=5" mixes them and fails. It says nothing
    // about grammar, so a text such as "=5" passes here and is refused only by the evaluation.
    reading.ok = equals && (digits != roman);
    return reading;
}

// A cheap test for the two bars of an "=", which a reading needs to be accepted: two lying matches
// with middles 10 pixels apart, one above the other. True does not promise that the other matches
// read as glyphs.
bool MayReadAsEquation(const Figure &figure)
{
    const Segment upper = PlacementSegment(UpperBar);
    const Segment lower = PlacementSegment(LowerBar);
    const QPointF apart = lower.middle() - upper.middle();
    QVarLengthArray<QPointF, 64> bars;
    for (const FigureMatch &m : figure) {
        if (DirectionClass(m.p.o) == DirectionClass(Bar.o))
            bars.append(m.s.middle());
    }
    for (const QPointF &a : bars) {
        for (const QPointF &b : bars) {
            const QPointF d = b - a - apart;
            if (std::abs(d.x()) <= SamePlaceTolerance && std::abs(d.y()) <= SamePlaceTolerance)
                return true;
        }
    }
    return false;
}

QString RomanNumeral(int value)
{
    char text[16];
    return QString::fromLatin1(text, RomanText(value, text));
}

std::optional<qint64> NumeralValue(QByteArrayView number, GlyphFamily family)
{
    return NumberValue(number, family);
}

Evaluation EvaluateEquation(const QString &text, GlyphFamily family)
{
    for (const QChar ch : text) {
        // Refused before the conversion to Latin-1, with the same result as text that is no
        // equation.
        if (ch.unicode() > 127)
            return {};
    }
    return Evaluate(text.toLatin1(), family);
}

// Tries every allowed change by flipping bits in the masks of the positions, and reads each state
// through the tables rather than through ReadEquation. Matches go only to places that the glyphs
// of a position use, so no new position arises. Other counts than 1 and 2 give no answers, as
// flipEach nests no deeper.
QVector<EquationAnswer> EquationAnswers(const EquationReading &reading, MatchChange change,
                                        int count)
{
    QVector<EquationAnswer> answers;
    if (!reading.ok || count < 1 || count > 2)
        return answers;
    // Every place of every position, which position it belongs to and its bit there.
    QVector<Slot> positions;
    // The places of all positions are numbered in one run; these two lists lead from such a number
    // back to its position and its bit in that position's mask.
    QVarLengthArray<int, 64> slotOf;
    QVarLengthArray<int, 64> bitOf;
    QVarLengthArray<int, 16> mask; // per position, the places filled
    QVarLengthArray<int, 64> occupied, empty;
    for (const GlyphRead &glyph : reading.glyphs) {
        Slot slot = MakeSlot(reading.family, glyph);
        int filled = 0;
        for (int k = 0; k < slot.places.size(); ++k) {
            // Filled places come from the glyph's table and not from the matches themselves, so an
            // answer's figure has its strokes exactly on the table's places.
            const bool here = FindGlyph(reading.family, glyph.symbol)->strokes.contains(slot.places[k]);
            filled |= here ? 1 << k : 0;
            (here ? occupied : empty).append(int(slotOf.size()));
            slotOf.append(int(positions.size()));
            bitOf.append(1 << k);
        }
        mask.append(filled);
        positions.append(slot);
    }

    // Starting with the text as read keeps changes that lead back to it out of the answers.
    // Answers are distinct by text: when two changes spell the same equation, only the figure of
    // the first one tried is kept.
    QStringList seen{reading.text};
    // Reads the positions as they now stand: most states are no equation and are dropped
    // before any string is made.
    auto consider = [&] {
        char symbols[64] = {};
        char text[64];
        const qsizetype n = std::min<qsizetype>(positions.size(), 64);
        int length = 0;
        for (qsizetype i = 0; i < n; ++i) {
            symbols[i] = positions[i].symbolOfMask[mask[i]];
            if (symbols[i] == '?')
                return;
        }
        // Must come before the symbols are joined, because the text built below no longer shows
        // where a position was emptied.
        if (EmptyPositionSplitsNumbers(symbols, n))
            return;
        for (qsizetype i = 0; i < n; ++i) {
            if (symbols[i] != 0)
                text[length++] = symbols[i];
        }
        const QByteArrayView view(text, length);
        if (!Evaluate(view, reading.family).holds)
            return;
        const QString found = QString::fromLatin1(view);
        if (seen.contains(found))
            return;
        seen.append(found);
        EquationAnswer answer{found, {}};
        for (qsizetype i = 0; i < n; ++i)
            AppendFilledPlaces(answer.figure, positions[i].places, mask[i], positions[i].origin);
        answers.append(answer);
    };

    // Every choice of `count` places to empty (from the filled ones) and of `count` places to
    // fill (from the empty ones), as the change asks.
    const int takeCount = change == MatchChange::Add ? 0 : count;
    // A move both takes and puts, so the number of matches stays the same.
    const int putCount = change == MatchChange::TakeAway ? 0 : count;
    // Exclusive or makes the same call undo itself, which is how the masks return to the reading
    // after each try.
    auto flip = [&](int place) { mask[slotOf[place]] ^= bitOf[place]; };
    // Calls each() for every set of k (0, 1 or 2) of the places `from`, with those places
    // flipped while it runs.
    auto flipEach = [&flip](const QVarLengthArray<int, 64> &from, int k, const auto &each) {
        if (k == 0) {
            each();
            return;
        }
        for (qsizetype i = 0; i < from.size(); ++i) {
            flip(from[i]);
            if (k == 1) {
                each();
            } else {
                // Starting at i + 1 tries each pair once and never flips a place back with itself.
                for (qsizetype j = i + 1; j < from.size(); ++j) {
                    flip(from[j]);
                    each();
                    flip(from[j]);
                }
            }
            flip(from[i]);
        }
    };
    // The inner choice runs while the outer one is in force. Both lists were fixed from the
    // reading, so a place just emptied is not refilled in the same try. For "1+1=2", with 13
    // filled and 16 empty places, moving one match makes 13 x 16 = 208 states and moving two makes
    // 78 x 120 = 9360.
    flipEach(occupied, takeCount, [&] { flipEach(empty, putCount, consider); });
    return answers;
}

} // namespace sparvel
