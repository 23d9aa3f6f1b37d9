// The care car: body, dirt overlay, two tyres (one flat) and seven dents.
// One random bit picks the flat tyre (and so the lean); each dent draws its art.
#include "game/screens/care/Care_Car.hpp"

#include "game/app/GameState.hpp"

#include "engine/base/Random.hpp"
#include "engine/scene/Sprite.hpp"

#include <cassert>
#include <optional>
#include <string>

using engine::Sprite;
using engine::Vec2;

namespace
{

struct BodyPlacement {
    Vec2 body;
    Vec2 overlay;
    Vec2 anchor;
};

// [car - 1][style - 1]; the overlay point equals the body point except for the
// first two cars' left-leaning placement.
// clang-format off
constexpr BodyPlacement kBody[10][2] = {
    {{{347, 228}, {341, 228}, {0.29f, 0.21f}}, {{718, 240}, {713, 240}, {0.75f, 0.21f}}},
    {{{347, 228}, {341, 228}, {0.25f, 0.21f}}, {{749, 237}, {749, 237}, {0.75f, 0.21f}}},
    {{{351, 242}, {351, 242}, {0.30f, 0.15f}}, {{701, 242}, {701, 242}, {0.73f, 0.14f}}},
    {{{338, 242}, {338, 242}, {0.30f, 0.15f}}, {{701, 242}, {701, 242}, {0.73f, 0.14f}}},
    {{{345, 245}, {345, 245}, {0.23f, 0.18f}}, {{786, 245}, {786, 245}, {0.78f, 0.18f}}},
    {{{345, 245}, {345, 245}, {0.23f, 0.18f}}, {{786, 245}, {786, 245}, {0.78f, 0.18f}}},
    {{{345, 245}, {345, 245}, {0.20f, 0.23f}}, {{785, 245}, {785, 245}, {0.75f, 0.23f}}},
    {{{345, 249}, {345, 249}, {0.30f, 0.21f}}, {{748, 249}, {748, 249}, {0.80f, 0.21f}}},
    {{{345, 249}, {345, 249}, {0.30f, 0.25f}}, {{748, 249}, {748, 249}, {0.80f, 0.25f}}},
    {{{345, 253}, {345, 253}, {0.25f, 0.22f}}, {{704, 253}, {704, 253}, {0.70f, 0.22f}}},
};
// clang-format on

// A dent that has no place on a car stays at the waiting point.
constexpr Vec2 kNoDent{-1, -1};

// [car - 1][style - 1][entry - 1], design points.
// clang-format off
constexpr Vec2 kDents[10][2][7] = {
    {{{515.89f, 417.88f}, {522.05f, 392.92f}, {433.04f, 432.8f}, {358.32f, 451.82f}, {371.27f, 497.73f},
      {445.04f, 382.95f}, {532.91f, 321.99f}},
     {{515.89f, 417.88f}, {522.05f, 392.92f}, {433.04f, 432.8f}, {358.32f, 451.82f}, {371.27f, 497.73f},
      {445.04f, 382.95f}, {532.91f, 321.99f}}},
    {{{543.94f, 408.89f}, {557.88f, 357.98f}, {479.09f, 349.95f}, {501.95f, 414.89f}, {406.13f, 418.86f},
      {327.34f, 421.86f}, {249.35f, 378.89f}},
     {{543.94f, 408.89f}, {557.88f, 357.98f}, {479.09f, 349.95f}, {501.95f, 414.89f}, {406.13f, 418.86f},
      {327.34f, 421.86f}, {249.35f, 378.89f}}},
    {{{571.83f, 387.89f}, {488.01f, 411.89f}, {558.85f, 469.77f}, {672.67f, 487.76f}, {766.54f, 468.79f},
      {458.01f, 463.77f}, {371.27f, 487.76f}},
     {{371.27f, 387.89f}, {488.01f, 411.89f}, {558.85f, 469.77f}, {240.44f, 487.76f}, {293.29f, 468.79f},
      {458.01f, 463.77f}, kNoDent}},
    {{{385.22f, 471.79f}, {438.07f, 408.89f}, {276.43f, 394.86f}, {305.29f, 444.8f}, {505.03f, 443.83f},
      {525.94f, 377.92f}, {624.84f, 391.94f}},
     {{385.22f, 471.79f}, {438.07f, 408.89f}, {276.43f, 394.86f}, {305.29f, 444.8f}, {505.03f, 443.83f},
      {525.94f, 377.92f}, {567.93f, 391.94f}}},
    {{{694.72f, 430.85f}, {667.8f, 359.92f}, {571.99f, 319.07f}, {561.94f, 431.83f}, {439.04f, 447.8f},
      {353.28f, 459.79f}, {263.46f, 428.83f}},
     {{694.72f, 430.85f}, {667.8f, 359.92f}, {571.99f, 319.07f}, {561.94f, 431.83f}, {439.04f, 447.8f},
      {353.28f, 459.79f}, {263.46f, 428.83f}}},
    {{{594.85f, 434.83f}, {267.35f, 393.89f}, {288.26f, 455.82f}, {576.85f, 373.95f}, {489.95f, 422.83f},
      {417.16f, 465.79f}, {267.35f, 426.88f}},
     {{594.85f, 434.83f}, {288.26f, 393.89f}, {267.35f, 455.82f}, {576.85f, 373.95f}, {489.95f, 422.83f},
      {417.16f, 465.79f}, {267.35f, 426.88f}}},
    {{{621.76f, 398.92f}, {530.97f, 351.98f}, {435.15f, 365.92f}, {350.2f, 393.89f}, {301.4f, 425.83f},
      {505.03f, 422.83f}, {674.78f, 425.83f}},
     {{621.76f, 398.92f}, {530.97f, 351.98f}, {435.15f, 365.92f}, {350.2f, 393.89f}, {301.4f, 425.83f},
      {505.03f, 422.83f}, {674.78f, 425.83f}}},
    {{{716.61f, 420.88f}, {616.9f, 358.95f}, {553.02f, 276.1f}, {530.97f, 399.89f}, {436.12f, 378.89f},
      {384.24f, 429.8f}, {303.34f, 416.83f}},
     {{716.61f, 420.88f}, {616.9f, 358.95f}, {553.02f, 276.1f}, {530.97f, 399.89f}, {436.12f, 378.89f},
      {384.24f, 429.8f}, {303.34f, 416.83f}}},
    {{{324.26f, 441.8f}, {388.13f, 438.8f}, {453.15f, 374.92f}, {545.88f, 362.92f}, {648.84f, 362.92f},
      {472.12f, 417.88f}, {538.91f, 413.83f}},
     {{324.26f, 441.8f}, {388.13f, 438.8f}, {453.15f, 374.92f}, {545.88f, 362.92f}, {538.91f, 362.92f},
      {472.12f, 417.88f}, {606.84f, 413.83f}}},
    {{{281.29f, 408.89f}, {358.3f, 417.88f}, {453.15f, 388.94f}, {522.05f, 430.85f}, {535.99f, 351.01f},
      {646.73f, 366.98f}, {611.87f, 417.88f}},
     {{281.29f, 408.89f}, {358.3f, 417.88f}, {453.15f, 388.94f}, {522.05f, 430.85f}, {535.99f, 351.01f},
      {646.73f, 366.98f}, {611.87f, 417.88f}}},
};
// clang-format on

constexpr const char* kFullTyre = "AIRPUMP_TYRE1_IPAD.png";
constexpr const char* kFlatTyre = "AIRPUMP_TYRE3_IPAD.png";

} // namespace

