// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/linescan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sparvel {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// Eight bytes as one word: each byte is a lane of eight bits.
constexpr quint64 Ones = 0x0101010101010101ull;
constexpr quint64 Highs = 0x8080808080808080ull;
constexpr quint64 Lows = 0x7f7f7f7f7f7f7f7full;

quint64 Word(const char *at)
{
    quint64 word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The high bit of every byte of the word that equals ch, and no other bit.
quint64 BytesEqual(quint64 word, char ch)
{
    const quint64 x = word ^ (Ones * quint8(ch));
    return ~(((x & Lows) + Lows) | x) & Highs;
}

// How many high bits a BytesEqual mask holds.
int MaskCount(quint64 mask)
{
    return int(((mask >> 7) * Ones) >> 56);
}

// The line ends in [i, to), one byte at a time: what the fast loops leave at the end.
qint64 CountTail(const char *data, qsizetype i, qsizetype to, qsizetype n)
{
    qint64 count = 0;
    for (; i < to; ++i) {
        if (data[i] == LF || (data[i] == CR && (i + 1 == n || data[i + 1] != LF)))
            ++count;
    }
    return count;
}

} // namespace

qsizetype FindLineEnd(const char *data, qsizetype pos, qsizetype n)
{
    while (pos + 8 <= n) {
        const quint64 word = Word(data + pos);
        if (BytesEqual(word, CR) | BytesEqual(word, LF))
            break;
        pos += 8;
    }
    while (pos < n && !IsLineEnd(data[pos]))
        ++pos;
    return pos;
}

qint64 CountLineEndsPortable(const char *data, qsizetype from, qsizetype to, qsizetype n)
{
    qint64 count = 0;
    qsizetype i = from;
    // A CR counts only when the byte after it is no LF, so each word is read with the byte after
    // it at hand.
    for (; i + 8 <= to && i + 9 <= n; i += 8) {
        const quint64 word = Word(data + i);
        const quint64 lf = BytesEqual(word, LF);
        const quint64 loneCr = BytesEqual(word, CR) & ~BytesEqual(Word(data + i + 1), LF);
        count += MaskCount(lf | loneCr);
    }
    return count + CountTail(data, i, to, n);
}

#if defined(__SSE2__)
qint64 CountLineEndsSse2(const char *data, qsizetype from, qsizetype to, qsizetype n)
{
    qint64 count = 0;
    qsizetype i = from;
    const __m128i lf = _mm_set1_epi8(LF);
    const __m128i cr = _mm_set1_epi8(CR);
    while (i + 16 <= to && i + 17 <= n) {
        // Each byte lane counts its line ends downwards from 0; 255 rounds cannot overflow it.
        __m128i lanes = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + 16 <= to && i + 17 <= n; ++round, i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + 1));
            const __m128i loneCr =
                _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr));
            lanes = _mm_add_epi8(lanes, _mm_or_si128(_mm_cmpeq_epi8(here, lf), loneCr));
        }
        const __m128i sums =
            _mm_sad_epu8(_mm_sub_epi8(_mm_setzero_si128(), lanes), _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
    return count + CountTail(data, i, to, n);
}
#endif

#if defined(__SSE2__) && !defined(SPARVEL_PORTABLE_SCAN)
qint64 CountLineEnds(const char *data, qsizetype from, qsizetype to, qsizetype n)
{
    return CountLineEndsSse2(data, from, to, n);
}

const char *LineScanPath()
{
    return "SSE2";
}
#else
qint64 CountLineEnds(const char *data, qsizetype from, qsizetype to, qsizetype n)
{
    return CountLineEndsPortable(data, from, to, n);
}

const char *LineScanPath()
{
    return "portable";
}
#endif

} // namespace sparvel
