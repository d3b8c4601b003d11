// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/libraryedit.h"

#include "library/fileidentity.h"
#include "library/filereplace.h"
#include "library/inplacewrite.h"
#include "library/libraryfile.h"
#include "library/librarylock.h"
#include "library/libraryplace.h"
#include "library/trickreader.h"
#include "library/trickwriter.h"

#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>

namespace sparvel {

namespace {

// How often a change is made again from a file that an editor changed between the read and the
// replace before it is refused. An editor's save takes a moment; one that still writes after
// three rounds writes all the time.
constexpr int Attempts = 3;

LibraryEdit Outcome(LibraryEdit::Outcome outcome, const QString &reason = QString())
{
    return {outcome, reason};
}

// A change: the new content made from the file as read, or why it is not made.
using Change = std::variant<QByteArray, LibraryEdit>;

// The whole of every change: the library found (links as FindLibrary trusts them); a file that is
// no library file refused before any lock file is made beside it (not even beside a FIFO or a
// device); the lock; then, until the file was replaced as it was read, the file waited for until
// it stands still, read, changed by `change` and replaced.
template <typename ChangeFunction>
LibraryEdit Edit(const QString &path, ChangeFunction change)
{
    PlaceRefusal refusal;
    std::optional<LibraryPlace> found = FindLibrary(path, &refusal);
    if (!found)
        return Outcome(refusal.untrustedLink ? LibraryEdit::UntrustedLink : LibraryEdit::CannotRead,
                       refusal.reason);
    struct stat info {};
    if (::fstatat(found->folder.get(), found->name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
        && !S_ISREG(info.st_mode))
        return Outcome(LibraryEdit::CannotRead, KindError(info.st_mode));

    LibraryLock lock(std::move(*found));
    QString reason;
    if (!lock.acquire(&reason))
        return Outcome(LibraryEdit::CannotLock, reason);
    const LibraryPlace &place = lock.place();
    if (lock.holdsLockFile())
        RemoveLeftoverTemporaries(place);
    FinishUnfinishedWrite(place);

    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (!WaitUntilStill(place.folder.get(), place.name, lock.lastSaved(),
                            LibraryLock::DefaultWait())) {
            return Outcome(LibraryEdit::Changing,
                           QStringLiteral("it has not stood still for %1")
                               .arg(WaitInWords(LibraryLock::DefaultWait())));
        }
        const std::optional<LibraryRead> read = ReadLibrary(place, &reason);
        if (!read)
            return Outcome(LibraryEdit::CannotRead, reason);
        if (read->changedWhileRead)
            continue;
        const Change changed = change(*read);
        if (const LibraryEdit *refused = std::get_if<LibraryEdit>(&changed))
            return *refused;
        const ReplaceOutcome replaced = ReplaceLibrary(place, *read, std::get<QByteArray>(changed));
        switch (replaced.result) {
        case Replacement::Replaced:
            lock.recordSaved(replaced.now);
            return Outcome(LibraryEdit::Done);
        case Replacement::Changed:
            continue;
        case Replacement::LeftAsItWas:
            return Outcome(LibraryEdit::CannotWrite, replaced.reason);
        case Replacement::Damaged:
            return Outcome(LibraryEdit::Damaged, replaced.reason);
        }
    }
    return Outcome(LibraryEdit::Changing,
                   QStringLiteral("it changed between reading it and saving it %1 times in a row")
                       .arg(Attempts));
}

} // namespace

LibraryEdit AppendToLibrary(const QString &path, const QByteArray &record, int tricks)
{
    return Edit(path, [&](const LibraryRead &read) -> Change {
        const QByteArray &content = read.bytes;
        // One more trick than the list can count would end the program at the refill.
        if (qint64(DescriptionLineCounter().count(content)) + tricks > MaxTricks)
            return Outcome(LibraryEdit::Full);
        const QByteArrayView lineEnd = LineEndBeforeAppending(content);
        // The list could not read the file back.
        if (content.size() + lineEnd.size() + record.size() > MaxLibraryBytes)
            return Outcome(LibraryEdit::TooLarge);
        QByteArray changed;
        changed.reserve(content.size() + lineEnd.size() + record.size());
        changed += content;
        changed += lineEnd;
        changed += record;
        return changed;
    });
}

LibraryEdit DeleteFromLibrary(const QString &path, int number, const QString &description,
                              QByteArrayView extent)
{
    return Edit(path, [&](const LibraryRead &read) -> Change {
        if (!read.identity.exists)
            return Outcome(LibraryEdit::CannotRead, SystemError(ENOENT));
        // The list and the click read the file earlier; another program may have changed it
        // since. Its trick `number` must be the one shown, byte for byte: the description alone
        // would let a trick of the same name that moved up into its place be deleted instead.
        const std::optional<QByteArrayView> now = TrickExtent(read.bytes, number);
        if (!now || *now != extent || ReadTrickList(*now).tricks.value(0).text != description)
            return Outcome(LibraryEdit::NotThere);
        return WithoutExtent(read.bytes, *now);
    });
}

void FinishUnfinishedEdit(const QString &path)
{
    PlaceRefusal refusal;
    std::optional<LibraryPlace> place = FindLibrary(path, &refusal);
    if (!place || !QFileInfo::exists(UnfinishedWritePath(*place)))
        return;
    LibraryLock lock(std::move(*place));
    if (lock.acquire())
        FinishUnfinishedWrite(lock.place());
}

namespace {

// Trick `number` read from the place where the list found it; nothing where the file is no longer
// as the list read it.
std::optional<SelectedTrick> ReadTrickInPlace(const QString &path, int number,
                                              const TrickPlaces &places)
{
    if (number < 1 || number > places.tricks.size())
        return std::nullopt;
    const DescriptionLine &own = places.tricks[number - 1];
    const DescriptionLine *following =
        number < places.tricks.size() ? &places.tricks[number] : nullptr;
    // From the line end before its description line, to check that a line begins there, through
    // the next description line, to check that the extent ends where it did.
    const qint64 from = own.begin > 0 ? own.begin - 1 : 0;
    const qint64 to = following ? following->next : places.identity.size;
    const std::optional<QByteArray> part = ReadFilePart(path, places.identity, from, to);
    if (!part)
        return std::nullopt;
    QByteArrayView trick(*part);
    if (own.begin > 0) {
        if (trick.isEmpty() || (trick[0] != '\r' && trick[0] != '\n'))
            return std::nullopt;
        trick = trick.sliced(1);
    }
    const TrickList found = ReadTrickList(trick);
    if (found.tricks.size() != (following ? 2 : 1) || found.tricks[0].begin != 0
        || found.tricks[0].text != own.text)
        return std::nullopt;
    if (following
        && (found.tricks[1].begin != following->begin - own.begin
            || found.tricks[1].text != following->text))
        return std::nullopt;
    return SelectedTrick{ReadTrick(trick, 1),
                         TrickExtent(trick, 1).value_or(QByteArrayView()).toByteArray()};
}

} // namespace

std::optional<SelectedTrick> ReadSelectedTrick(const QString &path, int number, QString *error,
                                               const TrickPlaces *places)
{
    if (places) {
        if (std::optional<SelectedTrick> inPlace = ReadTrickInPlace(path, number, *places))
            return inPlace;
    }
    DescriptionLineCounter descriptions(number);
    const std::optional<QByteArray> bytes = ReadFileStart(
        path, [&](QByteArrayView read) { return descriptions.count(read) > number; }, error);
    if (!bytes)
        return std::nullopt;
    // The trick is read from its own description line on, which the count has found; there it is
    // trick 1. (Where the count did not find it, the file holds fewer tricks, and the reading
    // from the start says so.)
    const qsizetype begin = descriptions.rememberedLine();
    const QByteArrayView trick =
        begin >= 0 ? QByteArrayView(*bytes).sliced(begin) : QByteArrayView(*bytes);
    const int at = begin >= 0 ? 1 : number;
    return SelectedTrick{ReadTrick(trick, at),
                         TrickExtent(trick, at).value_or(QByteArrayView()).toByteArray()};
}

} // namespace sparvel
