// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the window's start-up as a whole process: the plain window of the same controls
// (bench/plainwindow.h) built from the working folder, shown, ended after its first frame.

#include "bench/firstframe.h"
#include "bench/plainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QuitAfterFirstFrame quit;
    QMainWindow window;
    if (BuildPlainWindow(window, QDir::current())->count() == 0)
        return 1;
    window.show();
    return app.exec();
}
