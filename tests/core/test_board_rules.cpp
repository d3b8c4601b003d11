// SPDX-License-Identifier: GPL-3.0-or-later
// The board's rules over plain numbers: the 16 directions, turning, orientation tags, the 16-bit
// rounding, the home pile, the box test and where a placement lands.

#include "board/boxes.h"
#include "board/homepile.h"
#include "board/int16.h"
#include "board/orientation.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace sparvel;

// Lets a LayoutFault travel in a QTest data column, since addColumn and QFETCH carry values
// through Qt's metatype system. The macro specialises a template, so it stands outside every
// namespace and names the type in full.
Q_DECLARE_METATYPE(sparvel::LayoutFault)

class TestBoardRules : public QObject {
    Q_OBJECT

private slots:
    // QTest calls the private slots in the order of their declaration. A slot whose name ends in
    // _data fills the table for the slot of the same name, which then runs once for each row; the
    // two names must therefore change together.
    void everyCodeHasItsCompassNameIconFileAndSize_data();
    void everyCodeHasItsCompassNameIconFileAndSize();
    void oppositeAndMirroredCodesShareTheirSize();

    // The expected values sit in the _data slots and the checks in their partners, so a new case
    // is one more row, with no change to the code that checks it.
    void aTurnStepsOneCodeAndWrapsBetween15And0_data();
    void aTurnStepsOneCodeAndWrapsBetween15And0();
    void sixteenTurnsEitherWayComeBackToTheStartingCode();

    void aTagReadsAsTheNumberItBeginsWith_data();
    void aTagReadsAsTheNumberItBeginsWith();
    void everyTagTheProgramWritesReadsBackAsItsCode();

    void toInt16RoundsHalvesToEvenAndRefusesWhatDoesNotFit_data();
    void toInt16RoundsHalvesToEvenAndRefusesWhatDoesNotFit();

    void theHomePileIsFourStaggeredRowsOfCrossedPairs_data();
    void theHomePileIsFourStaggeredRowsOfCrossedPairs();

    void inRectangleCountsBothCornersAsInside_data();
    void inRectangleCountsBothCornersAsInside();
    void aSpriteLiesInABoxByItsTopLeftCornerOnly_data();
    void aSpriteLiesInABoxByItsTopLeftCornerOnly();

    void aPlacementLandsAtTheBoxCornerPlusItsOffsets_data();
    void aPlacementLandsAtTheBoxCornerPlusItsOffsets();
    void aPlacementThatCannotBeLaidOutSaysWhy_data();
    void aPlacementThatCannotBeLaidOutSaysWhy();
};

void TestBoardRules::everyCodeHasItsCompassNameIconFileAndSize_data()
{
    // The codes run clockwise from north in steps of 22.5 degrees: code 6 is 135 degrees, hence
    // SE. The sizes follow the slant: 6 by 26 upright, 13 by 26 steep, 23 by 23 diagonal, 26 by 13
    // shallow and 26 by 6 lying flat.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("compass");
    QTest::addColumn<QString>("iconFile");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("0 N") << 0 << "N"
                         << "MatchN.ico" << 6 << 26;
    QTest::newRow("1 NNE") << 1 << "NNE"
                           << "MatchNNE.ico" << 13 << 26;
    QTest::newRow("2 NE") << 2 << "NE"
                          << "MatchNE.ico" << 23 << 23;
    QTest::newRow("3 ENE") << 3 << "ENE"
                           << "MatchENE.ico" << 26 << 13;
    QTest::newRow("4 E") << 4 << "E"
                         << "MatchE.ico" << 26 << 6;
    QTest::newRow("5 ESE") << 5 << "ESE"
                           << "MatchESE.ico" << 26 << 13;
    QTest::newRow("6 SE") << 6 << "SE"
                          << "MatchSE.ico" << 23 << 23;
    QTest::newRow("7 SSE") << 7 << "SSE"
                           << "MatchSSE.ico" << 13 << 26;
    // From here the sizes repeat those of codes 0 to 7, because a match turned end for end fills
    // the same rectangle; the names and icon files still differ.
    QTest::newRow("8 S") << 8 << "S"
                         << "MatchS.ico" << 6 << 26;
    QTest::newRow("9 SSW") << 9 << "SSW"
                           << "MatchSSW.ico" << 13 << 26;
    QTest::newRow("10 SW") << 10 << "SW"
                           << "MatchSW.ico" << 23 << 23;
    QTest::newRow("11 WSW") << 11 << "WSW"
                            << "MatchWSW.ico" << 26 << 13;
    QTest::newRow("12 W") << 12 << "W"
                          << "MatchW.ico" << 26 << 6;
    QTest::newRow("13 WNW") << 13 << "WNW"
                            << "MatchWNW.ico" << 26 << 13;
    QTest::newRow("14 NW") << 14 << "NW"
                           << "MatchNW.ico" << 23 << 23;
    QTest::newRow("15 NNW") << 15 << "NNW"
                            << "MatchNNW.ico" << 13 << 26;
}

