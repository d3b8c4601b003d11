#include "cli/commandline.h"

#include "version.h"

namespace sparvel {

void Print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

QStringList ArgumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

std::variant<ScannedLine, QString> ScanCommandLine(const QStringList &args,
                                                   const QStringList &valued,
                                                   const QStringList &mayBeEmpty, Answer *answer)
{
    ScannedLine line;
    bool optionsEnd = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (optionsEnd || !arg.startsWith(u'-') || arg == QLatin1StringView("-")) {
            line.words.append(arg);
            continue;
        }
        if (arg == QLatin1StringView("--")) {
            optionsEnd = true;
            continue;
        }
        if (arg == QLatin1StringView("--help") || arg == QLatin1StringView("-h")) {
            *answer = Answer::Help;
            return line;
        }
        if (arg == QLatin1StringView("--version")) {
            *answer = Answer::Version;
            return line;
        }
        if (!valued.contains(arg))
            return QStringLiteral("unknown option %1").arg(arg);
        if (i + 1 >= args.size() || (args[i + 1].isEmpty() && !mayBeEmpty.contains(arg)))
            return QStringLiteral("%1 needs a value").arg(arg);
        line.options.append({arg, args[++i]});
    }
    return line;
}

std::optional<int> AnswerCommandLine(const char *tool, const char *usage, Answer answer,
                                     const QString *problem, int done, int badUse)
{
    const QLatin1StringView name(tool);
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
