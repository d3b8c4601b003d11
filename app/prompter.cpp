// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prompter.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

// Messages keep CR LF between their lines; the box breaks lines at LF alone.
QString Displayed(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Where no window manager hands the focus back, the screen's focus stays with the closed box;
// the window takes it back itself, and with it its own focus widget.
void Refocus(QWidget *window)
{
    if (window && window->isVisible()) {
        window->activateWindow();
        if (QWidget *focus = window->focusWidget())
            focus->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace

bool MessageBoxPrompter::confirm(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, Displayed(text), QMessageBox::Yes | QMessageBox::No,
                    parent);
    const bool yes = box.exec() == QMessageBox::Yes;
    Refocus(parent);
    return yes;
}

void MessageBoxPrompter::notify(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ProgramTitle, Displayed(text), QMessageBox::Ok, parent);
    box.exec();
    Refocus(parent);
}

void MessageBoxPrompter::endProgram()
{
    QCoreApplication::exit(1);
}
