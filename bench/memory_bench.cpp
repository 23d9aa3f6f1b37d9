// Memory over the whole road: round trips start, selection, care, accessories
// (with the hand-off), race and home again, through all ten cars each round
// (100 rounds; one under GARAGE_BENCH_TINY=1), and the resident memory after
// every round on standard error, with the heap in use and the texture cache.
// Two rows:
//   BM_RoadPeak:   ours_mib = the process's peak resident memory, goal_mib 200;
//   BM_RoadGrowth: ours_mib = resident memory after the last round minus after
//                  round 10 (the first ten rounds settle the heap), goal_mib 0.
// Counters also: rss_first, rss_last (MiB after the first and the last round),
// heap_mib (malloc's bytes in use at the end), textures_mib (the cache's pixels).
#include "ScreenBench.hpp"

#include "engine/platform/Memory.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/app/GameState.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/screens/accessories/Car_Accessories.hpp"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace engine;
using namespace screen_bench;

namespace
{

constexpr double kMiB = 1024.0 * 1024.0;

double residentMiB() { return double(engine::residentBytes()) / kMiB; }

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double heapInUseMiB() { return double(mallinfo2().uordblks) / kMiB; }

void show(Screen_Name screen, int frames)
{
    Director::instance().replaceScene(Screen_Flow::Build(screen).get());
    game().advanceFrames(frames);
}

void oneRound()
{
    for (int car = 1; car <= 10; ++car) {
        Which_Car = car;
        show(Screen_Name::Main, 30);
        show(Screen_Name::Selection, 20);
        show(Screen_Name::Care, 60);
        show(Screen_Name::Accessories, 330);
        if (auto* av = runningScreen<Car_Accessories>()) av->Pass_Data();
        show(Screen_Name::Race, 120);
        Tyre1_Race_Tag = Tyre2_Race_Tag = 0;
    }
    show(Screen_Name::Main, 5);
}

struct Road {
    std::vector<double> resident; // after each round, MiB
    double peak = 0, heap = 0, textures = 0;
};

// The rounds run once for both rows.
const Road& road()
{
    static const Road r = [] {
        Road out;
        game("garage-memory-bench");
        const bool tiny = std::getenv("GARAGE_BENCH_TINY") != nullptr;
        const int rounds = tiny ? 1 : 100;
        for (int round = 1; round <= rounds; ++round) {
            oneRound();
            out.resident.push_back(residentMiB());
            std::fprintf(
                stderr, "round %3d: resident %.1f MiB, heap in use %.1f MiB, texture cache %.1f MiB\n", round,
                out.resident.back(), heapInUseMiB(), double(TextureCache::instance().bytes()) / kMiB);
        }
        out.peak = peakMiB();
        out.heap = heapInUseMiB();
        out.textures = double(TextureCache::instance().bytes()) / kMiB;
        return out;
    }();
    return r;
}

void common(benchmark::State& state, const Road& r)
{
    state.counters["rss_first"] = r.resident.front();
    state.counters["rss_last"] = r.resident.back();
    state.counters["heap_mib"] = r.heap;
    state.counters["textures_mib"] = r.textures;
    state.counters["rounds"] = double(r.resident.size());
    machineCounters(state);
}

void BM_RoadPeak(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(road().peak);
    const Road& r = road();
    state.counters["ours_mib"] = r.peak;
    state.counters["goal_mib"] = 200;
    common(state, r);
}
BENCHMARK(BM_RoadPeak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_RoadGrowth(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(road().resident.size());
    const Road& r = road();
    const size_t settled = std::min<size_t>(10, r.resident.size()) - 1; // round 10, or the only one
    state.counters["ours_mib"] = r.resident.back() - r.resident[settled];
    state.counters["goal_mib"] = 0;
    state.counters["growth_after_first"] = r.resident.back() - r.resident.front();
    common(state, r);
}
BENCHMARK(BM_RoadGrowth)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
