// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/editnotice.h"

#include "library/libraryfile.h"
#include "library/trickformat.h"

namespace sparvel {

// Puts the outcome of a library change into words: one text for the problem, one for what became
// of the file. DescribeEdit chooses both by the outcome. WindowNotice calls it and sets its
// caller's words in front, while NoticeLine joins the two texts of a notice already made. An
// outcome that needs no notice comes back as nothing, which WindowNotice turns into an empty
// string.
std::optional<EditNotice> DescribeEdit(const LibraryEdit &edit, const QString &file,
                                       qsizetype tricks)
{
    const QString quoted = QStringLiteral("'%1'").arg(file);
    const QString unchanged = QStringLiteral("The file was left as it was.");
    // Shared by the four outcomes that differ only in their verb; each leaves the file untouched
    // and takes its cause from edit.reason.
    const auto cannot = [&](const char *verb) {
        return EditNotice{
            QStringLiteral("cannot %1 %2: %3").arg(QLatin1StringView(verb), quoted, edit.reason),
            unchanged};
    };
    switch (edit.outcome) {
    case LibraryEdit::Done:
        return std::nullopt;
    case LibraryEdit::CannotLock:
        return cannot("lock");
    case LibraryEdit::CannotRead:
        return cannot("read");
    case LibraryEdit::CannotWrite:
        return cannot("write");
    case LibraryEdit::UntrustedLink:
        return cannot("use");
    // The problem reads as for CannotWrite, but the result must not promise an unchanged file.
    case LibraryEdit::Damaged:
        return EditNotice{QStringLiteral("cannot write %1: %2").arg(quoted, edit.reason),
                          QStringLiteral("The file may be damaged; check it before you go on.")};
    case LibraryEdit::Full:
        // A library that cannot take several tricks may still have room for some: with two places
        // left, adding five ends here. So this text speaks of the room for that number and does
        // not call the file full.
        if (tricks > 1) {
            return EditNotice{
                QStringLiteral("%1 has no room for %2 more tricks beside those it holds "
                               "now; a library holds at most %3.")
                    .arg(quoted)
                    .arg(tricks)
                    .arg(MaxTricks),
                unchanged};
        }
        return EditNotice{
            QStringLiteral("%1 is full, it holds %2 tricks already.").arg(quoted).arg(MaxTricks),
            unchanged};
    case LibraryEdit::TooLarge:
        return EditNotice{QStringLiteral("%1 would grow past the %2 MiB a library file may hold.")
                              .arg(quoted)
                              .arg(MaxLibraryBytes / (1024 * 1024)),
                          unchanged};
    case LibraryEdit::Changing:
        return EditNotice{
            QStringLiteral("%1 is being written by another program: %2; try again once "
                           "it is done")
                .arg(quoted, edit.reason),
            unchanged};
    case LibraryEdit::NotThere:
        return EditNotice{
            QStringLiteral("%1 has changed since the list was read and no longer holds "
                           "the selected trick.")
                .arg(quoted),
            QStringLiteral("Nothing was deleted; the list now shows the file as it is.")};
    }
    // The switch has no default, so a compiler can warn of an outcome without a case; a value that
    // matches none gives no notice, as Done does.
    return std::nullopt;
}

QString WindowNotice(const QString &what, const LibraryEdit &edit, const QString &file)
{
    const std::optional<EditNotice> notice = DescribeEdit(edit, file);
    if (!notice)
        return QString();
    // The one notice that is no failure of the command's own: the file moved on.
    if (edit.outcome == LibraryEdit::NotThere)
        return notice->problem + QStringLiteral("\r\n") + notice->result;
    return QStringLiteral("%1: %2\r\n%3").arg(what, notice->problem, notice->result);
}

QString NoticeLine(const EditNotice &notice)
{
    // Some problems are whole sentences with their full stop, as for Full; others end in a reason
    // that may have none, and get one here before the result.
    return notice.problem
           + (notice.problem.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". "))
           + notice.result;
}

} // namespace sparvel
