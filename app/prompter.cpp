#include "app/prompter.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

// Messages keep CR LF between their lines; the box breaks lines at LF alone.
QString Displayed(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

bool MessageBoxPrompter::confirm(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, Displayed(text), QMessageBox::Yes | QMessageBox::No,
                    parent);
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxPrompter::notify(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ProgramTitle, Displayed(text), QMessageBox::Ok, parent);
    box.exec();
}

void MessageBoxPrompter::endProgram()
{
    QCoreApplication::exit(1);
}
