#include "app/form1.h"
#include "app/prompter.h"
#include "version.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // The window takes no arguments of its own; these two answer before any window is made, so
    // they work without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("sparvel %s\n", SPARVEL_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: sparvel [--version | --help]\n\n"
                        "Opens the Sparvel window on the library Sparvel.txt in the working folder.\n"
                        "The installed launcher runs it in ~/.local/share/sparvel (or\n"
                        "$XDG_DATA_HOME/sparvel). See sparvel(6).\n");
            return 0;
        }
    }
    QApplication app(argc, argv);
    MessageBoxPrompter prompter;
    Form1 window(prompter);
    prompter.setParent(&window);
    // The load event is the first event the program handles, so a failure to read the library at
    // start-up ends the event loop the same way as one later on.
    QMetaObject::invokeMethod(&window, &Form1::Form_Load, Qt::QueuedConnection);
    return app.exec();
}