void TestBoardRules::everyCodeHasItsCompassNameIconFileAndSize()
{
    // QFETCH finds a column by the variable's name and type, so both must match the addColumn call
    // of the _data slot.
    QFETCH(int, code);
    QFETCH(QString, compass);
    QFETCH(QString, iconFile);
    QFETCH(int, width);
    QFETCH(int, height);
    // The table's text becomes a QString first, so that QCOMPARE gets the same type on both sides
    // and prints both texts when they differ.
    QCOMPARE(QString::fromLatin1(Orientations[code].compass), compass);
    QCOMPARE(QString::fromLatin1(Orientations[code].iconFile), iconFile);
    QCOMPARE(Orientations[code].width, width);
    QCOMPARE(Orientations[code].height, height);
}

// Turning a match by half a circle, or mirroring it, never changes how much room it takes.
void TestBoardRules::oppositeAndMirroredCodesShareTheirSize()
{
    // Compares the table with itself and needs no expected sizes, so it catches a wrong entry even
    // if the same mistake were copied into the rows above.
    for (int c = 0; c < NumOrientations; ++c) {
        const Orientation &o = Orientations[c];
        // Half a circle is 8 of the 16 steps: code 12 (W) gives 20 % 16 = 4 (E), both 26 by 6.
        const Orientation &opposite = Orientations[(c + 8) % 16];
        // Mirroring left to right turns code c into 16 - c: 3 (ENE) becomes 13 (WNW). The
        // remainder matters for code 0, where 16 - 0 would lie one past the end of the table; it
        // gives 0, as north is its own mirror image.
        const Orientation &mirror = Orientations[(16 - c) % 16];
        // QVERIFY2 prints the code, without which a failure inside the loop would not say which
        // direction is wrong.
        QVERIFY2(o.width == opposite.width && o.height == opposite.height,
                 qPrintable(QString::number(c)));
        QVERIFY2(o.width == mirror.width && o.height == mirror.height,
                 qPrintable(QString::number(c)));
    }
}

void TestBoardRules::aTurnStepsOneCodeAndWrapsBetween15And0_data()
{
    // Clockwise adds one to the code and anticlockwise takes one away. Each way is tried at both
    // ends of the range, where a plain sum would give 16 or -1.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("anticlockwise");
    QTest::addColumn<int>("turned");
    QTest::newRow("0 clockwise") << 0 << false << 1;
    QTest::newRow("7 clockwise") << 7 << false << 8;
    QTest::newRow("14 clockwise") << 14 << false << 15;
    QTest::newRow("15 clockwise wraps to 0") << 15 << false << 0;
    QTest::newRow("1 anticlockwise") << 1 << true << 0;
    QTest::newRow("8 anticlockwise") << 8 << true << 7;
    QTest::newRow("0 anticlockwise wraps to 15") << 0 << true << 15;
    QTest::newRow("15 anticlockwise") << 15 << true << 14;
}

