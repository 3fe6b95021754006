// One move in game/: a drop, its whole win check and, where it wins, the
// end-of-game display; time and heap allocations per move, over a table of
// positions.
#include "game/wincheck.h"
#include "support/games.h"
#include "table.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> allocations{0};

game::Board played(const std::vector<int>& columns) {
    game::Board board;
    for (int column : columns) {
        game::drop(board, column);
        game::checkLines(board);
    }
    return board;
}

struct Position {
    const char* name;
    game::Board board;
    int column;
};

const Position positions[] = {
    {"empty board", {}, 4},
    {"mid-game", played({4, 4, 3, 5, 2, 6, 5, 3, 6, 2}), 7},
    {"full column", played({3, 3, 3, 3, 3, 3}), 3},
    {"winning move", played(games::quickWinBarOne), 1},
    {"full board", played(games::drawn), 5},
};

void move(benchmark::State& state) {
    const Position& position = positions[state.range(0)];
    const long before = allocations.load();
    for (auto _ : state) {
        game::Board board = position.board; // each move starts from the same position
        game::drop(board, position.column);
        game::checkLines(board);
        benchmark::DoNotOptimize(board);
    }
    state.counters["allocations"] =
        benchmark::Counter(double(allocations.load() - before) / double(state.iterations()));
    state.SetLabel(position.name);
}
BENCHMARK(move)->DenseRange(0, 4);

// Prints each position as a row of the bench table.
class TableReporter : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const double ns = run.GetAdjustedCPUTime();
            const auto found = run.counters.find("allocations");
            const double perMove = found == run.counters.end() ? 0 : double(found->second);
            row("move in game/, " + run.report_label, "-",
                show(ns, 1) + " ns, " + show(perMove, 0) + " allocations", "-",
                "< 1000 ns, 0 allocations");
        }
    }
};

} // namespace

// Every heap allocation of the process passes through here and is counted.
// (GCC cannot see that these deletes pair with the new below.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TableReporter table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
}
