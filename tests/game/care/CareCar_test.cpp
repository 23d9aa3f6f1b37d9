// The care car: which tyre is flat, where body, dirt, tyres and dents end up.
#include "tests/game/support/GameHarness.hpp"

#include "game/app/GameState.hpp"
#include "game/screens/care/Car_CareView.hpp"

#include "engine/base/Random.hpp"
#include "engine/scene/Sprite.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;

namespace
{

// Builds the car model by itself for chosen cars and tyre styles and compares art, positions,
// anchors and lean with tables written out by hand. The car number goes in through the global
// Which_Car, while the tyre style comes from the random source. Tests that need a certain style
// therefore script the draws: the first picks the style, the next seven pick the dents' art in
// entry order. Cars count from 1 to 10, styles from 1 to 2 and dents from 1 to 7, so the
// zero-based tables are read with one subtracted.
class CareCar : public ::testing::Test
{
  protected:
    // A member, so it outlives the views, which are locals of the test body and let go of their
    // car first.
    GameHarness game{GameHarness::Options{.launch = false}};

    // Only the car model on a bare care layer: no other part of the screen.
    engine::RefPtr<Car_CareView> build(int car)
    {
        // Set before the view exists, so the car is built from the right number.
        Which_Car = car;
        engine::RefPtr<Car_CareView> view(new Car_CareView());
        view->Create_Default_Car();
        return view;
    }
    // With the random source scripted: `draws` in turn, then zeros.
    engine::RefPtr<Car_CareView> build(int car, std::vector<uint32_t> draws)
    {
        // The lambda keeps its own copies of the list and of this counter, so it does not depend
        // on locals that are gone after the return. `mutable` lets its copy of the counter
        // advance; the one here stays 0.
        size_t next = 0;
        engine::Random::setGenerator(
            [draws, next]() mutable { return next < draws.size() ? draws[next++] : 0u; });
        auto view = build(car);
        // The script is meant for this build only, so the source is seeded again once the car
        // stands.
        engine::Random::setSeed(1);
        return view;
    }
    // Relies on draw 1 giving style 2 and draw 0 giving style 1; the placement test asserts the
    // style before using it.
    static uint32_t styleDraw(int style) { return style == 2 ? 1u : 0u; }
};

// The difference between body and overlay is the correction. Car 1 in style 1 has (347, 328)
// against (341, 228), so 6 across and 100 up; car 7 in style 2 has 725 against 785, so 60 to the
// left and nothing up. Cars 7, 9 and 10 have no vertical correction at all.
struct Placement {
    Vec2 body;    // after the window-pixel corrections
    Vec2 overlay; // the table point: no corrections
    // Shared by body and dirt, though the two sprites stand at different points.
    Vec2 anchor;
};

// [car - 1][style - 1]
// clang-format off
const Placement kExpected[10][2] = {
    {{{347, 328}, {341, 228}, {0.29f, 0.21f}}, {{703, 340}, {713, 240}, {0.75f, 0.21f}}},
    {{{347, 328}, {341, 228}, {0.25f, 0.21f}}, {{734, 337}, {749, 237}, {0.75f, 0.21f}}},
    {{{351, 342}, {351, 242}, {0.30f, 0.15f}}, {{701, 342}, {701, 242}, {0.73f, 0.14f}}},
    {{{353, 342}, {338, 242}, {0.30f, 0.15f}}, {{716, 342}, {701, 242}, {0.73f, 0.14f}}},
    {{{345, 345}, {345, 245}, {0.23f, 0.18f}}, {{771, 345}, {786, 245}, {0.78f, 0.18f}}},
    {{{345, 345}, {345, 245}, {0.23f, 0.18f}}, {{771, 345}, {786, 245}, {0.78f, 0.18f}}},
    {{{345, 245}, {345, 245}, {0.20f, 0.23f}}, {{725, 245}, {785, 245}, {0.75f, 0.23f}}},
    {{{345, 349}, {345, 249}, {0.30f, 0.21f}}, {{733, 349}, {748, 249}, {0.80f, 0.21f}}},
    {{{345, 249}, {345, 249}, {0.30f, 0.25f}}, {{748, 249}, {748, 249}, {0.80f, 0.25f}}},
    {{{345, 253}, {345, 253}, {0.25f, 0.22f}}, {{694, 253}, {704, 253}, {0.70f, 0.22f}}},
};
// clang-format on

TEST_F(CareCar, BothTyreStylesOccurAboutEquallyOverManySeededBuilds)
{
    // Indexed by style, so slot 0 should stay empty and catches a style that was never set.
    int styles[3] = {0, 0, 0};
    // An even split of 200 builds is 100 each, so a limit of 70 leaves wide room. The seeds are
    // fixed, and every run therefore gives the same counts.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        engine::Random::setSeed(seed);
        // Seed 1 builds car 2, seed 9 car 10 and seed 10 car 1, so each car comes up 20 times. The
        // one-argument build is needed here, as the scripted one would replace the seed.
        styles[build(1 + seed % 10)->Car.Tyre_Style] += 1;
    }
    EXPECT_EQ(styles[0], 0);
    EXPECT_GT(styles[1], 70);
    EXPECT_GT(styles[2], 70);
}

