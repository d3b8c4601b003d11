// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The floor that the window's start-up is held against: a plain window of the same controls. Its
// menu of four commands, the list filled from the description lines of the library in the working
// folder, the two text boxes, the labels, two framed boxes, three buttons, and 80 small pictures
// (16 templates and 64 matches) loaded from the icon files there, as the window has them.

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

// The list, to tell that it was filled; the window is not yet shown.
inline QListWidget *BuildPlainWindow(QMainWindow &window, const QDir &folder)
{
    const QStringList iconNames = folder.entryList({QStringLiteral("*.ico")}, QDir::Files);
    for (const char *command :
         {"&Add & Save New Trick", "&Delete Trick & Resave", "&Help", "&Format"})
        window.menuBar()->addAction(QString::fromLatin1(command));
    auto *surface = new QWidget(&window);
    window.setCentralWidget(surface);
    auto *list = new QListWidget(surface);
    list->setGeometry(4, 22, 140, 368);
    QFile file(folder.filePath(QStringLiteral("Sparvel.txt")));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith('*'))
                list->addItem(QString::fromLatin1(line.mid(1).trimmed()));
        }
    }
    (new QLineEdit(QStringLiteral("Description"), surface))->setGeometry(150, 4, 185, 25);
    (new QPlainTextEdit(surface))->setGeometry(150, 32, 185, 33);
    for (const char *caption : {" Click a Trick", " TRICK", " SOLUTION", "LabCoordsa"})
        new QLabel(QString::fromLatin1(caption), surface);
    for (int box = 0; box < 2; ++box) {
        auto *frame = new QFrame(surface);
        frame->setFrameShape(QFrame::Box);
        frame->setGeometry(150, 140 + 140 * box, 190, 130);
    }
    for (int i = 0; i < 3; ++i)
        (new QPushButton(QStringLiteral("Button"), surface))->setGeometry(4 + 140 * i, 412, 93, 21);
    for (int i = 0; i < 80 && !iconNames.isEmpty(); ++i) {
        auto *picture = new QLabel(surface);
        picture->setPixmap(QPixmap(folder.filePath(iconNames.at(i % iconNames.size()))));
        picture->setGeometry(150 + (i % 16) * 11, 70 + (i / 16) * 6, 32, 32);
    }
    window.resize(341, 470);
    return list;
}
