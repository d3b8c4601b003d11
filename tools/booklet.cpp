// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/booklet.h"

#include "art/matchart.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

using namespace sparvel;

// Writes a PDF booklet of a title page, then all puzzles, then all solutions. WriteBooklet() sets
// up the writer and painter and hands them to one Booklet, which plans in millimetres from the
// sheet's corner and turns lengths into dots through px() as it draws. Page numbers come from a
// counter that only beginPage() advances, while the title page announces page ranges worked out
// beforehand, so that sum and the paging in trickPages() must agree. A page that cannot be begun
// stops the rest and comes back as false.
QFont SansFont(bool bold)
{
    // "sans-serif" is the name under which the system's font configuration keeps its sans font;
    // the style hint finds one where no such name is known.
    QFont font;
    font.setFamilies({QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    // Ligatures would put "fi" into the PDF as one character, which a search for "five" or a
    // copy of the text would not find.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

namespace {

// The page's plan, in millimetres.
constexpr double Margin = 18; // on every side; the header and the page number stand in it
constexpr double ColumnGap = 10;
constexpr double RowGap = 8;
// The same for every cell, however short its text, so the figures of a row stand level.
constexpr double TextRoom = 21; // above each figure: number and description, instructions
constexpr double TextGap = 2;   // between the text and the figure
// Point sizes of the texts.
constexpr double TitlePoints = 26;
constexpr double CountPoints = 14;
constexpr double PlanPoints = 11;
constexpr double HeadingPoints = 11;
constexpr double InstructionPoints = 10;
constexpr double MarginPoints = 9;
constexpr double SmallestPoints = 6;

// Takes fractions of a point, which the shrinking in cell() needs: 10 points times 0.95 are 9.5.
QFont Font(double points, bool bold = false)
{
    QFont font = SansFont(bold);
    font.setPointSizeF(points);
    return font;
}

QString PagesText(int first, int last)
{
    return first == last ? QStringLiteral("page %1").arg(first)
                         : QStringLiteral("pages %1 to %2").arg(first).arg(last);
}

// Keeps references to the writer and the painter, so both must outlive it, and the painter must
// already be active on the writer. One object serves one document, as its page count starts at the
// first page.
class Booklet {
public:
    Booklet(QPdfWriter &pdf, QPainter &pagePainter, const QString &bookTitle)
        : writer(pdf), painter(pagePainter), title(bookTitle)
    {
        const QSizeF page = pdf.pageLayout().fullRect(QPageLayout::Millimeter).size();
        pageWidth = page.width();
        pageHeight = page.height();
        // Columns have one gap fewer than their number. With two columns, for example, A4's 210 mm
        // would leave (210 - 36 - 10) / 2 = 82 mm for each.
        cellWidth = (pageWidth - 2 * Margin - (BookletColumns - 1) * ColumnGap) / BookletColumns;
        cellHeight = (pageHeight - 2 * Margin - (BookletRows - 1) * RowGap) / BookletRows;
        const double aspect = FigureSize.width() / FigureSize.height();
        // The greatest height that fits both ways: what the text leaves of the cell, or the height
        // the figure has at the cell's full width. The width then follows from it, so the figure
        // keeps its proportions and never outgrows the cell.
        figureHeight = std::min(cellHeight - TextRoom - TextGap, cellWidth / aspect);
        figureWidth = figureHeight * aspect;
    }

    // Each writes one page or more; false when the writer could not begin a page.
    bool titlePage(int tricks);
    bool trickPages(const QVector<DrawnTrick> &tricks, bool solutions);

private:
    // An inch is 25.4 mm and the resolution is in dots per inch: at 1200, a margin of 18 mm comes
    // to about 850 dots.
    double px(double mm) const { return mm / 25.4 * writer.resolution(); }
    QRectF pxRect(double left, double top, double width, double height) const
    {
        return QRectF(px(left), px(top), px(width), px(height));
    }
    bool beginPage();
    void marginTexts(const QString &heading);
    void cell(const DrawnTrick &trick, bool solution, double left, double top);

    QPdfWriter &writer;
    QPainter &painter;
    QString title;
    int pages = 0;
    double pageWidth = 0;
    double pageHeight = 0;
    double cellWidth = 0;
    double cellHeight = 0;
    double figureWidth = 0;
    double figureHeight = 0;
};

bool Booklet::beginPage()
{
    // Beginning the painter has already opened the first page; calling newPage() for it would
    // leave a blank sheet in front.
    if (pages > 0 && !writer.newPage())
        return false;
    ++pages;
    return true;
}

// The page number at the foot of every page, and a heading at the top of every page but the
// title page.
void Booklet::marginTexts(const QString &heading)
{
    // Call after beginPage(), so that the count is this page's number. The pen and font set here
    // stay set on the painter.
    painter.setPen(Qt::black);
    painter.setFont(Font(MarginPoints));
    painter.drawText(pxRect(0, pageHeight - Margin, pageWidth, Margin), Qt::AlignCenter,
                     QString::number(pages));
    if (heading.isEmpty())
        return;
    const QRectF top = pxRect(Margin, 0, pageWidth - 2 * Margin, Margin);
    painter.setFont(Font(MarginPoints, true));
    painter.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, heading);
    painter.setFont(Font(MarginPoints));
    // The title may take half the width between the margins, 87 mm on A4, and is cut with an
    // ellipsis beyond that, to keep clear of the heading on the left. It is measured in the font
    // just set and for the writer, as screen metrics would give other widths.
    painter.drawText(top, Qt::AlignRight | Qt::AlignVCenter,
                     QFontMetricsF(painter.font(), &writer)
                         .elidedText(title, Qt::ElideRight, px(pageWidth / 2 - Margin)));
}

bool Booklet::titlePage(int tricks)
{
    if (!beginPage())
        return false;
    // Rounded up to whole pages. If six tricks went on a page, 13 would need (13 + 5) / 6 = 3
    // pages a part: puzzles on pages 2 to 4, solutions on 5 to 7.
    const int perPart = (tricks + TricksPerPage - 1) / TricksPerPage;
    const double width = pageWidth - 2 * Margin;
    painter.setPen(Qt::black);
    painter.setFont(Font(TitlePoints, true));
    QRectF titleRect = pxRect(Margin, pageHeight * 0.3, width, pageHeight * 0.3);
    QRectF used;
    // `used` receives the rectangle the wrapped title really took, so a title of several lines
    // pushes the count down.
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title, &used);
    double y = used.bottom() + px(10);
    painter.setFont(Font(CountPoints));
    const QString count =
        tricks == 1 ? QStringLiteral("1 trick") : QStringLiteral("%1 tricks").arg(tricks);
    painter.drawText(QRectF(px(Margin), y, px(width), px(20)), Qt::AlignHCenter | Qt::AlignTop,
                     count, &used);
    // With no tricks each part has no pages, and the ranges would run backwards, from 2 to 1.
    if (tricks > 0) {
        y = used.bottom() + px(6);
        painter.setFont(Font(PlanPoints));
        painter.drawText(
            QRectF(px(Margin), y, px(width), px(20)), Qt::AlignHCenter | Qt::AlignTop,
            QStringLiteral("Puzzles on %1, solutions on %2.")
                .arg(PagesText(2, 1 + perPart), PagesText(2 + perPart, 1 + 2 * perPart)));
    }
    marginTexts(QString());
    return true;
}

// One trick in its cell: "N. Description" and the instruction lines above the figure. A text too
// long for its room is set smaller, down to a size still legible, and cut off below that.
void Booklet::cell(const DrawnTrick &trick, bool solution, double left, double top)
{
    const QString heading = QStringLiteral("%1. %2").arg(trick.number).arg(trick.description);
    const QString instructions = trick.instructions.join(u'\n');
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRectF room = pxRect(left, top, cellWidth, TextRoom);
    double shrink = 1.0;
    QFont headingFont, instructionFont;
    double headingHeight = 0;
    // Measures both texts at the current size and takes 5 percent of the full size off until they
    // fit together, so the instructions go from 10 to 9.5 points and on. Heading and instructions
    // shrink alike. The limit at the smallest size also ends the loop for a text that never fits.
    for (;;) {
        headingFont = Font(HeadingPoints * shrink, true);
        instructionFont = Font(InstructionPoints * shrink);
        // The height is as good as endless, so that only the width makes the text wrap and its
        // whole height is reported.
        const QRectF unbounded(0, 0, room.width(), 1e9);
        headingHeight =
            QFontMetricsF(headingFont, &writer).boundingRect(unbounded, flags, heading).height();
        const double instructionHeight = instructions.isEmpty()
                                             ? 0
                                             : QFontMetricsF(instructionFont, &writer)
                                                   .boundingRect(unbounded, flags, instructions)
                                                   .height();
        if (headingHeight + instructionHeight <= room.height()
            || InstructionPoints * shrink <= SmallestPoints)
            break;
        shrink -= 0.05;
    }
    // The clip cuts off text that is still too long; restoring drops it again, or the figure below
    // would be clipped away too.
    painter.save();
    painter.setClipRect(room);
    painter.setPen(Qt::black);
    painter.setFont(headingFont);
    painter.drawText(room, flags, heading);
    painter.setFont(instructionFont);
    // Starts right below the heading. It wraps as measured, because the flags, font and width are
    // the same.
    painter.drawText(room.adjusted(0, headingHeight, 0, 0), flags, instructions);
    painter.restore();

    // Placed by the fixed room, not by the height of the text. The scale passed on is dots per
    // unit of FigureSize.
    const QRectF figure = pxRect(left, top + TextRoom + TextGap, figureWidth, figureHeight);
    DrawFigure(painter, figure.topLeft(), figure.width() / FigureSize.width(),
               solution ? trick.solution : trick.trick, BoxStyle::Print);
}

// Both parts go through the tricks in the same order, so a solution stands at the same place on
// its page as its puzzle. An empty list writes no page and counts as success.
bool Booklet::trickPages(const QVector<DrawnTrick> &tricks, bool solutions)
{
    const QString heading = solutions ? QStringLiteral("Solutions") : QStringLiteral("Puzzles");
    for (qsizetype i = 0; i < tricks.size(); ++i) {
        const int place = int(i % TricksPerPage);
        if (place == 0) {
            if (!beginPage())
                return false;
            marginTexts(heading);
        }
        // Cells fill from left to right, then downwards: with two columns, place 3 is column 1 of
        // row 1, both counted from 0.
        const int column = place % BookletColumns;
        const int row = place / BookletColumns;
        cell(tricks[i], solutions, Margin + column * (cellWidth + ColumnGap),
             Margin + row * (cellHeight + RowGap));
    }
    return true;
}

} // namespace

// `error` must not be null; it is written only when the result is false. By the time a later page
// fails, `out` may already hold part of a document.
bool WriteBooklet(QIODevice &out, const QString &title, const QVector<DrawnTrick> &tricks,
                  Paper paper, QString *error)
{
    QPdfWriter writer(&out);
    writer.setPageSize(QPageSize(paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter));
    // Without margins the painter's origin is the sheet's corner, from which Booklet measures.
    // Size and margins are set before the painter begins, as that opens the first page.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("sparvel-render"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = QStringLiteral("cannot start a PDF");
        return false;
    }
    Booklet booklet(writer, painter, title);
    const bool paged = booklet.titlePage(int(tricks.size())) && booklet.trickPages(tricks, false)
                       && booklet.trickPages(tricks, true);
    // Ended after a failure too, so the document is closed before the function returns.
    painter.end();
    if (!paged) {
        *error = QStringLiteral("cannot start a new page");
        return false;
    }
    return true;
}
