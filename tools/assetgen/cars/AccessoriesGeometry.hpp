// Where the accessories screen puts the parts of each car, the colours it
// tints them with, and where the race puts the decorated car and its wheels.
// Header-only: the studio lays the part pictures out with it and the asset
// tests compose the pictures with it.
//
// Positions are design points of the accessories layer (its visible part is
// x 1024..2048), y up. Each part sprite is centred on its point, so a part
// picture w x h covers [x - w/2, x + w/2] x [y - h/2, y + h/2].
#pragma once

#include "CareGeometry.hpp"

#include <array>
#include <string>

namespace assetgen::cars
{

enum class Part { Static, Front, Centre, Back, Light, Window };
inline constexpr std::array<Part, 6> kParts = {Part::Static, Part::Front, Part::Centre,
                                               Part::Back,   Part::Light, Part::Window};

struct AccessoriesRow {
    Vec2 staticArea, window, light, front, centre, back, frontTyre, backTyre;
};

inline constexpr std::array<AccessoriesRow, kCarCount> kAccessories = {{
    {{1556, 451},
     {1500, 530},
     {1843, 436},
     {1738.66, 407.91},
     {1559.45, 447.5},
     {1387.17, 448.77},
     {1751, 229},
     {1375, 229}},
    {{1578.96, 418.86},
     {1582, 494},
     {1855, 405},
     {1752.6, 393.89},
     {1579.94, 411.89},
     {1358.31, 383.92},
     {1729, 244},
     {1412, 238}},
    {{1574, 428},
     {1548, 477},
     {1573, 413},
     {1756.66, 424.86},
     {1573, 414},
     {1393.17, 452.82},
     {1751, 229},
     {1395.27, 228.2}},
    {{1574, 445},
     {1566, 499},
     {1573, 432},
     {1740.61, 407.91},
     {1577.99, 430.85},
     {1413.11, 427.86},
     {1751, 229},
     {1395.27, 228.2}},
    {{1530, 457},
     {1567, 550},
     {1535, 449},
     {1747.74, 403.86},
     {1536, 450},
     {1322.32, 399.89},
     {1711, 222},
     {1348, 222}},
    {{1555, 456},
     {1545, 521},
     {1557, 452},
     {1724.72, 425.83},
     {1555, 452.82},
     {1313.4, 423.86},
     {1711, 228},
     {1375, 237}},
    {{1520, 354},
     {1668, 522},
     {1520, 357},
     {1733.63, 376.95},
     {1520, 351},
     {1375.33, 395.92},
     {1718, 232},
     {1349, 240}},
    {{1517, 453},
     {1515, 444},
     {1517, 443},
     {1739.63, 382.95},
     {1516, 446},
     {1348.26, 383.92},
     {1751, 229},
     {1346.31, 229.17}},
    {{1521, 462},
     {1521, 449},
     {1521, 450},
     {1732.66, 377.92},
     {1521, 450},
     {1508.92, 620.54},
     {1711, 229},
     {1346.31, 229.17}},
    {{1578, 440},
     {1574, 524},
     {1577, 435},
     {1772.54, 404.91},
     {1578.96, 438.8},
     {1372.25, 408.89},
     {1751, 229},
     {1407.28, 231.19}},
}};

inline Vec2 partPoint(int car, Part part)
{
    const AccessoriesRow& r = kAccessories[car - 1];
    switch (part) {
    case Part::Static:
        return r.staticArea;
    case Part::Front:
        return r.front;
    case Part::Centre:
        return r.centre;
    case Part::Back:
        return r.back;
    case Part::Light:
        return r.light;
    case Part::Window:
        return r.window;
    }
    return {};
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
    case Part::Light: {
        static const std::array<const char*, kCarCount> names = {
            "CAR1_LIGHT1_IPAD.png", "CAR2_LIGHT2_IPAD.png", "CAR3_LIGHT3_IPAD.png", "CAR4_LIGHT4_IPAD.png",
            "CAR5_LIGHT5_IPAD.png", "CAR6_LIGHT_IPAD.png",  "CAR7_LIGHT_IPAD.png",  "CAR8_LIGHT_IPAD.png",
            "CAR9_LIGHT_IPAD.png",  "CAR10_LIGHT_IPAD.png"};
        return names[car - 1];
    }
    case Part::Window: {
        static const std::array<const char*, kCarCount> names = {
            "CAR1_WINDOW1_IPAD.png", "CAR2_WINDOW2_IPAD.png", "CAR3_WINDOW3_IPAD.png",
            "CAR4_WINDOW4_IPAD.png", "CAR5_WINDOW5_IPAD.png", "CAR6_WINDOW6_IPAD.png",
            "CAR7_WINDOW_IPAD.png",  "CAR8_WINDOW_IPAD.png",  "CAR9_WINDOW_IPAD.png",
            "CAR10_WINDOW_IPAD.png"};
        return names[car - 1];
    }
    }
    return {};
}

