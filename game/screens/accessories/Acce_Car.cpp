/*
 * Builds the selected car from tables of positions, tints and picture names, and sends it driving
 * in. Create makes the sprites, starts one entry action per part and schedules the caller's
 * callback; afterwards Area and Touches_Body let other code find the body areas and test nodes
 * against them, so both need Create to have run.
 */
#include "game/screens/accessories/Acce_Car.hpp"

#include "game/app/GameState.hpp"
#include "game/ui/Entry_Action.hpp"

#include "tables/AccessoriesCar.hpp"
#include "tables/RaceCar.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Sprite.hpp"

#include <cassert>
#include <string>

using namespace engine;

// Splits 0xRRGGBB into its bytes; the casts drop the higher bits. 0xFF8000 gives 255, 128, 0.
Color3B Acce_Color(int rgb) { return Color3B{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)}; }

namespace
{
constexpr float kDriveInSeconds = 5.0f;
// Leaves 0.2 s after the drive-in, so the callback finds the wheels at rest.
constexpr float kWheelsInPlaceDelay = 5.2f;
} // namespace

void Acce_Car::Create(const Acce_Stage& stage, std::function<void()> wheelsInPlace)
{
    Attach(stage);
    const int car = Which_Car;
    assert(car >= 1 && car <= 10 && "the car selection only picks cars 1 to 10");
    const tables::Accessories_Car& at = tables::Accessories_Car_Parts[car - 1];
    const tables::Accessories_Tint& tint = tables::Accessories_Start_Tints[car - 1];
    const std::string n = std::to_string(car);

    auto add = [&stage](const std::string& file, tables::Design_Point p, int rgb) {
        Sprite* sprite = stage.Add_Sprite(file, 0);
        sprite->setPosition(stage.Design(float(p.x), float(p.y)));
        // Untinted is a marker, not a colour: such a sprite keeps its picture's own colours.
        if (rgb != tables::Untinted) sprite->setColor(Acce_Color(rgb));
        return sprite;
    };
    Car_Static_Area = add("CAR" + n + "_STATIC_AREA_IPAD.png", at.static_area, tables::Untinted);
    Car_Front = add("CAR" + n + "_FRONT_IPAD.png", at.front, tint.front);
    Car_Center = add("CAR" + n + "_CENTER_IPAD.png", at.center, tint.center);
    Car_Back = add("CAR" + n + "_BACK_IPAD.png", at.back, tint.back);
    Car_Light = add(tables::Accessories_Light_Pictures[car - 1], at.light, tint.light);
    Car_Front_Tyre = add(tables::Tyre_Picture(Tyre1_Race_Tag), at.front_tyre, tables::Untinted);
    Car_Back_Tyre = add(tables::Tyre_Picture(Tyre2_Race_Tag), at.back_tyre, tables::Untinted);
    Car_Window = add(tables::Accessories_Window_Pictures[car - 1], at.window, tables::Untinted);
    for (Sprite* tyre : {Car_Front_Tyre, Car_Back_Tyre})
        tyre->setScale(stage.Avg_Scale());

    // The whole car drives in from the left edge while its wheels turn once.
    for (Sprite* part : {Car_Static_Area, Car_Front, Car_Center, Car_Back, Car_Light, Car_Front_Tyre,
                         Car_Back_Tyre, Car_Window})
        Entry_Action::EntryAction(part, kDriveInSeconds, 0.0f, 7);
    // The turn lasts as long as the drive-in, so the wheels stop together with the car, and a full
    // 360 degrees leaves them as they started.
    Run(Car_Front_Tyre, RotateBy::create(kDriveInSeconds, 360));
    Run(Car_Back_Tyre, RotateBy::create(kDriveInSeconds, 360));
    Run_Later(kWheelsInPlaceDelay, std::move(wheelsInPlace));
}

// An index other than 0 or 1 gives the back area.
Sprite* Acce_Car::Area(int index) const
{
    switch (index) {
    case 0:
        return Car_Front;
    case 1:
        return Car_Center;
    default:
        return Car_Back;
    }
}

// The static area, light, window and tyres do not count, so a node over one of those alone is not
// on the body.
bool Acce_Car::Touches_Body(const Node* node) const
{
    return Stage_Overlap(node, Car_Front) || Stage_Overlap(node, Car_Center) || Stage_Overlap(node, Car_Back);
}
