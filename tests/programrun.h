// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Running one of the project's programs (or a helper such as pdftotext) from a test: its exit
// status and what it wrote, or a warning and exit status -1 when it did not finish in time.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs `program` with `arguments` in `workDir`; `inChild` runs in the child before the program
// starts (to set limits or drop rights). A program that has not finished after `seconds` is
// killed.
inline ProgramRun RunProgram(const QString &program, const QString &workDir,
                             const QStringList &arguments, int seconds = 60,
                             const std::function<void()> &inChild = {})
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(seconds * 1000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        qWarning("%s %s did not finish: %s", qPrintable(program), qPrintable(arguments.join(u' ')),
                 qPrintable(process.errorString()));
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A run whose standard output is UTF-8 text, read as such.
struct TextRun {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

inline TextRun AsText(const ProgramRun &run)
{
    return {run.exitCode, QString::fromUtf8(run.out), run.err};
}
