// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/fileidentity.h"
#include "library/trickreader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>

#include <optional>

namespace sparvel {

// What became of a change to the library file. Every outcome but Done and Damaged left the file
// as it was.
struct LibraryEdit {
    enum Outcome {
        Done,          // the file holds the change
        CannotLock,    // another writer held the library too long, or it cannot be locked
        CannotRead,    // the file is there but cannot be read (or is no library file)
        CannotWrite,   // the new content could not replace the old
        Damaged,       // a write in place failed and the old content could not be put back
        Full,          // an add that would take the file past MaxTricks tricks
        TooLarge,      // an add that would make the file larger than MaxLibraryBytes
        NotThere,      // a delete of a trick the file no longer holds as it was shown
        UntrustedLink, // a symbolic link on the way belongs to someone the rule does not trust
        Changing,      // another program kept writing the file (an editor saving in place)
    };
    Outcome outcome = Done;
    QString reason; // for CannotLock, CannotRead, CannotWrite, Damaged, UntrustedLink and Changing
};

// Every change reads the file, changes its bytes and replaces it under a LibraryLock, so that a
// trick that another window added meanwhile stays in it. It works from a file that stands still:
// one that another program wrote within the last moment (SettleTime) is waited for. And the
// replace happens only while the file is still the one read, byte for byte as far as its identity
// tells: where an editor wrote it in place meanwhile, the change is made again from the file as
// the editor left it, a few times, and then refused as Changing. A write in place that was cut
// short earlier (see WriteInPlace) is finished first.

// Appends a record of `tricks` tricks (TrickRecord, one after another) to the library file, after
// a line end where its last line has none, creating the file when it is missing. Full when the
// file as it is then has no room for all of them.
LibraryEdit AppendToLibrary(const QString &path, const QByteArray &record, int tricks = 1);

// Removes trick number `number` (1-based) from the library file, every other line written back
// with CR LF (WithoutTrick). Only when the file still holds that trick as it was shown: the
// description `description`, as the list read it, and the bytes `extent`, as the click on it read
// its extent (TrickExtent); otherwise NotThere.
LibraryEdit DeleteFromLibrary(const QString &path, int number, const QString &description,
                              QByteArrayView extent);

// Finishes a write in place of the library file that a killed program of this user left
// unfinished (see WriteInPlace), where there is one; for a program's start, before it reads the
// file. Does nothing, at once, where there is none.
void FinishUnfinishedEdit(const QString &path);

// One trick of the library file as a click on its entry reads it: the file is read only up to the
// next trick's description line, so the trick lies in the bytes whole, with every line of its
// extent, and what follows is never read. Nothing when the file cannot be read.
struct SelectedTrick {
    TrickLoad load;
    QByteArray extent; // its bytes from its description line to the next one (TrickExtent)
};

// Where the list found each trick in the library file, and the file's state then.
struct TrickPlaces {
    FileIdentity identity;           // one that does not exist matches no file
    QVector<DescriptionLine> tricks; // entry i is trick number i + 1
};

// Where `places` still describes the file (the same identity and size, and the description lines
// of the trick and of the next one where they stood, with the texts the list read), the trick is
// read from its own place without a look at the lines before it; otherwise the file is searched
// from its start. Either way the result is the same.
std::optional<SelectedTrick> ReadSelectedTrick(const QString &path, int number,
                                               QString *error = nullptr,
                                               const TrickPlaces *places = nullptr);

} // namespace sparvel