void TestBoardRules::aTurnStepsOneCodeAndWrapsBetween15And0()
{
    QFETCH(int, code);
    QFETCH(bool, anticlockwise);
    QFETCH(int, turned);
    // TurnedCode works on qint16, the width in which codes are kept. The cast to int matches the
    // type of the column, as QCOMPARE wants equal types.
    QCOMPARE(int(TurnedCode(qint16(code), anticlockwise)), turned);
}

void TestBoardRules::sixteenTurnsEitherWayComeBackToTheStartingCode()
{
    // Each start is tried both ways round. Coming back on the sixteenth turn and not before means
    // that the turns pass through all 16 codes, so a step of 2, which would be back after 8 turns,
    // fails.
    for (const bool anticlockwise : {false, true}) {
        for (int start = 0; start < NumOrientations; ++start) {
            qint16 code = qint16(start);
            for (int turn = 1; turn <= 16; ++turn) {
                // The result of one turn is the input of the next, so a code that went wrong once
                // would be carried on through the rest of the round.
                code = TurnedCode(code, anticlockwise);
                // Checked at every step, since a code could leave 0 to 15 on the way and still
                // come back to the start.
                QVERIFY(IsOrientationCode(code));
                // No code comes round again before the sixteenth turn.
                if (turn < 16)
                    QVERIFY(code != start);
            }
            QCOMPARE(int(code), start);
        }
    }
}

void TestBoardRules::aTagReadsAsTheNumberItBeginsWith_data()
{
    // A tag is free text, and the rows fix how much of it counts: spaces before the number are
    // skipped, and reading stops at the first character that cannot belong to it.
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("code");
    QTest::newRow("single digit") << "7" << 7;
    QTest::newRow("two digits") << "15" << 15;
    QTest::newRow("leading spaces skipped") << "  12" << 12;
    QTest::newRow("trailing text ignored") << "3 and more" << 3;
    QTest::newRow("digits then letters") << "11abc" << 11;
    // Text without a number reads as 0, which is also the code for north, so the result alone does
    // not tell a missing number from a real 0.
    QTest::newRow("no number at the start") << "x5" << 0;
    QTest::newRow("empty") << "" << 0;
    // The number comes back as it stands, with no check against 0 to 15. Code -1 is refused later,
    // when a placement is laid out (see the LayoutFault::Code rows below).
    QTest::newRow("negative") << "-2" << -2;
    // A half goes to the even neighbour, the same rule as in ToInt16: 2.5 gives 2 and 3.5 gives 4,
    // where rounding halves upwards would give 3 and 4.
    QTest::newRow("half rounds down to even") << "2.5" << 2;
    QTest::newRow("half rounds up to even") << "3.5" << 4;
    QTest::newRow("fraction above half") << "6.75" << 7;
}

void TestBoardRules::aTagReadsAsTheNumberItBeginsWith()
{
    QFETCH(QString, tag);
    QFETCH(int, code);
    QCOMPARE(int(TagCode(tag)), code);
}

void TestBoardRules::everyTagTheProgramWritesReadsBackAsItsCode()
{
    // Holds writer and reader together: if OrientationTag changed its form, for instance by
    // padding with a space, the first check would fail although TagCode could still read it.
    for (int c = 0; c < NumOrientations; ++c) {
        const QString tag = OrientationTag(qint16(c));
        QCOMPARE(tag, QString::number(c)); // plain digits, no spaces
        QCOMPARE(int(TagCode(tag)), c);
    }
}