void Care_Car::Create(const Care_Stage& stage)
{
    const int car = Which_Car;
    assert(car >= 1 && car <= 10 && "the car selection only picks cars 1 to 10");
    // Bit 1 lets the left-hand tyre go flat (style 2), bit 0 the right-hand one.
    const int style = (engine::Random::next32() & 1u) ? 2 : 1;
    const BodyPlacement& place = kBody[car - 1][style - 1];

    auto add = [&stage](const std::string& file) { return stage.Add_Sprite(file, 0); };
    auto Design = [&stage](float x, float y) { return stage.Design(x, y); };

    Air_Pump_Car = add("AIRPUMP_CAR" + std::to_string(car) + "_IPAD.png");
    Air_Pump_Car->setPosition(Design(place.body.x, place.body.y));
    Air_Pump_Car->setAnchorPoint(place.anchor);

    Dirt_Mask = add("MASK_CAR1_IPAD.png");
    Dirt_Mask->setPosition(Design(place.overlay.x, place.overlay.y));
    Dirt_Mask->setAnchorPoint(place.anchor);

    Front_Tyre = add(style == 2 ? kFullTyre : kFlatTyre);
    Back_Tyre = add(style == 2 ? kFlatTyre : kFullTyre);

    // The car leans down on its flat side: left (counter-clockwise) for style 2.
    const float lean = style == 2 ? -2.0f : 2.0f;
    Air_Pump_Car->setRotation(Air_Pump_Car->getRotation() + lean);
    Dirt_Mask->setRotation(Dirt_Mask->getRotation() + lean);

    for (int entry = 1; entry <= 7; ++entry) {
        const int art = int(engine::Random::next32() & 3u) + 1;
        Sprite* dent = add("Main_Dent_" + std::to_string(art) + ".png");
        dent->setPosition(Dent_Wait_Point);
        Dent_Sprites[entry] = dent;
    }
    for (int entry = 1; entry <= 7; ++entry) {
        const Vec2 p = kDents[car - 1][style - 1][entry - 1];
        if (p == kNoDent) continue;
        Dent_Sprites[entry]->setPosition(Design(p.x, p.y));
    }
    Tyre_Style = style;

    // Window-pixel corrections fitted to the art; the overlay keeps its table place.
    auto moveBody = [this](float dx, float dy) {
        Air_Pump_Car->setPosition(Air_Pump_Car->getPosition() + Vec2(dx, dy));
    };
    auto moveX = [](Sprite* s, float dx) { s->setPositionX(s->getPositionX() + dx); };
    if (car == 4) moveBody(15, 0);
    if (car != 7 && car != 9 && car != 10) moveBody(0, 100);
    if (style == 1) {
        Front_Tyre->setPosition(Design(714, 237));
        Back_Tyre->setPosition(Design(346, 249));
        moveX(Front_Tyre, -25);
        moveX(Back_Tyre, 10);
        return;
    }
    Front_Tyre->setPosition(Design(724, 237));
    Back_Tyre->setPosition(Design(356, 249));
    if (car != 3 && car != 9 && car != 10) moveBody(-15, 0);
    if (car == 4) moveBody(15, 0);
    if (car == 7) moveBody(-45, 0);
    if (car == 10) moveBody(-10, 0);
    moveX(Front_Tyre, 13);
    moveX(Back_Tyre, 20);
}

bool Care_Car::Is_Dent_Removed(int entry) const
{
    assert(entry >= 1 && entry <= 7);
    const Sprite* dent = Dent_Sprites[entry];
    return dent == nullptr || dent->getPositionY() > 1000.0f;
}

bool Care_Car::All_Dents_Removed() const
{
    for (int entry = 1; entry <= 7; ++entry)
        if (!Is_Dent_Removed(entry)) return false;
    return true;
}