TEST_F(CareCar, TheFlatTyreDecidesArtLeanAndWhereEverythingStands)
{
    for (int car = 1; car <= 10; ++car) {
        for (int style = 1; style <= 2; ++style) {
            SCOPED_TRACE("car " + std::to_string(car) + " style " + std::to_string(style));
            // Only the style is scripted; the dents then draw zeros.
            auto view = build(car, {styleDraw(style)});
            const Placement& want = kExpected[car - 1][style - 1];
            // Fatal, because every expected value below was chosen for this style.
            ASSERT_EQ(view->Car.Tyre_Style, style);

            EXPECT_EQ(view->Car.Air_Pump_Car->textureFileName(),
                      "AIRPUMP_CAR" + std::to_string(car) + "_IPAD.png");
            // All ten cars share one dirt picture; only its place and anchor differ.
            EXPECT_EQ(view->Car.Dirt_Mask->textureFileName(), "MASK_CAR1_IPAD.png");
            EXPECT_EQ(view->Car.Air_Pump_Car->getPosition(), want.body);
            EXPECT_EQ(view->Car.Dirt_Mask->getPosition(), want.overlay) << "the dirt keeps its table place";
            EXPECT_EQ(view->Car.Air_Pump_Car->getAnchorPoint(), want.anchor);
            EXPECT_EQ(view->Car.Dirt_Mask->getAnchorPoint(), want.anchor);

            // Style 2: the left-hand tyre is flat and the car leans down to the left.
            const float lean = style == 2 ? -2.0f : 2.0f;
            EXPECT_FLOAT_EQ(view->Car.Air_Pump_Car->getRotation(), lean);
            EXPECT_FLOAT_EQ(view->Car.Dirt_Mask->getRotation(), lean);
            // AIRPUMP_TYRE3 is the flat one. In style 2 it goes to the back tyre, which stands on
            // the left at x 376, with the front tyre at 737.
            EXPECT_EQ(view->Car.Back_Tyre->textureFileName(),
                      style == 2 ? "AIRPUMP_TYRE3_IPAD.png" : "AIRPUMP_TYRE1_IPAD.png");
            EXPECT_EQ(view->Car.Front_Tyre->textureFileName(),
                      style == 2 ? "AIRPUMP_TYRE1_IPAD.png" : "AIRPUMP_TYRE3_IPAD.png");
            // The tyre places depend on the style alone and are the same for all ten cars.
            EXPECT_EQ(view->Car.Front_Tyre->getPosition(), style == 2 ? Vec2(737, 237) : Vec2(689, 237));
            EXPECT_EQ(view->Car.Back_Tyre->getPosition(), style == 2 ? Vec2(376, 249) : Vec2(356, 249));

            for (engine::Sprite* s :
                 {view->Car.Air_Pump_Car, view->Car.Dirt_Mask, view->Car.Front_Tyre, view->Car.Back_Tyre}) {
                EXPECT_TRUE(s->isVisible());
                EXPECT_EQ(s->getOpacity(), 255);
            }
        }
    }
}

