// The care screen's car pictures: bodies, tyres, dents and the dirt overlay,
// and the foam bubble points that go with the bodies.
#pragma once

#include "cars/CarModel.hpp"
#include "cars/CareGeometry.hpp"

#include <memory>
#include <string>
#include <vector>

namespace assetgen::cars
{

// The map that puts the car frame into car `car`'s care body picture.
CarMap careBodyMap(int car);

// How far the drawn car reaches past the picture's edges (pixels; 0 when it fits).
struct Overflow {
    int left = 0, right = 0, bottom = 0, top = 0;
    bool fits() const { return left <= 0 && right <= 0 && bottom <= 0 && top <= 0; }
};

// "AIRPUMP_CAR<car>_IPAD.png", composed with the car's starting colours.
std::unique_ptr<Canvas> drawCareBody(int car, Overflow* overflow = nullptr);

// "AIRPUMP_TYRE<fill>_IPAD.png": fill 3 full, 2 half, 1 flat.
std::unique_ptr<Canvas> drawCareTyre(int fill);

// "Main_Dent_<k>.png", k = 1..4.
inline constexpr int kDentWidth = 66, kDentHeight = 58;
std::unique_ptr<Canvas> drawDent(int k);

// "MASK_CAR1_IPAD.png": one dirt overlay for every car.
inline constexpr int kMaskWidth = 820, kMaskHeight = 430;
std::unique_ptr<Canvas> drawDirtMask();

// Draws a picture as the game places a sprite: position, anchor and lean at
// scale 1 on a design-space canvas of height `screenH` (y up in design space).
void drawSprite(cairo_t* cr, const Canvas& picture, const Pose& pose, double screenH, double alpha = 1);

// Alpha of a picture at a picture point (y up), 0 outside.
int alphaAt(const Canvas& picture, Vec2 q);

// The foam bubble points of a car: design points on the body in every pose
// of both tyre styles (see CareBubbles.cpp).
std::vector<Vec2> careBubblePoints(int car);
// The committed header's text for all ten cars.
std::string bubblePointsHeader();

} // namespace assetgen::cars
