// The front screens headless: frame time of each screen in its busiest state
// (start screen: shutter rolling, lamps swinging, car breathing, label gone;
// car selection: a slide of two cars always running), each against a raw SDL
// loop drawing the very same quads with no scene graph; and the time to build
// each screen with a cold texture cache (every picture loaded from its file)
// and a warm one.
// Figures: ours_ms (update + draw + wait for the frame) against peer_ms (raw
// SDL) and the frame budget; builds against the cold and warm goals. Also
// draw_calls, cores, lp_threads. LP_NUM_THREADS=1 pins Mesa for comparable runs.
#include "ScreenBench.hpp"

#include "game/app/Script_Points.hpp"
#include "game/screens/front/Car_Select.hpp"
#include "game/screens/front/Main_Screen.hpp"
#include "tables/FrontScreens.hpp"

using namespace engine;
using namespace screen_bench;
using namespace script_points;

namespace
{

void runScreen(Scene* scene)
{
    Director::instance().replaceScene(scene);
    game().advanceFrames(2);
}

// Start screen: the shutter rolls for 3 s while everything else swings; a new
// start screen every 2.5 s keeps it rolling.
void BM_StartScreenFrame(benchmark::State& state)
{
    game();
    int frameInRun = 0;
    auto keepBusy = [&] {
        if (frameInRun++ % 150 != 0) return;
        runScreen(Main_Screen::scene().get());
        game().step("tap " + at(tables::Start_Shutter.at));
    };
    keepBusy();
    for (auto _ : state) {
        keepBusy();
        gameFrame();
    }
    reportFrames(state, timedFrames(state), keepBusy);
}
BENCHMARK(BM_StartScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::minTime(2.0));

// Car selection: a two-car slide is always running (0.2 s slides, one after
// another, paging forwards and back).
void BM_CarSelectFrame(benchmark::State& state)
{
    game();
    runScreen(Car_Select::scene().get());
    int frameInRun = 0;
    auto keepBusy = [&] {
        if (frameInRun++ % 12 != 0) return;
        auto* select =
            dynamic_cast<Car_Select*>(Director::instance().getRunningScene()->getChildren().front().get());
        const bool forward = (frameInRun / 12) % 18 < 9;
        select->Touch_Ended(forward ? Vec2(894, 160) : Vec2(133, 160));
    };
    for (auto _ : state) {
        keepBusy();
        gameFrame();
    }
    reportFrames(state, timedFrames(state), keepBusy);
}
BENCHMARK(BM_CarSelectFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::minTime(2.0));

// Screen build: the factory's scene with its layer and every sprite.
template <class Screen> void BM_BuildScreen(benchmark::State& state)
{
    game();
    buildScreen(state, [] { return Screen::scene(); });
}
BENCHMARK_TEMPLATE(BM_BuildScreen, Main_Screen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_BuildScreen, Car_Select)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
