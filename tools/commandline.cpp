/*
 * Writes text to a stream as UTF-8, and settles the command lines that need no work done: the
 * caller gets a status to exit with, or nothing when it should go on.
 */
#include "tools/commandline.h"

#include "app/version.h"

namespace sparvel {

void Print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

std::optional<int> AnswerCommandLine(const char *tool, const char *usage, Answer answer,
                                     const QString *problem, int done, int badUse)
{
    const QLatin1StringView name(tool);
    // Tested before `problem`, so a caller that passes both gets the help and `done`.
    if (answer == Answer::Help) {
        Print(stdout, QString::fromLatin1(usage));
        return done;
    }
    if (answer == Answer::Version) {
        Print(stdout, QStringLiteral("%1 %2\n").arg(name, QLatin1StringView(SPARVEL_VERSION)));
        return done;
    }
    if (problem) {
        Print(stderr, QStringLiteral("%1: %2\n").arg(name, *problem));
        Print(stderr, QString::fromLatin1(usage).section(u'\n', 0, 0)
                          + QStringLiteral("\nTry %1 --help for more.\n").arg(name));
        return badUse;
    }
    return std::nullopt;
}

} // namespace sparvel
