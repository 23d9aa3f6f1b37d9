#pragma once
// Tyre inflation: a foot pump stands next to the flat tyre; each stroke on its
// handle (a tap, or every move of a finger rubbing over it) plays the pumping
// frames and, 0.65 s later, adds one step of air. Two steps fill the tyre and
// level the car; the pump then leaves. A step on its way lands even when
// another activity has been opened meanwhile.
#include "game/screens/care/Care_Activity.hpp"

namespace engine
{
class Sprite;
}

class Care_Car;

class Care_Tyre : public Care_Activity
{
  public:
    enum class Air { Flat = 1, Half = 2, Full = 3 };

    Care_Tyre() : Care_Activity(Care_Action_Tag::Tyre) {}

    // The pump and the invisible, widened box over its handle, parked, z 25.
    void Create(const Care_Stage& stage, Care_Car& car);

    void Park_Tools();
    // The pump beside the flat tyre, unless the tyre is full already.
    void Place_Pump();

    // Rubbing over the handle strokes at every move (silently).
    void Touch_Moved(engine::Vec2 p);
    // A tap on the handle: sound 2 and a stroke.
    void Touch_Ended(engine::Vec2 p);

    // One stroke: the pump's frames once, and a fill step 0.65 s later.
    void Pump_Stroke();
    // One step of air: half full, then full (the car stands level, the pump
    // leaves).
    void Fill_Air_In_Tyre();

    engine::Sprite* Air_Pump_Sprite = nullptr;
    engine::Sprite* Pump_Handle_Area = nullptr;
    Air Air_Fill_State = Air::Flat;

  private:
    Care_Car* m_car = nullptr;
};
