// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a library file stands, found without trusting a symbolic link that someone else put in
// the way.

#include "library/filedescriptor.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace sparvel {

// The library file as every change to it reaches it: its folder, held open, and its name there,
// which is no symbolic link (or nothing yet). Whatever renames a folder above it meanwhile, the
// file is looked at, locked and replaced in this folder.
struct LibraryPlace {
    FileDescriptor folder;
    QByteArray name;
    QString path; // the folder's path and the name, for messages

    QByteArray lockName() const { return name + ".lock"; }
    QString lockPath() const { return path + QStringLiteral(".lock"); }
    // Whether this process may make and remove files in the folder.
    bool folderWritable() const;
};

// Why a place could not be found.
struct PlaceRefusal {
    bool untrustedLink = false; // a symbolic link of another user (the reason names it)
    QString reason;
};

// Finds the file named by `path`, following symbolic links (in its folders too) only where the
// one looking owns the link or the owner of the folder that holds the link does: the rule that
// the kernel's protected_symlinks applies in world-writable sticky folders, here in every folder,
// since a library folder shared by a group is one that others can write. A link of anyone else
// could send a save to a file of the one saving that its maker cannot write. A link whose target
// is missing is an error; a missing file (no link) is a place all the same, where a save makes it.
std::optional<LibraryPlace> FindLibrary(const QString &path, PlaceRefusal *refusal);

} // namespace sparvel
