#pragma once
// Dent removal: a dent remover with a bolt follows the finger and snaps onto
// the dent its bolt touches; a tap on that dent pulls it out. When no dent is
// left on the car the tool is put away and stars twinkle over the car.
#include "game/screens/care/Care_Activity.hpp"

namespace engine
{
class Sprite;
}

class Care_Car;
class Care_Sparkles;

class Care_Dents : public Care_Activity
{
  public:
    enum class Bolt { Follows_Finger, On_Dent };

    Care_Dents() : Care_Activity(Care_Action_Tag::Dents) {}

    // The remover and its bolt (above it), parked, at z 7.
    void Create(const Care_Stage& stage, Care_Car& car, Care_Sparkles& sparkles);

    // The dent button was pressed: the tool waits beside the car, following
    // the finger. False when no dent is left (the tool stays parked).
    bool Start();
    void Park_Tools();

    // Bolt on a dent: a tap on that dent pulls it. True when that was the
    // last dent (the tool is parked and the stars are out).
    bool Touch_Began(engine::Vec2 p);
    // Bolt following: the tool follows and snaps onto a dent it touches.
    void Touch_Moved(engine::Vec2 p);

    engine::Sprite* Dent_Remover = nullptr;
    engine::Sprite* Dent_Bolt = nullptr;
    Bolt Bolt_State = Bolt::Follows_Finger;

  private:
    Care_Car* m_car = nullptr;
    Care_Sparkles* m_sparkles = nullptr;
};
