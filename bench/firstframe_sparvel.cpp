// SPDX-License-Identifier: GPL-3.0-or-later
// The window started as the program starts it, in the working folder, ended after its first frame.
// The whole process is timed from outside against firstframe_plain.cpp (bench/firstframe.sh).

#include "app/form1.h"
#include "app/programstart.h"
#include "app/prompter.h"
#include "bench/firstframe.h"
#include "cli/commandline.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = AnswerBeforeWindow(sparvel::ArgumentsOf(argc, argv)))
        return *status;
    NameProgramForDesktop();
    QApplication app(argc, argv);
    QString library;
    if (const std::optional<int> status =
            ReadLibraryArgument(QCoreApplication::arguments(), &library))
        return *status;
    const QuitAfterFirstFrame quit;
    MessageBoxPrompter prompter;
    Form1 window(prompter, library);
    prompter.setParent(&window);
    QMetaObject::invokeMethod(&window, &Form1::Form_Load, Qt::QueuedConnection);
    return app.exec();
}
