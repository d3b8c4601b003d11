#include "library/libraryedit.h"

#include "library/libraryfile.h"
#include "library/trickreader.h"
#include "library/trickwriter.h"

#include <QFileInfo>

#include <optional>

namespace sparvel {

namespace {

LibraryEdit Outcome(LibraryEdit::Outcome outcome, const QString &reason = QString())
{
    return {outcome, reason};
}

LibraryEdit Replace(const QString &path, const QByteArray &bytes)
{
    QString reason;
    switch (ReplaceWholeFile(path, bytes, &reason)) {
    case Replacement::Replaced:
        return Outcome(LibraryEdit::Done);
    case Replacement::LeftAsItWas:
        return Outcome(LibraryEdit::CannotWrite, reason);
    case Replacement::Damaged:
        return Outcome(LibraryEdit::Damaged, reason);
    }
    return Outcome(LibraryEdit::Damaged, reason);
}

// Begins an edit of the library file: a file that is no library file is refused before any lock
// file is made beside it (not even beside a FIFO or a device), then the lock is taken. The
// refusal, or nothing once the lock is held.
std::optional<LibraryEdit> BeginEdit(const QString &path, LibraryLock &lock)
{
    if (const std::optional<QString> kind = NotALibraryFile(path))
        return Outcome(LibraryEdit::CannotRead, *kind);
    QString reason;
    if (!lock.acquire(&reason))
        return Outcome(LibraryEdit::CannotLock, reason);
    return std::nullopt;
}

} // namespace

LibraryEdit AppendToLibrary(const QString &path, const QByteArray &record, int tricks)
{
    LibraryLock lock(path);
    if (const std::optional<LibraryEdit> refused = BeginEdit(path, lock))
        return *refused;
    QString reason;

    // A missing file is made; a link whose target is missing is an error, as it always was.
    QByteArray content;
    const QFileInfo file(path);
    if (file.exists() || file.isSymLink()) {
        std::optional<QByteArray> old = ReadWholeFile(path, &reason);
        if (!old)
            return Outcome(LibraryEdit::CannotRead, reason);
        content = std::move(*old);
        // One more trick than the list can count would end the program at the refill.
        if (qint64(DescriptionLineCounter().count(content)) + tricks > MaxTricks)
            return Outcome(LibraryEdit::Full);
    }
    const QByteArrayView lineEnd = LineEndBeforeAppending(content);
    // The list could not read the file back.
    if (content.size() + lineEnd.size() + record.size() > MaxLibraryBytes)
        return Outcome(LibraryEdit::TooLarge);
    content += lineEnd;
    content += record;
    return Replace(path, content);
}

LibraryEdit DeleteFromLibrary(const QString &path, int number, const QString &description,
                              QByteArrayView extent)
{
    LibraryLock lock(path);
    if (const std::optional<LibraryEdit> refused = BeginEdit(path, lock))
        return *refused;
    QString reason;
    const std::optional<QByteArray> bytes = ReadWholeFile(path, &reason);
    if (!bytes)
        return Outcome(LibraryEdit::CannotRead, reason);

    // The list and the click read the file earlier; another program may have changed it since.
    // Its trick `number` must be the one shown, byte for byte: the description alone would let a
    // trick of the same name that moved up into its place be deleted instead.
    const std::optional<QByteArrayView> now = TrickExtent(*bytes, number);
    if (!now || *now != extent || ReadTrickList(*now).tricks.value(0).text != description)
        return Outcome(LibraryEdit::NotThere);
    return Replace(path, WithoutExtent(*bytes, *now));
}

std::optional<SelectedTrick> ReadSelectedTrick(const QString &path, int number, QString *error)
{
    DescriptionLineCounter descriptions(number);
    const std::optional<QByteArray> bytes = ReadFileStart(
        path, [&](QByteArrayView read) { return descriptions.count(read) > number; }, error);
    if (!bytes)
        return std::nullopt;
    // The trick is read from its own description line on, which the count has found; there it is
    // trick 1. (Where the count did not find it, the file holds fewer tricks, and the reading
    // from the start says so.)
    const qsizetype begin = descriptions.rememberedLine();
    const QByteArrayView trick = begin >= 0 ? QByteArrayView(*bytes).sliced(begin) : QByteArrayView(*bytes);
    const int at = begin >= 0 ? 1 : number;
    return SelectedTrick{ReadTrick(trick, at),
                         TrickExtent(trick, at).value_or(QByteArrayView()).toByteArray()};
}

} // namespace sparvel
