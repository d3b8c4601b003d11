// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the operations that change a library file: removing a trick and
// appending one, first on the bytes alone and then on a real file through the lock and the
// replace, as the window's commands do, and finishing a write in place that was cut short.
// Besides the sanitizers' own checks it stops where an answer contradicts another: the removal
// against a plain line-by-line one and against the trick's extent, the appended trick against
// what reading it back gives, each real file against the bytes it should hold, a cut write
// against what tells one, and the checker's repeated trick against the tricks' extents.

#include "library/fileidentity.h"
#include "library/inplacewrite.h"
#include "library/libraryedit.h"
#include "library/libraryfile.h"
#include "library/libraryplace.h"
#include "library/trickcheck.h"
#include "library/trickreader.h"
#include "library/trickwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace sparvel;

namespace {

void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "library operations contradict each other: %s\n", what);
        std::abort();
    }
}

// The file's lines, each without its line end, split one byte at a time.
QVector<QByteArrayView> PlainLines(QByteArrayView bytes)
{
    QVector<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.append(bytes.sliced(start, i - start));
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < bytes.size())
        lines.append(bytes.sliced(start));
    return lines;
}

bool IsDescriptionLine(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    return i < line.size() && line[i] == '*';
}

// Deleting the plain way: the lines of the file in an array, the trick's lines from its
// description line to the line before the next one left out, every other line written back with
// CR LF.
std::optional<QByteArray> PlainWithoutTrick(QByteArrayView bytes, int number)
{
    const QVector<QByteArrayView> lines = PlainLines(bytes);
    qsizetype start = -1;
    qsizetype next = lines.size();
    int found = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!IsDescriptionLine(lines[i]))
            continue;
        ++found;
        if (found == number)
            start = i;
        else if (found == number + 1) {
            next = i;
            break;
        }
    }
    if (start < 0)
        return std::nullopt;
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i < start || i >= next)
            out += lines[i].toByteArray() + "\r\n";
    }
    return out;
}

QByteArray EveryLineWithCrLf(QByteArrayView bytes)
{
    QByteArray out;
    for (const QByteArrayView line : PlainLines(bytes))
        out += line.toByteArray() + "\r\n";
    return out;
}

// A trick to append, made from the input: what an author could type and lay out.
struct NewTrick {
    QString description;
    QString instructions;
    QVector<Placement> trick;
    QVector<Placement> solution;
};

NewTrick TrickFrom(QByteArrayView bytes)
{
    NewTrick t;
    const QByteArrayView head = bytes.first(qMin<qsizetype>(bytes.size(), 40));
    for (const char ch : head) {
        if (ch != '\r' && ch != '\n')
            t.description += QChar(uchar(ch));
    }
    t.description = t.description.left(20);
    if (t.description.isEmpty())
        t.description = QStringLiteral("x");
    // Instructions of up to three lines, as the box holds them (CR LF between lines).
    QString text = QString::fromLatin1(
        bytes.sliced(head.size() / 2).first(qMin<qsizetype>(bytes.size() - head.size() / 2, 60)));
    text.replace(u'\n', u'\r');
    t.instructions = text.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
    if (t.instructions.isEmpty())
        t.instructions = QStringLiteral("Go");
    const int matches = 1 + (bytes.isEmpty() ? 0 : uchar(bytes.back()) % 63);
    for (int i = 0; i < matches; ++i) {
        const uchar b = i < bytes.size() ? uchar(bytes[i]) : uchar(i);
        Placement p{qint16(b % 190), qint16((b * 7) % 130), qint16(b % 16)};
        (i % 3 == 2 ? t.solution : t.trick).append(p);
    }
    if (t.trick.isEmpty())
        t.trick.append({0, 0, 0});
    if (t.solution.isEmpty())
        t.solution.append({189, 129, 15});
    return t;
}

// The instructions as a click reads back the two stored lines.
QString ReadBack(const QString &line)
{
    QByteArray stored = "+" + line.toLatin1();
    while (stored.endsWith(' '))
        stored.chop(1);
    return QString::fromLatin1(stored.mid(1)) + QStringLiteral("\r\n");
}

