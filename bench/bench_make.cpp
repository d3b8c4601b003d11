// SPDX-License-Identifier: GPL-3.0-or-later
// What sparvel-make costs: listing every puzzle of one family at one move count (the false
// equations, the answer search of each, the layout and read-back of each puzzle), against the
// floor of only making the false equations, and the search alone, run to the end, over the same
// digit equations; and the making of 100 proven square and triangle tricks as sparvel-make makes
// them with no change asked for, each of a seed of its own.
//   <build>/bench/sparvel-bench-make

#include "proof/equationlayout.h"
#include "proof/equationtricks.h"
#include "proof/gridtricks.h"
#include "proof/search.h"

#include <benchmark/benchmark.h>

using namespace sparvel;

namespace {

GlyphFamily FamilyOf(const benchmark::State &state)
{
    return state.range(0) == 0 ? GlyphFamily::Digits : GlyphFamily::Roman;
}

void BM_FalseEquations(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FalseEquations(FamilyOf(state)).size());
}

void BM_ListPuzzles(benchmark::State &state)
{
    qsizetype puzzles = 0;
    for (auto _ : state) {
        puzzles = ListEquationPuzzles(FamilyOf(state), int(state.range(1))).size();
        benchmark::DoNotOptimize(puzzles);
    }
    state.counters["puzzles"] = double(puzzles);
}

// The search the checker runs for every answer, over every place of every glyph, on each of the
// false digit equations.
void BM_SearchOverDigitEquations(benchmark::State &state)
{
    const Change change{ChangeKind::Move, int(state.range(0))};
    QVector<Puzzle> puzzles;
    for (const QString &text : FalseEquations(GlyphFamily::Digits))
        puzzles.append(Puzzle(MakeFigure(*LayoutEquation(text, GlyphFamily::Digits)), change,
                              Goal{GoalKind::Equation}));
    for (auto _ : state) {
        qsizetype answers = 0;
        for (const Puzzle &puzzle : puzzles)
            answers += SearchAnswers(puzzle, change).answers.size();
        benchmark::DoNotOptimize(answers);
    }
}

// Every figure's claims listed and 100 of them proven, with every change sparvel-make makes
// when none is asked for; a new seed each time, so that no choice is measured twice. Argument 0:
// squares, 1: triangles.
void BM_MakeGridPuzzles(benchmark::State &state)
{
    GridRequest request;
    request.kind = state.range(0) == 0 ? GridKind::Squares : GridKind::Triangles;
    request.changes = DefaultGridChanges(request.kind);
    request.count = 100;
    qsizetype made = 0;
    for (auto _ : state) {
        ++request.seed;
        made = MakeGridPuzzles(request).puzzles.size();
        benchmark::DoNotOptimize(made);
    }
    state.counters["tricks"] = double(made);
}

// Argument 0: digits, 1: Roman numerals; then the matches moved.
BENCHMARK(BM_FalseEquations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPuzzles)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOverDigitEquations)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeGridPuzzles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
