// The race headless: the physics step and the level sprites' update of one
// frame alone (the world stepped, every body's sprite moved, the camera set),
// a whole race frame with the accelerator held against a raw SDL loop
// drawing the same quads, and the time to build the race screen with a cold
// and a warm texture cache.
#include "ScreenBench.hpp"

#include "game/app/Script_Points.hpp"

#include "game/app/GameState.hpp"
#include "game/race/Race_Box2d.hpp"

#include <box2d/box2d.h>

#include <chrono>
#include <ctime>

using namespace engine;
using namespace screen_bench;
using namespace script_points;

namespace
{

// The physics and the level sprites of one frame: a small share of the frame.
constexpr double kStepGoalMs = 0.3;

Race_Box2d* race() { return runningScreen<Race_Box2d>(); }

// A race of `car` some way along the track, the accelerator held.
Race_Box2d& driving(int car)
{
    game("garage-race-bench");
    Which_Car = car;
    Director::instance().replaceScene(Race_Box2d::scene().get());
    game().advanceFrames(30);
    if (!race()) std::abort();
    game().step("down " + pedal(tables::Race_Accelerator)); // the accelerator
    game().advanceFrames(240);
    return *race();
}

double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_RaceStep(benchmark::State& state)
{
    Race_Box2d& r = driving(3);
    const double cpu0 = cpuMilliseconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        r.update(1.0f / 60);
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    bench::figure(state, "ms", wall / double(state.iterations()), kStepGoalMs);
    state.counters["cpu_ms"] = (cpuMilliseconds() - cpu0) / double(state.iterations());
    state.counters["bodies"] = double(r.Race_World->GetBodyCount());
    machineCounters(state);
    game().step("up " + pedal(tables::Race_Accelerator));
}
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::minTime(1.0));

void BM_RaceFrame(benchmark::State& state)
{
    driving(6);
    busiestFrames(state, 10, [] {});
    game().step("up " + pedal(tables::Race_Accelerator));
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::minTime(2.0));

void BM_BuildRaceScreen(benchmark::State& state)
{
    game("garage-race-bench");
    Which_Car = 2;
    buildScreen(state, [] { return Race_Box2d::scene(); });
}
BENCHMARK(BM_BuildRaceScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
