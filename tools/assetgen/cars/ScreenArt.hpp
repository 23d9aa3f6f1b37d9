// The cars on the other screens: the accessories parts (which the race also
// uses), the car selection pictures and the start screen's car.
#pragma once

#include "cars/CarModel.hpp"

#include <memory>

namespace assetgen::cars
{

// The map that puts the car frame onto the accessories layer (design points,
// y up): the wheels land on the tyre points of the parts table, and the wheel
// openings also hold the race's wheels, which the race draws on these parts.
CarMap accessoriesMap(int car);

// A part picture, centred on its table point and just large enough for what
// the part shows; `origin` receives the layer point of its bottom-left corner.
std::unique_ptr<Canvas> drawAccessoriesPart(int car, Part part, Vec2* origin = nullptr);

// "MAIN_TYRE_IPAD_DEFAULT.png" (design 0) and "MAIN_TYRE<design>_IPAD.png".
std::unique_ptr<Canvas> drawMainTyre(int design);

// "LevelSelection_Car_<page>.png" shows car `car`; all ten share one size and
// one scale, standing on one floor line.
inline constexpr int kSelectionWidth = 600, kSelectionHeight = 420;
std::unique_ptr<Canvas> drawSelectionCar(int car);

// "MAINSCREEN_Car.png": the garage's car on the start screen.
inline constexpr int kMainScreenCar = 1;
inline constexpr int kMainCarWidth = 420, kMainCarHeight = 250;
std::unique_ptr<Canvas> drawMainScreenCar();

} // namespace assetgen::cars
