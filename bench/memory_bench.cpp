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
// A third row, after the road: the accessories screen left idle with every
// frame drawn and counted, as `garage --headless --frame-stats` runs it
// (20 s of wall-clock frames; 0.2 s under GARAGE_BENCH_TINY=1), the resident
// memory every second on standard error:
//   BM_IdleFrameStats: ours_mib = resident memory at the end minus after the
//                      first second, goal_mib 1 (the frame figures themselves,
//                      24 bytes a frame, are kept for the medians); rss_1s,
//                      rss_end (MiB), frames (drawn in all).
#include "ScreenBench.hpp"

#include "engine/platform/Memory.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/runtime/FrameStats.hpp"
#include "game/app/GameState.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/screens/accessories/Car_Accessories.hpp"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

void BM_IdleFrameStats(benchmark::State& state)
{
    const bool tiny = std::getenv("GARAGE_BENCH_TINY") != nullptr;
    const double seconds = tiny ? 0.2 : 20, firstSample = tiny ? 0.1 : 1;
    double rss1 = 0, rssEnd = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        game("garage-memory-bench");
        Which_Car = 3;
        Director::instance().replaceScene(Screen_Flow::Build(Screen_Name::Accessories).get());
        auto stats = std::make_unique<FrameStats>();
        Director::instance().setDrawEnabled(true); // every frame, as --frame-stats asks
        const int64_t before = game().frame();
        const auto start = std::chrono::steady_clock::now();
        double nextReport = 1;
        bool sampled = false;
        for (;;) {
            game().advanceFrames(1);
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!sampled && t >= firstSample) {
                rss1 = residentMiB();
                sampled = true;
            }
            if (t >= nextReport) {
                std::fprintf(stderr, "idle %4.0f s: resident %.1f MiB, %lld frames\n", t, residentMiB(),
                             static_cast<long long>(game().frame() - before));
                while (nextReport <= t) // a slow frame may span several seconds
                    nextReport += 1;
            }
            if (t >= seconds) break;
        }
        rssEnd = residentMiB();
        frames = game().frame() - before;
        Director::instance().setDrawEnabled(false);
        stats.reset();
    }
    state.counters["ours_mib"] = rssEnd - rss1;
    state.counters["goal_mib"] = 1;
    state.counters["rss_1s"] = rss1;
    state.counters["rss_end"] = rssEnd;
    state.counters["frames"] = double(frames);
    machineCounters(state);
}
BENCHMARK(BM_IdleFrameStats)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
