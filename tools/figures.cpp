// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/figures.h"

#include "art/matchart.h"
#include "library/terminaltext.h"
#include "library/trickcheck.h"
#include "tools/outputfile.h"

#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>

using namespace sparvel;

namespace {

constexpr int DotsPerMeter = 3780; // 96 dots per inch

bool SvgTo(QIODevice &out, const QVector<Placement> &matches, double scale, const QString &title,
           QString *error)
{
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    // At 96 dots per inch the figure's width and height are those of the PNG in CSS pixels.
    svg.setResolution(96);
    svg.setSize(PictureSize(scale));
    svg.setViewBox(QRectF(QPointF(0, 0), FigureSize));
    // The generator writes the title into the file as it is given, and a description may hold
    // any text: the title goes in as XML text, its control characters, which XML cannot hold
    // even as references, shown as on a terminal (\x1b).
    svg.setTitle(EscapedForTerminal(title).toHtmlEscaped());
    svg.setDescription(QStringLiteral("Drawn by sparvel-render"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        *error = QStringLiteral("cannot start an SVG drawing");
        return false;
    }
    DrawFigure(painter, QPointF(0, 0), 1.0, matches);
    painter.end();
    return true;
}

QString FileStem(int number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

QString FigureTitle(const DrawnTrick &trick, bool solution)
{
    return QStringLiteral("%1 %2: %3")
        .arg(solution ? QStringLiteral("Solution of trick") : QStringLiteral("Trick"))
        .arg(trick.number)
        .arg(trick.description);
}

} // namespace

DrawnTrick AsDrawn(const TrickReport &report)
{
    DrawnTrick trick;
    trick.number = report.number;
    trick.description = report.description.text;
    trick.instructions = report.load.instructions.split(QStringLiteral("\r\n"));
    // The window stores a missing second line as one space; neither is worth a line on paper.
    while (!trick.instructions.isEmpty() && trick.instructions.last().trimmed().isEmpty())
        trick.instructions.removeLast();
    trick.trick = report.load.trick;
    trick.solution = report.load.solution;
    return trick;
}

QSize PictureSize(double scale)
{
    return QSize(int(std::lround(FigureSize.width() * scale)),
                 int(std::lround(FigureSize.height() * scale)));
}

QImage FigureImage(const QVector<Placement> &matches, double scale)
{
    QImage image(PictureSize(scale), QImage::Format_ARGB32_Premultiplied);
    // 96 dots per inch, as the SVG pictures have it, whatever screen there is or is not.
    image.setDotsPerMeterX(DotsPerMeter);
    image.setDotsPerMeterY(DotsPerMeter);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawFigure(painter, QPointF(0, 0), scale, matches);
    painter.end();
    return image;
}

bool PngTo(QIODevice &out, const QImage &image, const QString &title, QString *error)
{
    QImageWriter writer(&out, "png");
    writer.setText(QStringLiteral("Title"), title);
    writer.setText(QStringLiteral("Software"), QStringLiteral("sparvel-render"));
    if (!writer.write(image)) {
        *error = writer.errorString();
        return false;
    }
    return true;
}

QString FigurePath(const QDir &folder, int number, bool solution, bool svg)
{
    return folder.filePath(FileStem(number)
                           + (solution ? QStringLiteral("-solution") : QStringLiteral("-trick"))
                           + (svg ? QStringLiteral(".svg") : QStringLiteral(".png")));
}

bool WriteFigures(const QString &dir, bool svg, const QVector<DrawnTrick> &tricks, double scale,
                  QString *failed, QString *error)
{
    if (!QDir().mkpath(dir)) {
        *failed = dir;
        *error = QStringLiteral("cannot make the folder");
        return false;
    }
    const QDir folder(dir);
    for (const DrawnTrick &trick : tricks) {
        for (const bool solution : {false, true}) {
            const QVector<Placement> &matches = solution ? trick.solution : trick.trick;
            const QString path = FigurePath(folder, trick.number, solution, svg);
            const QString title = FigureTitle(trick, solution);
            const bool ok = WriteOutput(
                path,
                [&](QIODevice &out, QString *why) {
                    return svg ? SvgTo(out, matches, scale, title, why)
                               : PngTo(out, FigureImage(matches, scale), title, why);
                },
                error);
            if (!ok) {
                *failed = path;
                return false;
            }
        }
    }
    return true;
}
