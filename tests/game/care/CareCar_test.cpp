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

class CareCar : public ::testing::Test
{
  protected:
    GameHarness game{GameHarness::Options{.launch = false}};

    // Only the car model on a bare care layer: no other part of the screen.
    engine::RefPtr<Car_CareView> build(int car)
    {
        Which_Car = car;
        engine::RefPtr<Car_CareView> view(new Car_CareView());
        view->Create_Default_Car();
        return view;
    }
    // With the random source scripted: `draws` in turn, then zeros.
    engine::RefPtr<Car_CareView> build(int car, std::vector<uint32_t> draws)
    {
        size_t next = 0;
        engine::Random::setGenerator(
            [draws, next]() mutable { return next < draws.size() ? draws[next++] : 0u; });
        auto view = build(car);
        engine::Random::setSeed(1);
        return view;
    }
    static uint32_t styleDraw(int style) { return style == 2 ? 1u : 0u; }
};

struct Placement {
    Vec2 body;    // after the window-pixel corrections
    Vec2 overlay; // the table point: no corrections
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
    int styles[3] = {0, 0, 0};
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        engine::Random::setSeed(seed);
        styles[build(1 + seed % 10)->Tyre_Style] += 1;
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
            auto view = build(car, {styleDraw(style)});
            const Placement& want = kExpected[car - 1][style - 1];
            ASSERT_EQ(view->Tyre_Style, style);

            EXPECT_EQ(view->Air_Pump_Car->textureFileName(),
                      "AIRPUMP_CAR" + std::to_string(car) + "_IPAD.png");
            EXPECT_EQ(view->Dirt_Mask->textureFileName(), "MASK_CAR1_IPAD.png");
            EXPECT_EQ(view->Air_Pump_Car->getPosition(), want.body);
            EXPECT_EQ(view->Dirt_Mask->getPosition(), want.overlay) << "the dirt keeps its table place";
            EXPECT_EQ(view->Air_Pump_Car->getAnchorPoint(), want.anchor);
            EXPECT_EQ(view->Dirt_Mask->getAnchorPoint(), want.anchor);

            // Style 2: the left-hand tyre is flat and the car leans down to the left.
            const float lean = style == 2 ? -2.0f : 2.0f;
            EXPECT_FLOAT_EQ(view->Air_Pump_Car->getRotation(), lean);
            EXPECT_FLOAT_EQ(view->Dirt_Mask->getRotation(), lean);
            EXPECT_EQ(view->Back_Tyre->textureFileName(),
                      style == 2 ? "AIRPUMP_TYRE3_IPAD.png" : "AIRPUMP_TYRE1_IPAD.png");
            EXPECT_EQ(view->Front_Tyre->textureFileName(),
                      style == 2 ? "AIRPUMP_TYRE1_IPAD.png" : "AIRPUMP_TYRE3_IPAD.png");
            EXPECT_EQ(view->Front_Tyre->getPosition(), style == 2 ? Vec2(737, 237) : Vec2(689, 237));
            EXPECT_EQ(view->Back_Tyre->getPosition(), style == 2 ? Vec2(376, 249) : Vec2(356, 249));

            for (engine::Sprite* s :
                 {view->Air_Pump_Car, view->Dirt_Mask, view->Front_Tyre, view->Back_Tyre}) {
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
                ASSERT_NE(view->Dent_Sprites[entry], nullptr);
                const bool waiting = carThreeLeft && entry == 7;
                EXPECT_EQ(view->Is_Dent_Removed(entry), waiting) << "dent " << entry;
                if (waiting) {
                    EXPECT_EQ(view->Dent_Sprites[entry]->getPosition(), Car_CareView::Dent_Wait_Point);
                }
            }
            EXPECT_FALSE(view->All_Dents_Removed());
        }
    }
}

TEST_F(CareCar, CarThreeLeaningLeftIsFinishedAfterSixDents)
{
    auto view = build(3, {styleDraw(2)});
    for (int entry = 1; entry <= 6; ++entry) {
        EXPECT_FALSE(view->All_Dents_Removed());
        Car_CareView::Park(view->Dent_Sprites[entry], Car_CareView::Dent_Park_Point);
    }
    EXPECT_TRUE(view->All_Dents_Removed());
}

TEST_F(CareCar, EachDentDrawsItsArtFromTheLowTwoBits)
{
    // First draw: the tyre; then one draw per dent, in entry order.
    auto view = build(5, {0, 4, 1, 6, 3, 0xFFFFFFF8u, 0x12345675u, 2});
    const char* want[8] = {nullptr,           "Main_Dent_1.png", "Main_Dent_2.png", "Main_Dent_3.png",
                           "Main_Dent_4.png", "Main_Dent_1.png", "Main_Dent_2.png", "Main_Dent_3.png"};
    for (int entry = 1; entry <= 7; ++entry)
        EXPECT_EQ(view->Dent_Sprites[entry]->textureFileName(), want[entry]);
    EXPECT_EQ(view->Dent_Sprites[1]->getPosition(), Vec2(694.72f, 430.85f));
}

TEST_F(CareCar, NothingOfTheCarIsAnimated)
{
    auto view = build(6);
    for (const auto& child : view->getChildren())
        EXPECT_EQ(child->getNumberOfRunningActions(), 0);
}

} // namespace
