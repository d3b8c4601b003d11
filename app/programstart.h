// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program does before its window: it reads its command line and names itself to the
// desktop.

#include <QString>
#include <QStringList>

#include <optional>

// The usage, its first line the synopsis.
extern const char ProgramUsage[];

// Answers --help (or -h) and --version, and refuses a long option it does not know, before the
// toolkit is started, so that none of them needs a display. The exit status when the program is
// to end (0, or 2 for a command line it cannot use, with the usage on standard error); nothing
// when the window is to be made. Other options beginning with a single "-" are the toolkit's
// (-style, -platform, -session, ...), and left to it. `arguments` is the whole command line, the
// program's name first.
std::optional<int> AnswerBeforeWindow(const QStringList &arguments);

// Reads the command line once the toolkit has taken its own options out of it: at most one word,
// the library file to open, which is "Sparvel.txt" in the working folder when none is given
// ("--" ends the options, so that a file name may begin with "-"), and --coach, anywhere before
// "--", for a window that says when the board solves the trick (*coach, where given). The exit
// status, with the usage on standard error, for anything else; nothing, with *library set, when
// the window is to be made.
std::optional<int> ReadLibraryArgument(const QStringList &arguments, QString *library,
                                       bool *coach = nullptr);

// Names the program to the desktop before its first window: the class of its windows (WM_CLASS on
// X11) and the desktop entry they belong to (the application id on Wayland), which the entry
// names back as its StartupWMClass, so that a dock ties the window to its entry.
void NameProgramForDesktop();
