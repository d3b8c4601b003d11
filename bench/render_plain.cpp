// SPDX-License-Identifier: GPL-3.0-or-later
// The plain program of the same work as `sparvel-render FILE --png DIR --scale K`, the floor of
// its whole-process time: reads the library, draws and writes both pictures of every trick.
// It draws no text, so it needs no application object. With "unsynced" after the scale, the
// files are renamed over their names unsynced, to show what the sync costs.
//   sparvel-render-plain FILE DIR [K [unsynced]]

#include "bench/plainrender.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: sparvel-render-plain FILE DIR [SCALE [unsynced]]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sparvel-render-plain: cannot read %s\n", argv[1]);
        return 2;
    }
    const QByteArray library = file.readAll();
    const double scale = argc > 3 ? std::atof(argv[3]) : 2.0;
    const bool sync = !(argc > 4 && std::strcmp(argv[4], "unsynced") == 0);
    ::mkdir(argv[2], 0777);
    const int folder = ::open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        std::fprintf(stderr, "sparvel-render-plain: cannot open %s\n", argv[2]);
        return 3;
    }
    const sparvel::TrickList list = sparvel::ReadTrickList(library);
    for (qsizetype i = 0; i < list.tricks.size(); ++i) {
        if (!plainrender::WriteTrick(folder, library, list.tricks[i], int(i + 1), scale, sync)) {
            std::fprintf(stderr, "sparvel-render-plain: cannot write trick %d\n", int(i + 1));
            return 3;
        }
    }
    return ::close(folder) == 0 ? 0 : 3;
}
