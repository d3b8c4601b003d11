// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "app/programstart.h"
#include "app/prompter.h"
#include "cli/commandline.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = AnswerBeforeWindow(sparvel::ArgumentsOf(argc, argv)))
        return *status;
    NameProgramForDesktop();
    // QApplication takes the toolkit's own options out of the command line; what is left is ours.
    QApplication app(argc, argv);
    QString library;
    bool coach = false;
    if (const std::optional<int> status =
            ReadLibraryArgument(QCoreApplication::arguments(), &library, &coach))
        return *status;

    MessageBoxPrompter prompter;
    Form1 window(prompter, library, coach ? PlayMode::WithCoach : PlayMode::Alone);
    prompter.setParent(&window);
    // The load event is the first event the program handles, so a failure to read the library at
    // start-up ends the event loop the same way as one later on.
    QMetaObject::invokeMethod(&window, &Form1::Form_Load, Qt::QueuedConnection);
    return app.exec();
}