TEST_F(CareCar, EveryCarShowsSevenDentsExceptCarThreeLeaningLeft)
{
    for (int car = 1; car <= 10; ++car) {
        for (int style = 1; style <= 2; ++style) {
            SCOPED_TRACE("car " + std::to_string(car) + " style " + std::to_string(style));
            auto view = build(car, {styleDraw(style)});
            const bool carThreeLeft = car == 3 && style == 2;
            for (int entry = 1; entry <= 7; ++entry) {
                ASSERT_NE(view->Car.Dent_Sprites[entry], nullptr);
                // The dent at the waiting point counts as removed from the start, so this car has
                // six left to do and not seven.
                const bool waiting = carThreeLeft && entry == 7;
                EXPECT_EQ(view->Car.Is_Dent_Removed(entry), waiting) << "dent " << entry;
                if (waiting) {
                    EXPECT_EQ(view->Car.Dent_Sprites[entry]->getPosition(), Dent_Wait_Point);
                }
            }
            EXPECT_FALSE(view->Car.All_Dents_Removed());
        }
    }
}

TEST_F(CareCar, DentsSitAtTheirCarsPointsWhateverTheBodysCorrections)
{
    // style 0: the row serves both tyre styles. {0, 0}: the dent waits off the car.
    struct Row {
        int car;
        int style;
        Vec2 dents[7];
    };
    // clang-format off
    const Row rows[] = {
        {1, 0, {{515.89f, 417.88f}, {522.05f, 392.92f}, {433.04f, 432.8f}, {358.32f, 451.82f}, {371.27f, 497.73f}, {445.04f, 382.95f}, {532.91f, 321.99f}}},
        {2, 0, {{543.94f, 408.89f}, {557.88f, 357.98f}, {479.09f, 349.95f}, {501.95f, 414.89f}, {406.13f, 418.86f}, {327.34f, 421.86f}, {249.35f, 378.89f}}},
        {3, 2, {{371.27f, 387.89f}, {488.01f, 411.89f}, {558.85f, 469.77f}, {240.44f, 487.76f}, {293.29f, 468.79f}, {458.01f, 463.77f}, {0, 0}}},
        {3, 1, {{571.83f, 387.89f}, {488.01f, 411.89f}, {558.85f, 469.77f}, {672.67f, 487.76f}, {766.54f, 468.79f}, {458.01f, 463.77f}, {371.27f, 487.76f}}},
        {4, 2, {{385.22f, 471.79f}, {438.07f, 408.89f}, {276.43f, 394.86f}, {305.29f, 444.8f}, {505.03f, 443.83f}, {525.94f, 377.92f}, {567.93f, 391.94f}}},
        {4, 1, {{385.22f, 471.79f}, {438.07f, 408.89f}, {276.43f, 394.86f}, {305.29f, 444.8f}, {505.03f, 443.83f}, {525.94f, 377.92f}, {624.84f, 391.94f}}},
        {5, 0, {{694.72f, 430.85f}, {667.8f, 359.92f}, {571.99f, 319.07f}, {561.94f, 431.83f}, {439.04f, 447.8f}, {353.28f, 459.79f}, {263.46f, 428.83f}}},
        {6, 2, {{594.85f, 434.83f}, {288.26f, 393.89f}, {267.35f, 455.82f}, {576.85f, 373.95f}, {489.95f, 422.83f}, {417.16f, 465.79f}, {267.35f, 426.88f}}},
        {6, 1, {{594.85f, 434.83f}, {267.35f, 393.89f}, {288.26f, 455.82f}, {576.85f, 373.95f}, {489.95f, 422.83f}, {417.16f, 465.79f}, {267.35f, 426.88f}}},
        {7, 0, {{621.76f, 398.92f}, {530.97f, 351.98f}, {435.15f, 365.92f}, {350.2f, 393.89f}, {301.4f, 425.83f}, {505.03f, 422.83f}, {674.78f, 425.83f}}},
        {8, 0, {{716.61f, 420.88f}, {616.9f, 358.95f}, {553.02f, 276.1f}, {530.97f, 399.89f}, {436.12f, 378.89f}, {384.24f, 429.8f}, {303.34f, 416.83f}}},
        {9, 2, {{324.26f, 441.8f}, {388.13f, 438.8f}, {453.15f, 374.92f}, {545.88f, 362.92f}, {538.91f, 362.92f}, {472.12f, 417.88f}, {606.84f, 413.83f}}},
        {9, 1, {{324.26f, 441.8f}, {388.13f, 438.8f}, {453.15f, 374.92f}, {545.88f, 362.92f}, {648.84f, 362.92f}, {472.12f, 417.88f}, {538.91f, 413.83f}}},
        {10, 0, {{281.29f, 408.89f}, {358.3f, 417.88f}, {453.15f, 388.94f}, {522.05f, 430.85f}, {535.99f, 351.01f}, {646.73f, 366.98f}, {611.87f, 417.88f}}},
    };
    // clang-format on
    for (const Row& row : rows) {
        // A row with style 0 runs for both styles; any other row runs once. The row {4, 1}, for
        // instance, skips style 2.
        for (int style = 1; style <= 2; ++style) {
            if (row.style != 0 && row.style != style) continue;
            SCOPED_TRACE("car " + std::to_string(row.car) + " style " + std::to_string(style));
            auto view = build(row.car, {styleDraw(style)});
            for (int entry = 1; entry <= 7; ++entry) {
                // Vec2() equals the {0, 0} entry in the table, which occurs just once, for dent 7
                // of car 3 in style 2.
                const Vec2 want = row.dents[entry - 1] == Vec2() ? Dent_Wait_Point : row.dents[entry - 1];
                EXPECT_EQ(view->Car.Dent_Sprites[entry]->getPosition(), want) << "dent " << entry;
            }
        }
    }
}

