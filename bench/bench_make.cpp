// What sparvel-make costs: listing every puzzle of one family at one move count (the false
// equations, the answer search of each, the layout and read-back of each puzzle), against the
// floor of only making the false equations, and the checker's own answer search over the same
// digit equations for comparison.
//   <build>/bench/sparvel-bench-make

#include "proof/equationlayout.h"
#include "proof/equationreading.h"
#include "proof/glyphslots.h"
#include "proof/numerals.h"
#include "proof/equationtricks.h"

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

// The search the checker runs for other answers, over every place of every glyph, on each of
// the false digit equations.
void BM_CheckersSearchOverDigitEquations(benchmark::State &state)
{
    QVector<EquationReading> readings;
    for (const QString &text : FalseEquations(GlyphFamily::Digits))
        readings.append(ReadEquation(*LayoutEquation(text, GlyphFamily::Digits)));
    for (auto _ : state) {
        qsizetype answers = 0;
        for (const EquationReading &reading : readings)
            answers += EquationAnswers(reading, MatchChange::Move, int(state.range(0))).size();
        benchmark::DoNotOptimize(answers);
    }
}

// Argument 0: digits, 1: Roman numerals; then the matches moved.
BENCHMARK(BM_FalseEquations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPuzzles)->Args({0, 1})->Args({0, 2})->Args({1, 1})->Args({1, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckersSearchOverDigitEquations)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