void CheckRemoval(QByteArrayView bytes, const TrickList &list, int number)
{
    const std::optional<QByteArray> rest = WithoutTrick(bytes, number);
    const std::optional<QByteArray> plain = PlainWithoutTrick(bytes, number);
    Require(rest == plain, "removal differs from the line-by-line one");
    const std::optional<QByteArrayView> extent = TrickExtent(bytes, number);
    Require(extent.has_value() == rest.has_value(), "an extent without a removal");
    if (!extent)
        return;
    // The extent is one piece of the file, it begins with the trick's description line, and it
    // holds no other.
    const qsizetype begin = extent->data() - bytes.data();
    Require(begin >= 0 && begin + extent->size() <= bytes.size(), "extent outside the file");
    const TrickList inside = ReadTrickList(*extent);
    Require(inside.tricks.size() == 1 && inside.tricks[0].line == 1, "extent is not one trick");
    Require(inside.tricks[0].text == list.tricks[number - 1].text, "extent of another trick");
    // Removing it is writing back the rest with CR LF.
    Require(*rest
                == EveryLineWithCrLf(bytes.first(begin))
                       + EveryLineWithCrLf(bytes.sliced(begin + extent->size())),
            "removal is not the file less the extent");
}

void WriteFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly)
                && file.write(bytes.data(), bytes.size()) == bytes.size(),
            "cannot write the scratch file");
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    Require(file.open(QIODevice::ReadOnly), "cannot read the scratch file");
    return file.readAll();
}

QTemporaryDir &Scratch()
{
    // On a RAM disk where there is one: every input is written and synced.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/sparvel-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/sparvel-fuzz-XXXXXX"));
    static const bool ready = [] {
        // The inputs are written and saved at once, by the fuzzer itself: no editor to wait for.
        qputenv("SPARVEL_SETTLE_MS", "0");
        // The copies of writes in place go to a data folder of the fuzzer's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        return true;
    }();
    Q_UNUSED(ready);
    return dir;
}

void WriteInPlace(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    Require(file.open(QIODevice::ReadWrite) && file.resize(0)
                && file.write(bytes.data(), bytes.size()) == bytes.size(),
            "cannot write the scratch file in place");
}

// A write of `to` over `from` in place that stopped after `at` bytes.
QByteArray CutAt(QByteArrayView from, QByteArrayView to, qsizetype at)
{
    return to.first(at).toByteArray()
           + (at < from.size() ? from.sliced(at).toByteArray() : QByteArray());
}

// Every cut of a write in place is told as one, the old and the new content among them; and a
// real file cut so, with its copy kept, is finished by the next save.
void CheckCutWrite(QByteArrayView from, QByteArrayView to, const QString &path)
{
    const qsizetype same = [&] {
        qsizetype n = 0;
        while (n < qMin(from.size(), to.size()) && from[n] == to[n])
            ++n;
        return n;
    }();
    for (const qsizetype at : {same, (same + to.size()) / 2, to.size()}) {
        const QByteArray cut = CutAt(from, to, at);
        Require(WrittenInPart(cut, from, to), "a cut write not told as one");
    }

    WriteFile(path, from);
    PlaceRefusal refusal;
    const std::optional<LibraryPlace> place = FindLibrary(path, &refusal);
    Require(place.has_value(), "the scratch file cannot be found");
    const std::optional<FileIdentity> identity = IdentityAt(place->folder.get(), place->name);
    QString reason;
    Require(identity && KeepUnfinishedWrite(*place, *identity, from, to, &reason),
            "the copy cannot be kept");
    const QByteArray cut = CutAt(from, to, (same + to.size()) / 2);
    WriteInPlace(path, cut);
    FinishUnfinishedEdit(path);
    // A cut before the first changed byte is no write at all: the old content stays.
    Require(FileBytes(path) == (cut == from ? from.toByteArray() : to.toByteArray()),
            "a cut write was not finished");
    Require(!QFileInfo::exists(UnfinishedWritePath(*place)), "the copy of a finished write stayed");
}

