// Building every screen on the game thread, through the screen flow's own
// factory, in three cache states:
//   BM_ScreenBuild/<screen>/0  cold, no preload: the texture cache emptied,
//                              every picture decoded and uploaded in the build;
//   BM_ScreenBuild/<screen>/1  cold, preloaded: the cache emptied, the flow's
//                              preload of the screen, then half a second of
//                              frames at 60 Hz (the shortest animation before a
//                              screen change: the replay's page turn) during
//                              which the director uploads what the workers
//                              decoded, then the build;
//   BM_ScreenBuild/<screen>/2  warm: every picture cached.
// BM_ReplayFirstFrame: the race's Replay; its first frame against the other
// frames of the page turn (update + drawing, as a window draws every frame).
// Counters: ours_ms (median build; for the replay the first frame's excess
// over a frame of the turn), goal_ms 16.7 (one frame) for the preloaded
// builds and the replay, first_frame_ms, turn_frame_ms, cores, lp_threads;
// for the replay also turn_cpu_ms and turn_faults, the game thread's CPU time
// and minor page faults per frame of the turn (the heap's top given back and
// faulted in again shows in both).
// GARAGE_BENCH_TINY=1: the start screen preloaded, once.
#include "ScreenBench.hpp"

#include "game/app/GameState.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/race/Race_Box2d.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using namespace screen_bench;

namespace
{

constexpr double kFrameMs = 1000.0 / 60;
constexpr double kGoalMs = 16.7;
constexpr int kPreloadFrames = 30; // the replay's page turn, the shortest lead-in

// The game as a window runs it: preloaded pictures go up within each frame's
// time budget, frames paced at 60 Hz.
HeadlessDriver& windowGame()
{
    HeadlessDriver& driver = game("garage-screen-build-bench");
    TextureCache::instance().setFrameUploads(TextureCache::kFrameUploadMs, 0);
    return driver;
}

void pacedFrames(int count)
{
    for (int i = 0; i < count; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        game().advanceFrames(1);
        std::this_thread::sleep_until(t0 + std::chrono::duration<double, std::milli>(kFrameMs));
    }
}

// The game state each screen is built in (the race needs a hand-off picture:
// the accessories screen writes it on GO; an empty cache leaves the file).
void setState()
{
    Which_Car = 6;
    music = 1;
    Tyre1_Race_Tag = 3;
    Tyre2_Race_Tag = 9;
}

void BM_ScreenBuild(benchmark::State& state, Screen_Name screen)
{
    windowGame();
    setState();
    const int mode = int(state.range(0));
    TextureCache& cache = TextureCache::instance();
    Screen_Flow::Build(screen); // the warm cache, and any file the screen writes once
    std::vector<double> builds;
    for (auto _ : state) {
        state.PauseTiming();
        if (mode != 2) cache.removeAllTextures();
        if (mode == 1) {
            cache.preload(Screen_Flow::Pictures(screen));
            pacedFrames(kPreloadFrames);
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        auto scene = Screen_Flow::Build(screen);
        builds.push_back(bench::msSince(t0));
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene = nullptr;
        cache.finishDecoding(); // nothing left over for the next round
        state.ResumeTiming();
    }
    state.SetLabel(mode == 0 ? "cold, no preload" : mode == 1 ? "cold, preloaded" : "warm");
    state.counters["ours_ms"] = bench::median(builds);
    if (mode == 1) state.counters["goal_ms"] = kGoalMs;
    machineCounters(state);
}

// The calling thread's CPU time in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long threadMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Replay: the race restarts through a half-second page turn, every frame of
// it drawn. The hitch is what the first frame (the old race left, the new one
// built, the turn set up) costs beyond a frame of the turn itself (drawing
// both races into the curl: the transition's own price, not a hitch).
void BM_ReplayFirstFrame(benchmark::State& state)
{
    windowGame();
    setState();
    std::vector<double> hitch, first, turn, turnCpu, turnFaults;
    for (auto _ : state) {
        state.PauseTiming();
        Director::instance().replaceScene(Screen_Flow::Build(Screen_Name::Race).get());
        for (int i = 0; i < 60; ++i)
            gameFrame();
        auto* race = runningScreen<Race_Box2d>();
        if (!race) {
            state.SkipWithError("the race is not running");
            return;
        }
        state.ResumeTiming();
        race->Replay(nullptr);
        std::vector<double> frames;
        double cpu0 = 0;
        long faults0 = 0;
        for (int i = 0; i < kPreloadFrames; ++i) {
            if (i == 1) { // the turn's frames, after the one that builds the new race
                cpu0 = threadCpuMs();
                faults0 = threadMinorFaults();
            }
            const auto t0 = std::chrono::steady_clock::now();
            gameFrame();
            frames.push_back(bench::msSince(t0));
        }
        turnCpu.push_back((threadCpuMs() - cpu0) / (kPreloadFrames - 1));
        turnFaults.push_back(double(threadMinorFaults() - faults0) / (kPreloadFrames - 1));
        const double rest = bench::median(std::vector<double>(frames.begin() + 1, frames.end()));
        first.push_back(frames.front());
        turn.push_back(rest);
        hitch.push_back(std::max(0.0, frames.front() - rest));
    }
    state.counters["ours_ms"] = bench::median(hitch);
    state.counters["goal_ms"] = kGoalMs;
    state.counters["first_frame_ms"] = bench::median(first);
    state.counters["turn_frame_ms"] = bench::median(turn);
    state.counters["turn_cpu_ms"] = bench::median(turnCpu);
    state.counters["turn_faults"] = bench::median(turnFaults);
    machineCounters(state);
}

} // namespace

int main(int argc, char** argv)
{
    const struct {
        Screen_Name screen;
        const char* name;
    } screens[] = {{Screen_Name::Main, "Main_Screen"},
                   {Screen_Name::Selection, "Car_Select"},
                   {Screen_Name::Care, "Car_CareView"},
                   {Screen_Name::Accessories, "Car_Accessories"},
                   {Screen_Name::Race, "Race_Box2d"}};
    for (const auto& s : screens) {
        auto* b = benchmark::RegisterBenchmark(
            (std::string("BM_ScreenBuild/") + s.name).c_str(),
            [screen = s.screen](benchmark::State& st) { BM_ScreenBuild(st, screen); });
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::tiny() ? 1 : 9);
        if (bench::tiny()) {
            b->Arg(1);
            break;
        }
        b->Arg(0)->Arg(1)->Arg(2);
    }
    if (!bench::tiny())
        benchmark::RegisterBenchmark("BM_ReplayFirstFrame", BM_ReplayFirstFrame)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
