// Draws the picture of each of the 16 match directions into its icon file, and the program's
// icon as a PNG, into the folder given on the command line.

#include "app/matchart.h"
#include "board/orientation.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: sparvel-makeicons FOLDER\n");
        return 2;
    }
    const QDir folder(args.at(1));
    for (int code = 0; code < sparvel::NumOrientations; ++code) {
        const QString path = folder.filePath(QString::fromLatin1(sparvel::Orientations[code].iconFile));
        QImageWriter writer(path, "ico");
        if (!writer.write(sparvel::MatchPicture(code))) {
            std::fprintf(stderr, "sparvel-makeicons: %s: %s\n", qPrintable(path),
                         qPrintable(writer.errorString()));
            return 1;
        }
    }
    const QString iconPath = folder.filePath(QStringLiteral("sparvel.png"));
    if (!sparvel::IconPicture(128).save(iconPath, "png")) {
        std::fprintf(stderr, "sparvel-makeicons: cannot write %s\n", qPrintable(iconPath));
        return 1;
    }
    return 0;
}
