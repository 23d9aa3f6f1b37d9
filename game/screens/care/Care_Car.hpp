#pragma once
// The care car: body, dirt overlay, two tyres (one of them flat, picked by one
// random bit, and the body leaning down on that side) and seven dents.
// It has no actions and no touches of its own: the washing rinses its dirt,
// the dent remover takes its dents, the pump fills its flat tyre.
#include "game/screens/care/Care_Activity.hpp"

#include <array>

namespace engine
{
class Sprite;
}

class Care_Car
{
  public:
    // Builds the car of Which_Car at z 0 (two random draws per dent, one for
    // the flat tyre first).
    void Create(const Care_Stage& stage);

    // A dent is off the car when its y is above 1000 window pixels.
    bool Is_Dent_Removed(int entry) const; // entry 1..7
    bool All_Dents_Removed() const;

    engine::Sprite* Air_Pump_Car = nullptr; // body
    engine::Sprite* Dirt_Mask = nullptr;
    engine::Sprite* Front_Tyre = nullptr;          // right-hand
    engine::Sprite* Back_Tyre = nullptr;           // left-hand
    std::array<engine::Sprite*, 8> Dent_Sprites{}; // entries 1..7; [0] unused
    // Which tyre is flat, the index of the per-car tables: 1 the right-hand
    // (front) tyre, 2 the left-hand (back) one.
    int Tyre_Style = 1;
};
