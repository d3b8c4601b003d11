#include "app/form1.h"
#include "app/prompter.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MessageBoxPrompter prompter;
    Form1 window(prompter);
    prompter.setParent(&window);
    // The load event is the first event the program handles, so a failure to read the library at
    // start-up ends the event loop the same way as one later on.
    QMetaObject::invokeMethod(&window, &Form1::Form_Load, Qt::QueuedConnection);
    return app.exec();
}
