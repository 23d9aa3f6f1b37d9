// Where the accessories screen puts the parts of each car, the colours it
// tints them with (both from tables/AccessoriesCar.hpp), and where the race
// puts the decorated car and its wheels.
// Header-only: the studio lays the part pictures out with it and the asset
// tests compose the pictures with it.
//
// Positions are design points of the accessories layer (its visible part is
// x 1024..2048), y up. Each part sprite is centred on its point, so a part
// picture w x h covers [x - w/2, x + w/2] x [y - h/2, y + h/2].
#pragma once

#include "CareGeometry.hpp"

#include "tables/AccessoriesCar.hpp"
#include "tables/RaceCar.hpp"

#include <array>
#include <string>

namespace assetgen::cars
{

enum class Part { Static, Front, Centre, Back, Light, Window };
inline constexpr std::array<Part, 6> kParts = {Part::Static, Part::Front, Part::Centre,
                                               Part::Back,   Part::Light, Part::Window};

inline const tables::Accessories_Car& accessoriesParts(int car)
{
    return tables::Accessories_Car_Parts[car - 1];
}

inline Vec2 partPoint(int car, Part part)
{
    const tables::Accessories_Car& r = accessoriesParts(car);
    switch (part) {
    case Part::Static:
        return vec(r.static_area);
    case Part::Front:
        return vec(r.front);
    case Part::Centre:
        return vec(r.center);
    case Part::Back:
        return vec(r.back);
    case Part::Light:
        return vec(r.light);
    case Part::Window:
        return vec(r.window);
    }
    return {};
}

// The centre of a tyre on the accessories screen.
inline Vec2 accessoriesTyre(int car, Wheel wheel)
{
    const tables::Accessories_Car& r = accessoriesParts(car);
    return vec(wheel == Wheel::Front ? r.front_tyre : r.back_tyre);
}

// The picture names (the light and window names are irregular).
inline std::string partPictureName(int car, Part part)
{
    const std::string n = std::to_string(car);
    switch (part) {
    case Part::Static:
        return "CAR" + n + "_STATIC_AREA_IPAD.png";
    case Part::Front:
        return "CAR" + n + "_FRONT_IPAD.png";
    case Part::Centre:
        return "CAR" + n + "_CENTER_IPAD.png";
    case Part::Back:
        return "CAR" + n + "_BACK_IPAD.png";
    case Part::Light:
        return tables::Accessories_Light_Pictures[car - 1];
    case Part::Window:
        return tables::Accessories_Window_Pictures[car - 1];
    }
    return {};
}

struct Rgb {
    int r = 255, g = 255, b = 255;
};
inline constexpr Rgb kUntinted{255, 255, 255};

inline constexpr Rgb rgb(int hex)
{
    return hex == tables::Untinted ? kUntinted : Rgb{(hex >> 16) & 255, (hex >> 8) & 255, hex & 255};
}

// The colours the parts start with.
inline Rgb defaultTint(int car, Part part)
{
    const tables::Accessories_Tint& t = tables::Accessories_Start_Tints[car - 1];
    switch (part) {
    case Part::Front:
        return rgb(t.front);
    case Part::Back:
        return rgb(t.back);
    case Part::Centre:
        return rgb(t.center);
    case Part::Light:
        return rgb(t.light);
    default:
        return kUntinted;
    }
}

// Tyre pictures: "MAIN_TYRE_IPAD_DEFAULT.png" and "MAIN_TYRE1..15_IPAD.png",
// one size; the race draws them at 0.6 so the tyre is the 120-point wheel.
inline constexpr int kTyreDesigns = 15;
inline constexpr int kMainTyreSize = 200;
inline constexpr double kMainTyreRadius = 99; // outline included
inline constexpr double kRaceTyreScale = 0.6;

// ---------------------------------------------------------------- the race

// The race shows the accessories car at half size: the body's centre shows
// the layer point kRaceBodyCentre, and race points are half layer units.
inline constexpr double kRacePtm = 32;
inline constexpr Vec2 kRaceBodyCentre = {1568.0,
                                         2 * (384.0 - (415.13 - 192.0))}; // layer point under the body centre
inline constexpr Vec2 kRaceBodyHalfExtent = {2 * 140.0, 2 * 40.0};        // the 280 x 80 box, in layer units
inline constexpr double kRaceWheelRadius = 2 * 60.0;                      // layer units
// The exhaust smoke leaves the body at this layer point.
inline constexpr Vec2 kRaceExhaust = {1568.0 + 2 * (380.0 - 512.0), kRaceBodyCentre.y + 2 * (354.0 - 384.0)};

// The race's suspension, from the table the race builds its car from.
using RaceWheels = tables::Race_Wheels;
inline const RaceWheels& raceWheels(int car) { return tables::Race_Car_Wheels[car - 1]; }

// Race wheel centres expressed as accessories layer points.
inline Vec2 raceWheel(int car, Wheel wheel)
{
    const RaceWheels& w = raceWheels(car);
    const double y = (w.d - 1.759114101437141) * kRacePtm * 2;
    const double x = wheel == Wheel::Front ? (2.5 + w.f) : -(2.5 + w.r);
    return kRaceBodyCentre + Vec2{x * kRacePtm * 2, y};
}

} // namespace assetgen::cars
