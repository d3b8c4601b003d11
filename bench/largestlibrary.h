// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The library file that the benchmarks read: the largest the list can hold, as the program
// writes it, with random figures.

#include "library/trickreader.h"
#include "library/trickwriter.h"

#include <QByteArray>
#include <QVector>

#include <random>

namespace sparvel {

inline QVector<Placement> RandomPlacements(std::mt19937 &random)
{
    std::uniform_int_distribution<int> count(5, 20);
    std::uniform_int_distribution<int> x(0, 189);
    std::uniform_int_distribution<int> y(0, 129);
    std::uniform_int_distribution<int> code(0, 15);
    QVector<Placement> placements(count(random));
    for (Placement &p : placements)
        p = {qint16(x(random)), qint16(y(random)), qint16(code(random))};
    return placements;
}

// A legal file as the program writes it: a remark, then MaxTricks tricks with two instruction
// lines and 5 to 20 matches in the trick and in the solution.
inline QByteArray LargestLibrary()
{
    std::mt19937 random(1957);
    QByteArray bytes = "Generated for the benchmark\r\n";
    for (int i = 1; i <= MaxTricks; ++i) {
        const QString description = QStringLiteral("Trick %1: squares and triangles").arg(i);
        const QString instructions =
            i % 2 ? QStringLiteral("Move three matches to make\r\nfour squares")
                  : QStringLiteral("Take away two matches");
        bytes += TrickRecord(description, instructions, RandomPlacements(random),
                             RandomPlacements(random));
    }
    return bytes;
}

} // namespace sparvel
