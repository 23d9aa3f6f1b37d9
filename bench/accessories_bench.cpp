// The accessories screen headless: its busiest frame (the paint panel open,
// the spray running under a moving finger, ten add-ons animating on the car)
// against a raw SDL loop drawing the same quads; the time to build the screen
// with a cold texture cache (every picture loaded from its file) and a warm
// one; the hand-off on GO (two render textures, their read-backs and
// "My_Car.png" with alpha through the checked write); and one touch with
// thousands of add-ons placed (every touch looks for a placed one under it).
#include "ScreenBench.hpp"

#include "game/app/Script_Points.hpp"

#include "game/app/GameState.hpp"
#include "game/screens/accessories/Car_Accessories.hpp"

#include "engine/input/TouchDispatcher.hpp"

#include <chrono>
#include <cmath>

using namespace engine;
using namespace screen_bench;
using namespace script_points;

namespace
{

// GO to the race start: the hand-off must not hold the screen up for longer.
constexpr double kHandOffGoalMs = 40;
// A touch among 10,000 add-ons: well inside one frame of 1/60 s.
constexpr double kTouchGoalMs = 2;

Car_Accessories* accessories() { return runningScreen<Car_Accessories>(); }

// The screen of `car` after the drive-in and the buttons' entrances.
Car_Accessories* showAccessories(int car)
{
    game("garage-accessories-bench");
    Which_Car = car;
    Director::instance().replaceScene(Car_Accessories::scene().get());
    game().advanceFrames(7 * 60);
    if (!accessories()) std::abort();
    return accessories();
}

// Ten add-ons over the body, as ten drops from the thumbnails would leave them.
void placeTenAddOns(Car_Accessories& av)
{
    for (int k = 0; k < 10; ++k) {
        av.Objects.AV_Selected_Object = 1 + k;
        av.Objects.AV_Animated_object_Create(av.Design(1250 + 60 * float(k), 250 + 25 * float(k % 4)));
    }
    av.Objects.AV_Selected_Object = 0;
}

void BM_AccessoriesPaintingFrame(benchmark::State& state)
{
    Car_Accessories& av = *showAccessories(2);
    placeTenAddOns(av);
    game().step("tap " + categoryButton(3)); // the paint category
    game().step("tap 500 500");              // the hint goes
    game().step("down " + thumb(0));         // the first spray can
    int frame = 0;
    auto keepBusy = [&] {
        const float x = 500 + 250 * std::sin(float(frame++) * 0.05f);
        const Vec2 view = Director::instance().convertToUI(Vec2(x, 330));
        Director::instance().getTouchDispatcher().handleTouchesMoved({{0, view}});
    };
    busiestFrames(state, 30, keepBusy);
    game().step("up 500 330");
}
BENCHMARK(BM_AccessoriesPaintingFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(bench::minTime(2.0));

void BM_BuildAccessoriesScreen(benchmark::State& state)
{
    game("garage-accessories-bench");
    Which_Car = 4;
    buildScreen(state, [] { return Car_Accessories::scene(); });
}
BENCHMARK(BM_BuildAccessoriesScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh decorated screen for each hand-off, as every GO leaves its screen.
void BM_HandOff(benchmark::State& state)
{
    Car_Accessories& av = *showAccessories(5);
    placeTenAddOns(av);
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        av.Pass_Data();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    bench::figure(state, "ms", ms / double(state.iterations()), kHandOffGoalMs);
    machineCounters(state);
}
BENCHMARK(BM_HandOff)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::minTime(1.0));

// One tap on the floor with state.range(0) add-ons on the car: the tap's
// began and end, without drawing a frame.
void BM_TouchAmongAddOns(benchmark::State& state)
{
    Car_Accessories& av = *showAccessories(3);
    const int count = int(bench::size<int64_t>(state.range(0), 100));
    for (int k = 0; k < count; ++k) {
        av.Objects.AV_Selected_Object = 1 + k % 15;
        av.Objects.AV_Animated_object_Create(
            av.Design(1250 + float(k % 40) * 15, 250 + float(k / 40 % 10) * 25));
    }
    av.Objects.AV_Selected_Object = 0;
    TouchDispatcher& touches = Director::instance().getTouchDispatcher();
    const std::vector<TouchPoint> floor{{0, Director::instance().convertToUI(Vec2(500, 40))}};
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        touches.handleTouchesBegan(floor);
        touches.handleTouchesEnded(floor);
        ms.push_back(bench::msSince(t0));
    }
    if (av.Objects.AV_Object_Count != count) std::abort();
    bench::figure(state, "ms", bench::median(ms), kTouchGoalMs);
    machineCounters(state);
}
BENCHMARK(BM_TouchAmongAddOns)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