struct Rgb {
    int r = 255, g = 255, b = 255;
};
inline constexpr Rgb kUntinted{255, 255, 255};

// The colours the parts start with (front and back share one).
struct DefaultTints {
    Rgb frontBack, centre, light;
    bool backTinted = true;
};
inline constexpr std::array<DefaultTints, kCarCount> kDefaultTints = {{
    {{59, 123, 170}, {255, 0, 0}, {250, 17, 6}},
    {{241, 109, 136}, {248, 219, 42}, {250, 17, 6}},
    {{237, 201, 89}, {111, 252, 254}, {250, 17, 6}},
    {{131, 131, 131}, {37, 61, 186}, {250, 17, 6}},
    {{107, 135, 196}, {38, 51, 72}, {250, 17, 6}},
    {{33, 177, 229}, {60, 150, 208}, {250, 17, 6}},
    {{107, 164, 204}, {72, 174, 77}, {250, 17, 6}},
    {{222, 222, 222}, {70, 158, 224}, {250, 17, 6}},
    {{107, 40, 127}, {0, 0, 0}, {250, 17, 6}, false},
    {{203, 139, 44}, {157, 83, 212}, {250, 17, 6}},
}};

inline Rgb defaultTint(int car, Part part)
{
    const DefaultTints& t = kDefaultTints[car - 1];
    switch (part) {
    case Part::Front:
        return t.frontBack;
    case Part::Back:
        return t.backTinted ? t.frontBack : kUntinted;
    case Part::Centre:
        return t.centre;
    case Part::Light:
        return t.light;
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

struct RaceWheels {
    double d, f, r; // strut offset and wheel offsets, metres
};
inline constexpr std::array<RaceWheels, kCarCount> kRaceWheels = {{
    {-0.19811706131736295, 0.390625, 0.234375},
    {-0.19811706131736295, 0.546875, 0.78125},
    {-0.19811706131736295, 0.390625, 0.234375},
    {-0.19811706131736295, 0.390625, 0.234375},
    {-0.19811706131736295, 0.546875, 1.015625},
    {0.11438293868263705, 0.546875, 1.328125},
    {-0.19811706131736295, 0.546875, 1.328125},
    {-0.19811706131736295, 0.390625, 0.546875},
    {-0.19811706131736295, 0.390625, 0.546875},
    {-0.19811706131736295, 0.390625, 0.234375},
}};

// Race wheel centres expressed as accessories layer points.
inline Vec2 raceWheel(int car, Wheel wheel)
{
    const RaceWheels& w = kRaceWheels[car - 1];
    const double y = (w.d - 1.759114101437141) * kRacePtm * 2;
    const double x = wheel == Wheel::Front ? (2.5 + w.f) : -(2.5 + w.r);
    return kRaceBodyCentre + Vec2{x * kRacePtm * 2, y};
}

} // namespace assetgen::cars
