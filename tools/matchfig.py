#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lays out match figures for a Sparvel library file.

Writing a figure as placements by hand means working out, for every match, the top-left corner
of its direction's rectangle. This script lets an author draw the figure instead and prints the
placement lines, the figure centred in its 190 x 130 box.

A figure is written in lines of three kinds (coordinates in pixels, y downward; one grid step
is 26 pixels, the length of a match):

  grid X Y            the lines that follow, up to "end", draw matches on a square grid whose
  +--+--+             top-left point lies at (X, Y): "+" (or ".") marks a grid point, "--"
  |  |  |             between two points a flat match, "|" under a point an upright one, as
  +--+--+             in the picture on the left; points stand three characters apart.
  end
  path X Y : C C ...  matches laid head to tail from the point (X, Y), each in direction code
                      C (0 to 15, 22.5 degrees clockwise from north); a code written as "C/"
                      draws the match the other way round, head first, where it lies
  match X Y C         one placement as the file holds it, before centring
  digits X Y : TEXT   an equation in seven-segment digits, "+", "-" and "=", the origin of its
  roman X Y : TEXT    first glyph (the top-left corner of a digit's top stroke) at (X, Y); or
                      one in the Roman numerals I, V, X and L. Glyphs stand as the checker
                      reads them: a digit takes the room of an 8, an operator that of all
                      three operators, 4 pixels apart; "_" leaves a numeral's room empty, and
                      so does a Roman letter in lower case, the room of that letter; "V/L"
                      draws a V in the room of an L, where a move turns it into one
  letters X Y : WORD  a word in the capital letters C E F H I K L M N O T U V W X, one match
                      high on the Roman numerals' line, each in a room of its own; a letter in
                      lower case leaves its room empty, and "V/M" draws a V in the room of an M

    python3 tools/matchfig.py FIGURE        prints the count line and the placement lines
    python3 tools/matchfig.py --trick FILE  prints whole tricks: FILE holds description and
                                            instruction lines as the library has them, then
                                            "trick:" and "solution:" each followed by a figure

Each figure is centred on its own; "centre with trick" after "solution:" places the solution
where the trick's centring puts it instead, so that the matches it keeps stay put.
"""

import sys

# The two end points of a match of each direction code, relative to the top-left corner of its
# direction's rectangle: the back of the tail and the tip of the head, where the window's match
# picture draws them (board/segment.h). Every match is 25.8 pixels long, so a grid step of 26
# leaves the ends of two matches laid end to end 0.2 pixels apart.
ENDS = [
    ((3.000, 25.900), (3.000, 0.100)),
    ((1.251, 24.943), (11.124, 1.107)),
    ((2.271, 20.729), (20.514, 2.486)),
    ((1.057, 11.749), (24.893, 1.876)),
    ((0.100, 3.000), (25.900, 3.000)),
    ((1.057, 1.251), (24.893, 11.124)),
    ((2.271, 2.271), (20.514, 20.514)),
    ((1.251, 1.057), (11.124, 24.893)),
    ((3.000, 0.100), (3.000, 25.900)),
    ((11.749, 1.057), (1.876, 24.893)),
    ((20.729, 2.271), (2.486, 20.514)),
    ((24.943, 1.251), (1.107, 11.124)),
    ((25.900, 3.000), (0.100, 3.000)),
    ((24.943, 11.749), (1.107, 1.876)),
    ((20.729, 20.729), (2.486, 2.486)),
    ((11.749, 24.943), (1.876, 1.107)),
]

# Width and height of each direction's rectangle (board/orientation.h).
SIZES = [(6, 26), (13, 26), (23, 23), (26, 13), (26, 6), (26, 13), (23, 23), (13, 26),
         (6, 26), (13, 26), (23, 23), (26, 13), (26, 6), (26, 13), (23, 23), (13, 26)]

BOX = (190, 130)
STEP = 26

# The strokes of the glyphs of an equation relative to a glyph's origin, as the checker reads
# them (proof/equation.cpp): seven segments for a digit, one-match-high Roman letters on the
# middle line, and the operators on that line too.
SEG = {"a": (0, 0, 4), "b": (23, 3, 0), "c": (23, 29, 0), "d": (0, 52, 4),
       "e": (-3, 29, 0), "f": (-3, 3, 0), "g": (0, 26, 4)}
DIGITS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
          "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg"}
OPERATORS = {"+": [(0, 26, 4), (10, 16, 0)], "-": [(0, 26, 4)], "=": [(0, 21, 4), (0, 31, 4)]}
ROMAN = {"I": [(8, 16, 0)], "V": [(0, 16, 7), (9, 16, 1)], "X": [(0, 18, 6), (0, 18, 2)],
         "L": [(-3, 16, 0), (0, 39, 4)]}
GLYPH_GAP = 4

# The capital letters of a word (proof/glyphs.cpp): one match high on the Roman numerals' line,
# drawn on a one-match square whose left side stands on x 0; I, V, X and L are the numerals.
_SIDE, _RIGHT, _STEM, _MRIGHT = (-3, 16, 0), (23, 16, 0), (8, 16, 0), (18, 16, 0)
_TOP, _MIDDLE, _BOTTOM = (0, 13, 4), (0, 26, 4), (0, 39, 4)
_VL, _VR = ROMAN["V"]
LETTERS = dict(ROMAN)
LETTERS.update({
    "C": [_SIDE, _TOP, _BOTTOM], "E": [_SIDE, _TOP, _MIDDLE, _BOTTOM], "F": [_SIDE, _TOP, _MIDDLE],
    "H": [_SIDE, _RIGHT, _MIDDLE], "K": [_SIDE, (-1, 17, 3), (-1, 28, 5)],
    "M": [_SIDE, _VL, _VR, _MRIGHT], "N": [_SIDE, _VL, _STEM], "O": [_SIDE, _TOP, _RIGHT, _BOTTOM],
    "T": [_TOP, _STEM], "U": [_SIDE, _RIGHT, _BOTTOM], "W": [_VL, _VR, (19, 16, 7), (28, 16, 1)],
})


class FigureError(Exception):
    pass


def placement_from(point, code):
    """The placement of a match whose tail lies at `point` and which points along `code`, and
    where its head ends."""
    (ax, ay), (bx, by) = ENDS[code]
    x, y = point[0] - ax, point[1] - ay
    return (round(x), round(y), code), (x + bx, y + by)


def grid_matches(lines, left, top):
    """The placements of a grid drawing whose top-left point lies at (left, top)."""
    placements = []
    for row, text in enumerate(lines):
        y = top + (row // 2) * STEP
        if row % 2 == 0:
            for col in range(0, len(text) - 2, 3):
                if text[col + 1:col + 3] == "--":
                    x = left + (col // 3) * STEP
                    placements.append(placement_from((x, y), 4)[0])
        else:
            for col in range(0, len(text), 3):
                if text[col] == "|":
                    x = left + (col // 3) * STEP
                    # Upright, head up: its tail stands on the lower point.
                    placements.append(placement_from((x, y + STEP), 0)[0])
    return placements


def path_matches(start, codes):
    placements = []
    point = start
    for word in codes:
        reverse = word.endswith("/")
        code = int(word.rstrip("/"))
        if not 0 <= code < 16:
            raise FigureError(f"direction code {code} is not 0 to 15")
        p, end = placement_from(point, code)
        if reverse:
            # The same match turned end for end: its head lies where its tail would.
            back = (code + 8) % 16
            p = placement_from(end, back)[0]
        placements.append(p)
        point = end
    return placements


def extent(strokes):
    """Left, top, right and bottom of the pictures of some placements."""
    return (min(x for x, _, _ in strokes), min(y for _, y, _ in strokes),
            max(x + SIZES[o][0] for x, _, o in strokes), max(y + SIZES[o][1] for _, y, o in strokes))


def equation_matches(origin, text, roman):
    """The placements of an equation, and the rectangle that its glyphs' rooms cover."""
    numerals = ROMAN if roman is True else LETTERS if roman == "letters" else \
        {d: [SEG[k] for k in segs] for d, segs in DIGITS.items()}
    named = "Roman numerals" if roman is True else "letters" if roman else "digits"
    op_room = extent([s for strokes in OPERATORS.values() for s in strokes])
    placements = []
    rooms = []
    x = origin[0]
    glyphs = []
    for ch in text:
        if ch == "/" and glyphs:
            glyphs[-1] = (glyphs[-1][0], None)  # the room is named by the next letter
        elif glyphs and glyphs[-1][1] is None:
            glyphs[-1] = (glyphs[-1][0], ch)
        else:
            glyphs.append((ch, ch))
    for ch, room_of in glyphs:
        if room_of is None:
            raise FigureError(f"{text!r}: no letter after \"/\"")
        if ch in OPERATORS:
            strokes, room = OPERATORS[ch], op_room
        elif roman and (ch == "_" or (ch.islower() and ch.upper() in numerals)):
            # An empty room: that of the letter named in lower case, or of an X.
            strokes, room = [], extent(numerals["X" if ch == "_" else ch.upper()])
        elif ch == "_" or ch in numerals:
            strokes, room = numerals.get(ch, []), extent(numerals["8"] if not roman else numerals[ch])
        else:
            raise FigureError(f"{ch!r} is no glyph of {named}")
        if room_of != ch:
            if not roman or room_of.upper() not in numerals:
                raise FigureError(f"{room_of!r} names no {'Roman ' if roman is True else ''}letter's room")
            room = extent(numerals[room_of.upper()])
        left = x - room[0]
        placements += [(round(left + sx), round(origin[1] + sy), so) for sx, sy, so in strokes]
        rooms.append((left + room[0], origin[1] + room[1], left + room[2], origin[1] + room[3]))
        x += room[2] - room[0] + GLYPH_GAP
    return placements, rooms


def read_figure(lines, rooms=None):
    """Placements of a figure written in the notation above, before centring; the rooms of its
    equation glyphs, which centring counts as part of the figure, go into `rooms`."""
    placements = []
    if rooms is None:
        rooms = []
    i = 0
    while i < len(lines):
        words = lines[i].split()
        i += 1
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "grid":
            left, top = float(words[1]), float(words[2])
            art = []
            while i < len(lines) and lines[i].strip() != "end":
                art.append(lines[i].rstrip())
                i += 1
            if i == len(lines):
                raise FigureError("a grid without its \"end\" line")
            i += 1
            # The drawing may be indented as a whole; its first point row sets the left edge.
            indent = min((len(a) - len(a.lstrip()) for a in art if a.strip()), default=0)
            placements += grid_matches([a[indent:] for a in art], left, top)
        elif words[0] == "path":
            colon = words.index(":")
            start = (float(words[1]), float(words[2]))
            placements += path_matches(start, words[colon + 1:])
        elif words[0] in ("digits", "roman", "letters"):
            colon = words.index(":")
            start = (float(words[1]), float(words[2]))
            more, glyph_rooms = equation_matches(start, "".join(words[colon + 1:]),
                                                 True if words[0] == "roman"
                                                 else "letters" if words[0] == "letters" else False)
            placements += more
            rooms += glyph_rooms
        elif words[0] == "match":
            placements.append((int(words[1]), int(words[2]), int(words[3])))
        else:
            raise FigureError(f"cannot read the line {lines[i - 1]!r}")
    return placements


BORDER = 4  # the border the window draws inside the box


def centring_shift(placements, rooms=()):
    if not placements:
        raise FigureError("a figure without matches")
    boxes = [extent(placements)] + [tuple(round(v) for v in r) for r in rooms]
    left = min(b[0] for b in boxes)
    top = min(b[1] for b in boxes)
    right = max(b[2] for b in boxes)
    bottom = max(b[3] for b in boxes)
    dx = (BOX[0] - (right - left)) // 2 - left
    # Where the rooms, centred, put a match on the border (a 1 leading a row of four digits and
    # two signs stands at the right of its room), the matches alone are centred, as the checker's
    # layout does.
    m_left, _, m_right, _ = extent(placements)
    if m_left + dx < BORDER or m_right + dx > BOX[0] - BORDER:
        dx = (BOX[0] - (m_right - m_left)) // 2 - m_left
    return dx, (BOX[1] - (bottom - top)) // 2 - top


def shifted(placements, shift):
    return [(x + shift[0], y + shift[1], o) for x, y, o in placements]


def placement_lines(placements):
    out = [f" {len(placements)} "]
    for x, y, o in placements:
        out.append(f"{'' if x < 0 else ' '}{x} ,{'' if y < 0 else ' '}{y} , {o} ")
    return out


def read_tricks(lines):
    """Tricks in the --trick notation, as library lines."""
    out = []
    head = []
    figure = None
    parts = {}
    trick_shift = None

    def finish():
        nonlocal trick_shift
        if not head:
            return
        if "trick" not in parts or "solution" not in parts:
            raise FigureError(f"{head[0]}: a trick needs a trick: and a solution: figure")
        trick_rooms, solution_rooms = [], []
        trick = read_figure(parts["trick"], trick_rooms)
        solution_lines = parts["solution"]
        with_trick = any(l.strip() == "centre with trick" for l in solution_lines)
        solution = read_figure([l for l in solution_lines if l.strip() != "centre with trick"],
                               solution_rooms)
        trick_shift = centring_shift(trick, trick_rooms)
        solution_shift = trick_shift if with_trick else centring_shift(solution, solution_rooms)
        out.extend(head)
        out.extend(placement_lines(shifted(trick, trick_shift)))
        out.extend(placement_lines(shifted(solution, solution_shift)))

    for line in lines:
        text = line.rstrip("\r\n")
        if text.startswith("*"):
            finish()
            head, parts, figure = [text], {}, None
        elif text.startswith("+") and figure is None:
            head.append(text)
        elif text.strip() in ("trick:", "solution:"):
            figure = text.strip()[:-1]
            parts[figure] = []
        elif figure is not None:
            parts[figure].append(text)
        elif not head:
            out.append(text)  # remark lines before the first trick
        elif text.strip():
            raise FigureError(f"{head[0]}: cannot read the line {text!r}")
    finish()
    return out


def main(argv):
    if len(argv) == 3 and argv[1] == "--trick":
        with open(argv[2], encoding="latin-1") as f:
            lines = read_tricks(f.read().splitlines())
    elif len(argv) == 2 and not argv[1].startswith("-"):
        rooms = []
        with open(argv[1], encoding="latin-1") as f:
            placements = read_figure(f.read().splitlines(), rooms)
        lines = placement_lines(shifted(placements, centring_shift(placements, rooms)))
    else:
        sys.stderr.write(__doc__)
        return 2
    # The library file ends its lines with CR LF. The lines go out whole or the script says
    # that they could not (a full disk, a closed pipe) and fails.
    try:
        sys.stdout.buffer.write("".join(l + "\r\n" for l in lines).encode("latin-1"))
        sys.stdout.buffer.flush()
    except OSError as e:
        sys.stderr.write(f"matchfig: cannot write standard output: {e.strerror or e}\n")
        return 3
    return 0


if __name__ == "__main__":
    try:
        status = main(sys.argv)
        if status == 3:
            # Standard output failed already; its closing at exit must not print a second error.
            sys.stdout = None
        sys.exit(status)
    except OSError as e:
        sys.stderr.write(f"matchfig: cannot read {e.filename}: {e.strerror}\n")
        sys.exit(2)
    except (FigureError, ValueError, IndexError) as e:
        sys.stderr.write(f"matchfig: {e}\n")
        sys.exit(1)
