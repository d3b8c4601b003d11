// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace sparvel {

// The scans that pass over most of a library file, kept apart because they are the intricate
// part of reading it: they look at many bytes at a time. A line ends at CR LF, a lone CR or a
// lone LF.

inline bool IsLineEnd(char ch)
{
    return ch == '\r' || ch == '\n';
}

// The first CR or LF at or after pos among the n bytes at data, or n.
qsizetype FindLineEnd(const char *data, qsizetype pos, qsizetype n);

// The line ends that begin in [from, to) of the n bytes at data: every LF, and every CR that no LF
// follows (the CR of a CR LF is not counted, its LF is), so the counts of adjacent ranges add up.
// 0 <= from <= to <= n. The count is 64-bit: a range may hold more line ends than an int counts.
qint64 CountLineEnds(const char *data, qsizetype from, qsizetype to, qsizetype n);

// The two ways of counting behind CountLineEnds: eight bytes at a time in plain C++, which builds
// everywhere, and sixteen at a time with SSE2 where the processor has it (every x86-64 does).
// CountLineEnds uses the second where it is built, unless the build asks for the portable one
// (SPARVEL_PORTABLE_SCAN). Both give the same counts.
qint64 CountLineEndsPortable(const char *data, qsizetype from, qsizetype to, qsizetype n);
#if defined(__SSE2__)
qint64 CountLineEndsSse2(const char *data, qsizetype from, qsizetype to, qsizetype n);
#endif

// "SSE2" or "portable": the way CountLineEnds counts in this build.
const char *LineScanPath();

} // namespace sparvel