void TestBoardRules::toInt16RoundsHalvesToEvenAndRefusesWhatDoesNotFit_data()
{
    // Rounding comes before the range test, so what counts is whether the rounded number fits. In
    // rows where "fits" is false, "result" is a mere filler that the test does not read.
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("result");
    QTest::newRow("0.5 to 0") << 0.5 << true << 0;
    QTest::newRow("1.5 to 2") << 1.5 << true << 2;
    QTest::newRow("2.5 to 2") << 2.5 << true << 2;
    // Only an exact half goes to the even side; the least bit above it rounds up as usual.
    QTest::newRow("2.5000001 to 3") << 2.5000001 << true << 3;
    QTest::newRow("-0.5 to 0") << -0.5 << true << 0;
    QTest::newRow("-1.5 to -2") << -1.5 << true << -2;
    QTest::newRow("-2.5 to -2") << -2.5 << true << -2;
    QTest::newRow("411.9 to 412") << 411.9 << true << 412;
    QTest::newRow("largest") << 32767.0 << true << 32767;
    QTest::newRow("32767.4 still fits") << 32767.4 << true << 32767;
    // 32767.5 lies halfway between 32767 and 32768; the even one is 32768, one more than a qint16
    // holds.
    QTest::newRow("32767.5 rounds past the top") << 32767.5 << false << 0;
    QTest::newRow("32768 overflows") << 32768.0 << false << 0;
    QTest::newRow("smallest") << -32768.0 << true << -32768;
    // The counterpart at the lower end: the even neighbour of -32768.5 is -32768, which fits. The
    // two ends therefore do not behave alike.
    QTest::newRow("-32768.5 rounds to even -32768") << -32768.5 << true << -32768;
    QTest::newRow("-32769 overflows") << -32769.0 << false << 0;
    // NaN and infinity have no whole number to round to, and C++ leaves their conversion to an
    // integer undefined, so they must come back as an empty optional.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << 0;
}

void TestBoardRules::toInt16RoundsHalvesToEvenAndRefusesWhatDoesNotFit()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(int, result);
    const std::optional<qint16> converted = ToInt16(value);
    // Stands before the value is read: a failed QCOMPARE leaves the function, so the optional is
    // never dereferenced when it is unexpectedly empty.
    QCOMPARE(converted.has_value(), fits);
    if (fits)
        QCOMPARE(int(*converted), result);
}

void TestBoardRules::theHomePileIsFourStaggeredRowsOfCrossedPairs_data()
{
    // Each row gives the first place of eight uprights and of their eight crossing partners. A
    // partner lies 6 pixels left of its upright and 6 below its top, in row 0 at 154, 76 against
    // 160, 70.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("uprightTop");
    QTest::addColumn<int>("uprightFirstLeft");
    QTest::addColumn<int>("partnerTop");
    QTest::addColumn<int>("partnerFirstLeft");
    QTest::newRow("row 0: sprites 0-7, partners 32-39") << 0 << 70 << 160 << 76 << 154;
    // The rows step down by 8 pixels each, but their left edges move by 8, 11 and 15 (160, 168,
    // 179, 194), so the lefts cannot be had from one constant step.
    QTest::newRow("row 1: sprites 8-15, partners 40-47") << 1 << 78 << 168 << 84 << 162;
    QTest::newRow("row 2: sprites 16-23, partners 48-55") << 2 << 86 << 179 << 92 << 173;
    QTest::newRow("row 3: sprites 24-31, partners 56-63") << 3 << 94 << 194 << 100 << 188;
}

void TestBoardRules::theHomePileIsFourStaggeredRowsOfCrossedPairs()
{
    QFETCH(int, row);
    QFETCH(int, uprightTop);
    QFETCH(int, uprightFirstLeft);
    QFETCH(int, partnerTop);
    QFETCH(int, partnerFirstLeft);
    for (int k = 0; k < 8; ++k) {
        // Eight sprites to a row, 16 pixels apart: row 2 with k = 3 is sprite 19 at left 179 + 48
        // = 227 and top 86.
        const SpritePlace upright = HomePlace(8 * row + k);
        QCOMPARE(upright.left, float(uprightFirstLeft + 16 * k));
        QCOMPARE(upright.top, float(uprightTop));
        QCOMPARE(int(upright.code), 0);
        // The partner's number is 32 higher: sprite 19 is crossed by sprite 51, at left 173 + 48 =
        // 221 and top 92. Over the four rows this covers sprites 0 to 63.
        const SpritePlace partner = HomePlace(8 * row + k + 32);
        QCOMPARE(partner.left, float(partnerFirstLeft + 16 * k));
        QCOMPARE(partner.top, float(partnerTop));
        QCOMPARE(int(partner.code), 4);
    }
}

