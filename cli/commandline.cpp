// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commandline.h"

#include "version.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace sparvel {

namespace {

// Why the first write to standard output (or to StandardOutputStream) that failed did so; 0 while
// none has.
int outputFailure = 0;

// Keeps the first reason only, since later failures are often mere consequences of it. An error of
// 0 means the reason is unknown and leaves the place free for a later one.
void NoteError(int error)
{
    if (outputFailure == 0 && error != 0)
        outputFailure = error;
}

void NoteFailure(std::FILE *stream, int error)
{
    // Failures on standard error stay out, because FinishStandardOutput gives the kept reason as
    // that of standard output.
    if (stream != stderr)
        NoteError(error);
}

#ifdef __GLIBC__
ssize_t WriteToStandardOutput(void *, const char *data, size_t size)
{
    // One write may take only part of the data, so the loop goes on from the first byte not yet
    // taken.
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(STDOUT_FILENO, data + done, size - done);
        // A signal interrupted the call before anything was written; this is no failure, and the
        // same bytes are tried again.
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write that returns 0 sets no errno, so EIO stands in as the reason.
            NoteFailure(stdout, put < 0 ? errno : EIO);
            return done > 0 ? ssize_t(done) : -1;
        }
        done += size_t(put);
    }
    return ssize_t(done);
}
#endif

} // namespace

bool PrintBytes(std::FILE *stream, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return true;
    // Cleared first, so that an error left by an earlier call is not taken for the reason of this
    // write.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, size_t(bytes.size()), stream) == size_t(bytes.size()))
        return true;
    NoteFailure(stream, errno);
    return false;
}

bool Print(std::FILE *stream, const QString &text)
{
    return PrintBytes(stream, text.toUtf8());
}

std::FILE *StandardOutputStream()
{
#ifdef __GLIBC__
    // The other callbacks stay null. Without a close callback, closing this stream leaves the
    // descriptor open for stdout, which FinishStandardOutput closes afterwards.
    cookie_io_functions_t functions{};
    functions.write = WriteToStandardOutput;
    if (std::FILE *stream = ::fopencookie(nullptr, "w", functions))
        return stream;
#endif
    return stdout;
}

// Buffered text may fail only when it is flushed, so success is known only after the last close.
// The stream is closed before stdout, and neither can be used after this call.
int FinishStandardOutput(const char *tool, int status, int failed, std::FILE *stream)
{
    // The error flag remembers a write that failed earlier, even when the flush below succeeds.
    bool ok = std::ferror(stream) == 0;
    errno = 0;
    if (std::fflush(stream) != 0) {
        NoteFailure(stream, errno);
        ok = false;
    }
    // When the stream is stdout itself, the close further down is the only one; closing it here
    // too would close it twice.
    if (stream != stdout) {
        // Asked before the close: the stream's pointer is not to be used after it.
        const bool standardError = stream == stderr;
        errno = 0;
        if (std::fclose(stream) != 0) {
            if (!standardError)
                NoteError(errno);
            ok = false;
        }
    }
    // A close can still report a failed write (a network file system writes back then).
    ok = ok && std::ferror(stdout) == 0;
    errno = 0;
    if (std::fclose(stdout) != 0) {
        NoteFailure(stdout, errno);
        ok = false;
    }
    if (ok)
        return status;
    // The reason can be missing, as when other code wrote to plain stdout and only the error flag
    // tells of the failure.
    const QString reason = outputFailure != 0 ? QString::fromLocal8Bit(std::strerror(outputFailure))
                                              : QStringLiteral("a write to it failed");
    Print(stderr, QStringLiteral("%1: cannot write standard output: %2\n")
                      .arg(QLatin1StringView(tool), reason));
    return failed;
}

QStringList ArgumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Goes from left to right and stops at the first request or problem: "--help --bad" asks for help,
// while "--bad --help" is an unknown option. *answer is written only for help and version, so the
// caller sets it beforehand.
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
        // An empty value counts as a missing one unless the option is listed in mayBeEmpty.
        if (i + 1 >= args.size() || (args[i + 1].isEmpty() && !mayBeEmpty.contains(arg)))
            return QStringLiteral("%1 needs a value").arg(arg);
        // The value is taken whatever it looks like, so a "--help" right after a valued option is
        // its value and not a request.
        line.options.append({arg, args[++i]});
    }
    return line;
}

// Help and version come before the problem. Both end in FinishStandardOutput, which closes stdout,
// so a caller that gets a status has nothing more to print there.
std::optional<int> AnswerCommandLine(const char *tool, const char *usage, Answer answer,
                                     const QString *problem, int done, int badUse, int cannotWrite)
{
    const QLatin1StringView name(tool);
    if (answer == Answer::Help) {
        Print(stdout, QString::fromLatin1(usage));
        return FinishStandardOutput(tool, done, cannotWrite);
    }
    if (answer == Answer::Version) {
        Print(stdout, QStringLiteral("%1 %2\n").arg(name, QLatin1StringView(SPARVEL_VERSION)));
        return FinishStandardOutput(tool, done, cannotWrite);
    }
    if (problem) {
        Print(stderr, QStringLiteral("%1: %2\n").arg(name, *problem));
        // Taking the first line drops its line end, which is why the text added after it begins
        // with one.
        Print(stderr, QString::fromLatin1(usage).section(u'\n', 0, 0)
                          + QStringLiteral("\nTry %1 --help for more.\n").arg(name));
        return badUse;
    }
    return std::nullopt;
}

} // namespace sparvel
