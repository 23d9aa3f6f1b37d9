// The care screen headless: frame time in its busiest state (washing, every
// bubble of the car at full foam, the shower spraying over the car while the
// finger moves, two rinse passes a frame), against a raw SDL loop drawing the
// same quads; and the time to build the screen with a cold texture cache
// (every picture loaded from its file) and a warm one.
#include "ScreenBench.hpp"

#include "game/app/Script_Points.hpp"

#include "game/app/GameState.hpp"
#include "game/screens/care/Car_CareView.hpp"

#include <cmath>

using namespace engine;
using namespace screen_bench;
using namespace script_points;

namespace
{

Car_CareView* care() { return runningScreen<Car_CareView>(); }

void showCare(int car)
{
    game("garage-care-bench"); // the game first: it starts on its own first screen
    Which_Car = car;
    Director::instance().replaceScene(Car_CareView::scene().get());
    game().advanceFrames(100); // the buttons come to rest
    if (!care()) std::abort();
}

// Full foam again and a finger that keeps the shower moving over the car
// (the opacities only go down, so the foam is topped up every frame).
void BM_CareWashingShowerFrame(benchmark::State& state)
{
    showCare(6);                                           // the car with the most bubbles (68)
    game().step("tap " + careButton(0));                   // washing
    game().step("down " + at(tables::Care_Shower_Button)); // the shower button
    int frame = 0;
    auto keepBusy = [&] {
        for (Sprite* bubble : care()->Washing.Shampoo_Bubbles)
            bubble->setOpacity(255);
        care()->Car.Dirt_Mask->setOpacity(255);
        const float x = 420 + 120 * std::sin(float(frame++) * 0.05f);
        const Vec2 view = Director::instance().convertToUI(Vec2(x, 330));
        Director::instance().getTouchDispatcher().handleTouchesMoved({{0, view}});
    };
    busiestFrames(state, 60, keepBusy); // the spray fills up
    game().step("up 420 330");
}
BENCHMARK(BM_CareWashingShowerFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(bench::minTime(2.0));

void BM_BuildCareScreen(benchmark::State& state)
{
    game("garage-care-bench");
    Which_Car = 6;
    buildScreen(state, [] { return Car_CareView::scene(); });
}
BENCHMARK(BM_BuildCareScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
