// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the pictures of the 16 match directions into their icon files, each file holding the
// drawing at every side of MatchPictureSides, and the program's icon at the sizes of the desktop's
// icon theme as PNG files and once as SVG, into the folder given on the command line.

#include "art/icofile.h"
#include "art/matchart.h"
#include "board/orientation.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cstdio>

namespace {

bool Fail(const QString &path, const QString &why)
{
    std::fprintf(stderr, "sparvel-makeicons: %s: %s\n", qPrintable(path), qPrintable(why));
    return false;
}

bool WriteMatchIcon(const QString &path, int code)
{
    QList<QImage> pictures;
    for (int side : sparvel::MatchPictureSides)
        pictures.append(sparvel::MatchPicture(code, side));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !WriteIcoFile(file, pictures) || !file.commit())
        return Fail(path, file.errorString());
    return true;
}

bool WriteSvgIcon(const QString &path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(32, 32));
    svg.setViewBox(QRect(0, 0, 32, 32));
    svg.setTitle(QStringLiteral("Sparvel"));
    QPainter painter;
    if (!painter.begin(&svg))
        return Fail(path, QStringLiteral("cannot write"));
    sparvel::DrawIcon(painter);
    painter.end();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: sparvel-makeicons FOLDER [SIZE...]\n");
        return 2;
    }
    const QDir folder(args.at(1));
    for (int code = 0; code < sparvel::NumOrientations; ++code) {
        if (!WriteMatchIcon(
                folder.filePath(QString::fromLatin1(sparvel::Orientations[code].iconFile)), code))
            return 1;
    }
    // The program's icon at each size the build asks for.
    for (const QString &sizeText : args.mid(2)) {
        const int size = sizeText.toInt();
        const QString path = folder.filePath(QStringLiteral("sparvel-%1.png").arg(size));
        if (!sparvel::IconPicture(size).save(path, "png")) {
            Fail(path, QStringLiteral("cannot write"));
            return 1;
        }
    }
    return WriteSvgIcon(folder.filePath(QStringLiteral("sparvel.svg"))) ? 0 : 1;
}
