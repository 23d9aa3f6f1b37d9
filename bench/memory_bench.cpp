// Memory over the whole road: round trips start, selection, care,
// accessories (with the hand-off), race and home again, through all ten cars
// each round, and the resident memory after every round. Counters: rss_first
// and rss_last (MiB, after the first and the last round), growth (MiB from
// the first round to the last), peak (MiB). Goal: peak at most 200 MiB and no
// growth after the first round.
#include "ScreenBench.hpp"

#include "game/app/GameState.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/screens/accessories/Car_Accessories.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

using namespace engine;
using namespace screen_bench;

namespace
{

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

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

void BM_RoadRoundTrips(benchmark::State& state)
{
    game("garage-memory-bench");
    const int rounds = int(state.range(0));
    double first = 0, last = 0;
    for (auto _ : state) {
        for (int round = 1; round <= rounds; ++round) {
            oneRound();
            last = residentMiB();
            if (round == 1) first = last;
            std::fprintf(stderr, "round %3d: resident %.1f MiB\n", round, last);
        }
    }
    state.counters["rss_first"] = first;
    state.counters["rss_last"] = last;
    state.counters["growth"] = last - first;
    state.counters["peak"] = peakMiB();
    machineCounters(state);
}
BENCHMARK(BM_RoadRoundTrips)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
