// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing a library file in place, where its folder cannot be written, so that a write cut short
// can be finished.

#include "library/filereplace.h"

#include <QByteArray>
#include <QString>

namespace sparvel {

struct LibraryPlace;
struct LibraryRead;

// Where the folder of the file cannot be written, no temporary file can stand beside it, but the
// file itself can still be written: a shared library in a folder of its owner's that others may
// not change, say. The new bytes are then written over the old ones in place, from the first byte
// where they differ, and the file is cut to the new length. Being the same file, it keeps its
// owner, group, ACL and extended attributes, and a write that fails puts the old bytes back: an
// add that meets a full disk or a file size limit only writes past the old end, so the old
// content stays whole. What it cannot promise is what a rename gives: a program killed or a
// machine losing power in the middle of the write leaves the file part new, part old. So before
// the write, the old and the new content are kept in a copy in the user's own data folder
// (UnfinishedWritePath), and the next change to the library by the same user finishes the write
// from it (FinishUnfinishedWrite). Nothing is written where that copy cannot be made.
//
// The file must still be what `base` read (ReadLibrary under the lock): its identity and its
// bytes, else the answer is Changed and nothing is written.
ReplaceOutcome WriteInPlace(const LibraryPlace &place, const LibraryRead &base,
                            const QByteArray &bytes);

// The copy of an in-place write of the library at `place`, in the user's data folder
// ($XDG_DATA_HOME/sparvel, or ~/.local/share/sparvel), named after the library's path.
QString UnfinishedWritePath(const LibraryPlace &place);

// Keeps the old and the new content of an in-place write of the library at `place`, which is the
// file `file` (its device and inode tell it again), in UnfinishedWritePath; false, with the
// reason, where that copy cannot be made. WriteInPlace keeps it before every write.
bool KeepUnfinishedWrite(const LibraryPlace &place, const FileIdentity &file, QByteArrayView from,
                         QByteArrayView to, QString *error);

// Where the copy of an in-place write of this library is left (its program was killed, or the
// machine stopped, before the write was done), and the file holds the old content, the new one,
// or the new one up to some byte and the old one after it (what a write cut short leaves): the
// new content is written whole and the copy removed. A file that someone changed otherwise since
// is left as it is; its copy is of no more use and goes. Call it holding the lock.
void FinishUnfinishedWrite(const LibraryPlace &place);

// Whether `bytes` is what an in-place write of `to` over `from`, from its start, leaves when it
// stops at some byte: `to` up to there and `from` after it, or `to` in part where `to` is longer.
bool WrittenInPart(QByteArrayView bytes, QByteArrayView from, QByteArrayView to);

} // namespace sparvel