// The checker's note of a trick that repeats the one before it is the comparison of the two
// tricks' extents.
void CheckRepeats(QByteArrayView bytes, const TrickList &list)
{
    if (list.tooMany)
        return;
    for (qsizetype i = 1; i < list.tricks.size(); ++i) {
        const bool same = *TrickExtent(bytes, int(i)) == *TrickExtent(bytes, int(i + 1));
        Require(RepeatOfTrickBefore(bytes, list, i).has_value() == same,
                "a repeated trick told wrongly");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TrickList list = ReadTrickList(bytes);
    const int tricks = int(list.tricks.size());

    for (int n : {0, 1, tricks / 2 + 1, tricks, tricks + 1})
        CheckRemoval(bytes, list, n);
    if (tricks < 2000)
        CheckRepeats(bytes, list);

    // Appending: the new trick is the file's last, reads back as it was made, and removing it
    // gives the old file with CR LF after every line.
    const NewTrick t = TrickFrom(bytes);
    const QByteArray record = TrickRecord(t.description, t.instructions, t.trick, t.solution);
    const QByteArray appended =
        bytes.toByteArray() + LineEndBeforeAppending(bytes).toByteArray() + record;
    const TrickList after = ReadTrickList(appended);
    if (!list.tooMany && tricks < MaxTricks) {
        Require(after.tricks.size() == tricks + 1, "appending did not add one trick");
        QString shown = t.description;
        while (shown.endsWith(u' '))
            shown.chop(1);
        Require(after.tricks.constLast().text == shown, "the appended description");
        const TrickLoad load = ReadTrick(appended, tricks + 1);
        Require(load.ok(), "the appended trick does not read back");
        const auto [first, second] = InstructionLines(t.instructions);
        Require(load.instructions == ReadBack(first) + ReadBack(second),
                "the appended instructions");
        Require(load.trick == t.trick && load.solution == t.solution, "the appended placements");
        Require(WithoutTrick(appended, tricks + 1) == EveryLineWithCrLf(bytes),
                "removing the appended trick");
    }

    // The same on a real file, through the lock and the replace.
    const QString path = Scratch().filePath(QStringLiteral("Sparvel.txt"));
    WriteFile(path, bytes);
    const LibraryEdit add = AppendToLibrary(path, record);
    if (list.tooMany || tricks >= MaxTricks) {
        Require(add.outcome == LibraryEdit::Full, "an add to a full file");
        Require(FileBytes(path) == bytes, "a refused add changed the file");
    } else {
        Require(add.outcome == LibraryEdit::Done, "an add failed");
        Require(FileBytes(path) == appended, "the file after an add");
    }
    if (tricks > 0) {
        WriteFile(path, bytes);
        const int n = 1 + int(size % size_t(tricks));
        const QByteArray extent = TrickExtent(bytes, n)->toByteArray();
        // A trick shown before the file changed under it is not deleted.
        const LibraryEdit stale = DeleteFromLibrary(path, n, list.tricks[n - 1].text, extent + "x");
        Require(stale.outcome == LibraryEdit::NotThere && FileBytes(path) == bytes,
                "a stale delete");
        const LibraryEdit edit = DeleteFromLibrary(path, n, list.tricks[n - 1].text, extent);
        Require(edit.outcome == LibraryEdit::Done, "a delete failed");
        Require(FileBytes(path) == *WithoutTrick(bytes, n), "the file after a delete");
        CheckCutWrite(bytes, *WithoutTrick(bytes, n), path);
    }
    CheckCutWrite(bytes, appended, path);
    Require(QDir(Scratch().path()).entryList(QDir::Files | QDir::Hidden)
                == QStringList({"Sparvel.txt", "Sparvel.txt.lock"}),
            "a temporary file stayed behind");
    return 0;
}