void TestBoardRules::inRectangleCountsBothCornersAsInside_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<bool>("inside");
    // The rectangle (10, 20) to (30, 50).
    QTest::newRow("top-left corner") << 10.f << 20.f << true;
    QTest::newRow("bottom-right corner") << 30.f << 50.f << true;
    QTest::newRow("top-right corner") << 30.f << 20.f << true;
    QTest::newRow("bottom-left corner") << 10.f << 50.f << true;
    QTest::newRow("middle") << 20.f << 35.f << true;
    QTest::newRow("on the left edge") << 10.f << 35.f << true;
    // The points just outside miss by a hundredth, so a test that cut the coordinates down to
    // whole numbers would wrongly take 30.01 as inside.
    QTest::newRow("just left") << 9.99f << 35.f << false;
    QTest::newRow("just right") << 30.01f << 35.f << false;
    QTest::newRow("just above") << 20.f << 19.99f << false;
    QTest::newRow("just below") << 20.f << 50.01f << false;
    QTest::newRow("left and above") << 0.f << 0.f << false;
}

void TestBoardRules::inRectangleCountsBothCornersAsInside()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(bool, inside);
    // The point comes first, then the left, top, right and bottom edges. The last two are a
    // corner, not a width and a height.
    QCOMPARE(InRectangle(x, y, 10, 20, 30, 50), inside);
}

void TestBoardRules::aSpriteLiesInABoxByItsTopLeftCornerOnly_data()
{
    // The boxes are 190 by 130 pixels, with corners at 150, 140 and 150, 280. The last pixel
    // inside is thus 150 + 190 - 1 = 339 across, and 140 + 130 - 1 = 269 or 280 + 130 - 1 = 409
    // down.
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    QTest::addColumn<bool>("inTrick");
    QTest::addColumn<bool>("inSolution");
    QTest::newRow("TRICK top-left corner") << 150.f << 140.f << true << false;
    QTest::newRow("TRICK last pixel") << 339.f << 269.f << true << false;
    QTest::newRow("right of TRICK") << 340.f << 200.f << false << false;
    QTest::newRow("below TRICK") << 200.f << 270.f << false << false;
    QTest::newRow("half a pixel left of TRICK") << 149.5f << 200.f << false << false;
    // A sprite may stand at a fraction of a pixel. The box ends at 339, so 339.5 is already
    // outside although it is less than 340.
    QTest::newRow("half a pixel into the right edge") << 339.5f << 200.f << false << false;
    QTest::newRow("between the boxes") << 200.f << 275.f << false << false;
    QTest::newRow("SOLUTION top-left corner") << 150.f << 280.f << false << true;
    QTest::newRow("SOLUTION last pixel") << 339.f << 409.f << false << true;
    QTest::newRow("below SOLUTION") << 339.f << 410.f << false << false;
    // The pile lies above both boxes: its lowest row has its tops at 94 and 100, and the TRICK box
    // begins at 140.
    QTest::newRow("home pile sprite 0") << 160.f << 70.f << false << false;
}

void TestBoardRules::aSpriteLiesInABoxByItsTopLeftCornerOnly()
{
    QFETCH(float, left);
    QFETCH(float, top);
    QFETCH(bool, inTrick);
    QFETCH(bool, inSolution);
    // Each point is tried against both boxes, which also shows that no row's sprite belongs to the
    // two at once.
    QCOMPARE(LiesInBox(left, top, TrickBoxGeometry), inTrick);
    QCOMPARE(LiesInBox(left, top, SolutionBoxGeometry), inSolution);
}

