// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/boxes.h"
#include "board/segment.h"
#include "proof/figure.h"

#include <QHash>
#include <QPointF>
#include <QVarLengthArray>
#include <QVector>

namespace sparvel {

// A set of places by their index in a PlaceIndex, a bit each. Sets of one index may differ in
// length as the index grows: a place past a set's end is not in it.
class PlaceSet {
public:
    void insert(int place);
    void erase(int place);
    bool contains(int place) const;
    int count() const;
    bool isEmpty() const { return count() == 0; }
    // The places of this set that `other` lacks, counted.
    int countNotIn(const PlaceSet &other) const;
    bool isSubsetOf(const PlaceSet &other) const;
    PlaceSet &operator|=(const PlaceSet &other);
    QVector<int> members() const;

    friend bool operator==(const PlaceSet &a, const PlaceSet &b);
    friend bool operator!=(const PlaceSet &a, const PlaceSet &b) { return !(a == b); }
    friend size_t qHash(const PlaceSet &set, size_t seed);

private:
    quint64 word(qsizetype i) const { return i < words.size() ? words[i] : 0; }

    QVarLengthArray<quint64, 4> words;
};

// One place a match can lie on: where a placement puts it, and for a place of a lattice the
// nodes at its two ends.
struct Place {
    Placement p;
    Segment s;
    int a = -1; // node at s.a, -1 off the lattice
    int b = -1; // node at s.b
};

// The places a search meets, each once: two placements whose matches lie on the same place
// (SamePlace) are one place.
class PlaceIndex {
public:
    int size() const { return int(places.size()); }
    const Place &operator[](int i) const { return places[i]; }
    // The place on the same place as s (within `tolerance` pixels at both ends, SamePlace), or -1.
    int find(const Segment &s, double tolerance = SamePlaceTolerance) const;
    // The place of p, added when there is none yet.
    int add(const Placement &p);
    int add(const Place &place);
    QVector<Placement> placementsOf(const PlaceSet &set) const;

private:
    static quint64 CellOf(int cx, int cy) { return quint64(quint32(cx)) << 32 | quint32(cy); }

    QVector<Place> places;
    QHash<quint64, QVarLengthArray<int, 2>> byCell; // places by the cell of their middle
};

// The places a figure's matches define in its box: the nodes where its matches' ends meet, and
// the steps its matches make between two nodes (one step per direction and length, the mean of
// the matches that make it; at most eight, those of the most matches), laid from node to node as
// far as they go inside the box. On a
// square grid this is every place of the grid in the box; for a figure of triangles every place
// of its triangle lattice. Each place's match fits inside the box.
struct Lattice {
    struct Step {
        QPointF along; // from node to node, in the direction of `code`
        qint16 code;   // the direction code of the matches laid along it
        int matches;   // the trick's matches that make it
    };
    // From a node along a step forward (sense 0) or backward (sense 1): the place and the node.
    struct Link {
        int place = -1;
        int node = -1;
    };

    PlaceIndex places;
    QVector<QPointF> nodes;
    QVector<Step> steps;
    QVector<Link> links;      // nodes x steps x 2
    QVector<int> trickPlaces; // the place of each trick match
    PlaceSet trick;           // those places
    bool complete = true;     // false when the lattice outgrew its limit and was cut
    bool duplicate = false;   // two trick matches lie on one place

    const Link &link(int node, int step, int sense) const
    {
        return links[(qsizetype(node) * steps.size() + step) * 2 + sense];
    }
};

// The lattice of `trick` in a box of `box`'s size. With `axisOnly` only the steps of upright and
// flat matches count (squares have no other sides).
Lattice BuildLattice(const Figure &trick, bool axisOnly, const BoxGeometry &box = TrickBoxGeometry);

// A square or a triangle of a lattice: the places on its sides, the nodes on them and its size
// (as Shape::size).
struct LatticeShape {
    PlaceSet places;
    QVector<int> nodes; // ascending
    int size = 0;
    int offTrick = 0; // places that the trick leaves empty
};

// The shapes of a lattice, and whether they are all of them: a lattice of a great many is cut.
struct LatticeShapes {
    QVector<LatticeShape> shapes;
    bool complete = true;
};

// Every axis-aligned square of the lattice that leaves at most `offTrick` of its places empty in
// the trick.
LatticeShapes LatticeSquares(const Lattice &lattice, int offTrick);

// Every triangle of the lattice (straight runs of places along three different steps, meeting
// pairwise) that leaves at most `offTrick` of its places empty in the trick.
LatticeShapes LatticeTriangles(const Lattice &lattice, int offTrick);

} // namespace sparvel
