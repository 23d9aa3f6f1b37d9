// The care car: body, dirt overlay, two tyres (one flat) and seven dents.
// One random bit picks the flat tyre (and so the lean); each dent draws its art.
#include "game/screens/care/Care_Car.hpp"

#include "game/app/GameState.hpp"

#include "tables/CareCar.hpp"

#include "engine/base/Random.hpp"
#include "engine/scene/Sprite.hpp"

#include <cassert>
#include <optional>
#include <string>

using engine::Sprite;
using engine::Vec2;

namespace
{

constexpr const char* kFullTyre = "AIRPUMP_TYRE1_IPAD.png";
constexpr const char* kFlatTyre = "AIRPUMP_TYRE3_IPAD.png";

Vec2 vec(tables::Anchor_Point p) { return Vec2(float(p.x), float(p.y)); }

} // namespace

void Care_Car::Create(const Care_Stage& stage)
{
    const int car = Which_Car;
    assert(car >= 1 && car <= 10 && "the car selection only picks cars 1 to 10");
    // Bit 1 lets the left-hand tyre go flat (style 2), bit 0 the right-hand one.
    const int style = (engine::Random::next32() & 1u) ? 2 : 1;
    const tables::Care_Body_Place& place = tables::Care_Body[car - 1][style - 1];

    auto add = [&stage](const std::string& file) { return stage.Add_Sprite(file, 0); };
    auto design = [&stage](tables::Design_Point p) { return stage.Design(float(p.x), float(p.y)); };

    // Window-pixel corrections fitted to the art; the overlay keeps its table place.
    const tables::Raw_Shift shift = tables::Care_Body_Shift[car - 1][style - 1];
    Air_Pump_Car = add("AIRPUMP_CAR" + std::to_string(car) + "_IPAD.png");
    Air_Pump_Car->setPosition(design(place.body) + Vec2(float(shift.x), float(shift.y)));
    Air_Pump_Car->setAnchorPoint(vec(place.anchor));

    Dirt_Mask = add("MASK_CAR1_IPAD.png");
    Dirt_Mask->setPosition(design(place.overlay));
    Dirt_Mask->setAnchorPoint(vec(place.anchor));

    Front_Tyre = add(style == 2 ? kFullTyre : kFlatTyre);
    Back_Tyre = add(style == 2 ? kFlatTyre : kFullTyre);
    const tables::Care_Tyre_Pair& tyres = tables::Care_Tyres[style - 1];
    Front_Tyre->setPosition(design(tyres.front.point) +
                            Vec2(float(tyres.front.shift.x), float(tyres.front.shift.y)));
    Back_Tyre->setPosition(design(tyres.back.point) +
                           Vec2(float(tyres.back.shift.x), float(tyres.back.shift.y)));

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
        const tables::Design_Point p = tables::Care_Dent_Points[car - 1][style - 1][entry - 1];
        if (p == tables::No_Dent) continue;
        Dent_Sprites[entry]->setPosition(design(p));
    }
    Tyre_Style = style;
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
