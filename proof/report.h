// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "proof/proof.h"

#include <QByteArrayView>
#include <QString>

#include <cstdio>

namespace sparvel {

struct CheckOptions {
    bool json = false;
    bool notes = false;                     // text: print the notes too (JSON always holds them)
    qint64 searchBudgetMs = SearchBudgetMs; // for the search of each trick's answers
};

struct CheckCounts {
    int tricks = 0;
    int errors = 0;
    int warnings = 0;
};

// Checks every trick of the library file `bytes` (named `file` in the report) and writes the
// report to `out` as it is made, one trick at a time, so that no more than one trick's report
// is ever held:
// - text: a warning about a byte order mark that hides the first trick, if any; for each trick
//   its error or warnings (and with notes its notes) in compiler form,
//   FILE:LINE: KIND: trick N "DESCRIPTION": WHAT; then a file-wide error, if any; then the
//   summary line "T tricks, E errors, W warnings";
// - JSON: one document {"file": ..., "warnings": [...], "tricks": [...], "error": ...}, the
//   tricks written as they are checked.
CheckCounts WriteCheckReport(QByteArrayView bytes, const QString &file, const CheckOptions &options,
                             std::FILE *out);

} // namespace sparvel
