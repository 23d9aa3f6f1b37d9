// The game's placement tables that the art is fitted to (design points, y up),
// kept here once so the compositions, the pictures and the tests agree.
#pragma once

#include "Compose.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace assetgen
{

using Point = std::pair<double, double>;

// Care car body placement per car (index car-1): style 2 and style 1 body points,
// anchors and dirt-overlay points.
struct CareBody {
    double s2x, s2y, s2ax, s2ay, s1x, s1y, s1ax, s1ay;
    double s2ox, s2oy, s1ox, s1oy;
};
const std::array<CareBody, 10>& careBodies();
// Net raw corrections of the body (x, y) for a car and tyre style.
Point careBodyRawCorrection(int car, int style);
// Front (right-hand) and back (left-hand) tyre points of a tyre style.
std::array<Point, 2> careTyrePoints(int style);
// Dent points 1..7 of a car and style; x <= 0 marks a dent that stays off-screen.
std::array<Point, 7> careDents(int car, int style);
// Star points of the dent-removal celebration, 10 per car.
std::array<Point, 10> careStars(int car);
// Pump point per car and style.
Point pumpPoint(int car, int style);
// The seven dust points of the interior (at a 1024 x 768 window).
const std::array<Point, 7>& dustPoints();
// Bubble points of a car (from the car art's table when present).
const std::vector<Point>& bubblePointsFor(int car);

// Accessories car parts per car: points of static, window, light, front, centre,
// back, front tyre, back tyre; tints; the light and window file names.
struct AcceCar {
    std::array<Point, 8> parts;
    int frontTint, centerTint, backTint; // -1: untinted
    std::string light, window;
};
const std::array<AcceCar, 10>& accessoriesCars();

// Palettes: light/glass (15) and paint (30), 0xRRGGBB.
const std::array<int, 15>& lightPalette();
const std::array<int, 30>& paintPalette();

// The level's ground pictures placed between design x0 and x1 (race layer points).
std::vector<Placement> levelPlacementsNear(double x0, double x1);

} // namespace assetgen
