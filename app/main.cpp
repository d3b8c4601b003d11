#include "app/form1.h"
#include "app/prompter.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MessageBoxPrompter prompter;
    Form1 window(prompter);
    prompter.setParent(&window);
    window.Form_Load();
    if (window.Ended())
        return 1;
    return app.exec();
}
