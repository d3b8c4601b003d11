// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace sparvel {

// A small generator whose numbers are the same on every machine (SplitMix64): the tools that
// make tricks choose by it, so that one seed gives the same tricks everywhere.
class SeededNumbers {
public:
    explicit SeededNumbers(quint64 seed) : state(seed) {}

    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 <= result < bound
    qsizetype below(qsizetype bound) { return qsizetype(next() % quint64(bound)); }

private:
    quint64 state;
};

} // namespace sparvel