void TestBoardRules::aPlacementLandsAtTheBoxCornerPlusItsOffsets_data()
{
    QTest::addColumn<bool>("solutionBox");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::newRow("TRICK corner") << false << 0 << 0 << 150 << 140;
    QTest::newRow("SOLUTION corner") << true << 0 << 0 << 150 << 280;
    QTest::newRow("inside TRICK") << false << 40 << 25 << 190 << 165;
    // Offsets count from the box's corner and may lead out of it: 150 - 20 = 130 and 140 - 140 =
    // 0. Only the 16-bit range sets a limit, as the next test shows.
    QTest::newRow("negative offsets are not corrected") << false << -20 << -140 << 130 << 0;
    QTest::newRow("past the box is not clipped") << true << 500 << 300 << 650 << 580;
}

void TestBoardRules::aPlacementLandsAtTheBoxCornerPlusItsOffsets()
{
    QFETCH(bool, solutionBox);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, left);
    QFETCH(int, top);
    // Code 5 and sprite 1 are both valid, so the position is the one thing that varies here.
    const LayoutPlace place = PlaceInBox({qint16(x), qint16(y), 5}, 1,
                                         solutionBox ? SolutionBoxGeometry : TrickBoxGeometry);
    // Comes before the position, so that a refused placement fails with its reason and not with a
    // puzzling pair of numbers.
    QCOMPARE(place.fault, LayoutFault::None);
    QCOMPARE(int(place.left), left);
    QCOMPARE(int(place.top), top);
}

void TestBoardRules::aPlacementThatCannotBeLaidOutSaysWhy_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("sprite");
    QTest::addColumn<LayoutFault>("fault");
    QTest::newRow("code 15 on sprite 63 fits") << 10 << 15 << 63 << LayoutFault::None;
    QTest::newRow("code 16 has no picture") << 10 << 16 << 1 << LayoutFault::Code;
    QTest::newRow("code -1 has no picture") << 10 << -1 << 1 << LayoutFault::Code;
    QTest::newRow("sprite 64 does not exist") << 10 << 0 << 64 << LayoutFault::NoSprite;
    // The TRICK box begins at 150, and 150 + 32617 = 32767 is the largest qint16; one pixel more,
    // in the next row, no longer fits.
    QTest::newRow("150 + 32617 still fits") << 32617 << 0 << 1 << LayoutFault::None;
    QTest::newRow("150 + 32618 overflows") << 32618 << 0 << 1 << LayoutFault::Position;
    // Laying out meets the position first, then the sprite, then the picture.
    QTest::newRow("sprite 64 and code 16") << 10 << 16 << 64 << LayoutFault::NoSprite;
    // Rows with two faults at once fix the order of the checks, because only one fault is
    // reported.
    QTest::newRow("overflow and sprite 64") << 32767 << 0 << 64 << LayoutFault::Position;
    QTest::newRow("overflow and code 16") << 32767 << 16 << 1 << LayoutFault::Position;
}

void TestBoardRules::aPlacementThatCannotBeLaidOutSaysWhy()
{
    QFETCH(int, x);
    QFETCH(int, code);
    QFETCH(int, sprite);
    QFETCH(LayoutFault, fault);
    // The offset down is 0 in each row, so the top is 140 and a Position fault can come from x
    // alone.
    QCOMPARE(PlaceInBox({qint16(x), 0, qint16(code)}, sprite, TrickBoxGeometry).fault, fault);
}

// Makes a main with a QCoreApplication, so the test needs no display. The moc file is included
// below because a class with Q_OBJECT that is defined in a .cpp file needs its generated code in
// the same file.
QTEST_GUILESS_MAIN(TestBoardRules)
#include "test_board_rules.moc"
