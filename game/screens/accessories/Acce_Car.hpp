#pragma once
// The accessories car: the selected car built out of separately changeable
// parts (a static area, three paintable body areas, light, window glass and
// two wheels), driving in from the left over 5 s while its wheels turn once.
// 5.2 s after the build the tyre drop targets are placed on its wheels.
#include "game/screens/accessories/Acce_Part.hpp"

#include <functional>

namespace engine
{
class Sprite;
}

class Acce_Car : public Acce_Part
{
  public:
    Acce_Car() : Acce_Part(Acce_Action_Tag::Car) {}

    // Builds Which_Car's parts at z 0 in drawing order (static area, front,
    // centre, back, light, front tyre, back tyre, window), starts the drive-in
    // and calls `wheelsInPlace` 5.2 s later. The wheels show the tyres the
    // race tags name (a tag kept from an earlier visit is seen, not hidden).
    void Create(const Acce_Stage& stage, std::function<void()> wheelsInPlace);

    // The three paintable areas in the order front, centre, back.
    engine::Sprite* Area(int index) const;
    // Whether a node's box touches any of the three body areas.
    bool Touches_Body(const engine::Node* node) const;

    engine::Sprite* Car_Static_Area = nullptr;
    engine::Sprite* Car_Window = nullptr;
    engine::Sprite* Car_Light = nullptr;
    engine::Sprite* Car_Front = nullptr;
    engine::Sprite* Car_Center = nullptr;
    engine::Sprite* Car_Back = nullptr;
    engine::Sprite* Car_Front_Tyre = nullptr; // right-hand
    engine::Sprite* Car_Back_Tyre = nullptr;  // left-hand
};