TEST_F(CareCar, CarThreeLeaningLeftIsFinishedAfterSixDents)
{
    auto view = build(3, {styleDraw(2)});
    for (int entry = 1; entry <= 6; ++entry) {
        // Asked before each parking, so the answer must be no with none to five dents gone and
        // turn to yes only after the sixth. Dent 7 is never touched.
        EXPECT_FALSE(view->Car.All_Dents_Removed());
        Care_Park(view->Car.Dent_Sprites[entry], Dent_Park_Point);
    }
    EXPECT_TRUE(view->Car.All_Dents_Removed());
}

// The picture number is the draw's low two bits plus one: 4 gives 0 and so picture 1, 6 gives 2
// and so picture 3, 3 gives picture 4. The two large draws, ending in 8 and 5, give pictures 1 and
// 2, which shows that the upper bits play no part.
TEST_F(CareCar, EachDentDrawsItsArtFromTheLowTwoBits)
{
    // First draw: the tyre; then one draw per dent, in entry order.
    auto view = build(5, {0, 4, 1, 6, 3, 0xFFFFFFF8u, 0x12345675u, 2});
    // Slot 0 is a filler, so the list can be read with the dent's own number.
    const char* want[8] = {nullptr,           "Main_Dent_1.png", "Main_Dent_2.png", "Main_Dent_3.png",
                           "Main_Dent_4.png", "Main_Dent_1.png", "Main_Dent_2.png", "Main_Dent_3.png"};
    for (int entry = 1; entry <= 7; ++entry)
        EXPECT_EQ(view->Car.Dent_Sprites[entry]->textureFileName(), want[entry]);
    // The same point as in car 5's row above, where the draws were zeros: they change the art, not
    // the place.
    EXPECT_EQ(view->Car.Dent_Sprites[1]->getPosition(), Vec2(694.72f, 430.85f));
}

TEST_F(CareCar, NothingOfTheCarIsAnimated)
{
    auto view = build(6);
    // Covers every child of the view, so an action on any sprite the car adds would fail this.
    for (const auto& child : view->getChildren())
        EXPECT_EQ(child->getNumberOfRunningActions(), 0);
}

} // namespace
