/*
 * Turns touches on the pump handle into air for the tyre. Place_Pump stands the pump and its
 * handle box beside the tyre; a touch on the box runs Pump_Stroke, which plays the frames and
 * schedules Fill_Air_In_Tyre. That step advances Air_Fill_State, swaps the tyre picture, turns the
 * car and, at Full, parks the tools. Create must run first, since the other methods use the
 * sprites and the car pointer it stores.
 */
#include "game/screens/care/Care_Tyre.hpp"

#include "game/app/GameState.hpp"
#include "game/app/Sounds.hpp"
#include "game/screens/care/Care_Car.hpp"

#include "tables/CareActivities.hpp"

#include "engine/actions/Animate.hpp"
#include "engine/scene/Sprite.hpp"

#include <cassert>
#include <string>
#include <vector>

using namespace engine;

namespace
{

constexpr int kPumpZ = 25;
constexpr float kFillDelay = 0.65f;
// A stroke has 17 frames, so it lasts 0.34 s and is over before its air arrives at 0.65 s.
constexpr float kPumpFrameSeconds = 0.02f;
// The handle's hit area relative to where the pump stands (design units).
constexpr Vec2 kHandleOffset{float(tables::Care_Pump_Handle_Offset.x),
                             float(tables::Care_Pump_Handle_Offset.y)};

// Down and back up: 1..8, 10, 8..1.
std::vector<std::string> Pump_Frames()
{
    std::vector<std::string> frames;
    for (int i = 1; i <= 8; ++i)
        frames.push_back("AIRPUMP" + std::to_string(i) + "_IPAD.png");
    frames.push_back("AIRPUMP10_IPAD.png");
    for (int i = 8; i >= 1; --i)
        frames.push_back("AIRPUMP" + std::to_string(i) + "_IPAD.png");
    return frames;
}

} // namespace

void Care_Tyre::Create(const Care_Stage& stage, Care_Car& car)
{
    Attach(stage);
    m_car = &car;
    Air_Pump_Sprite = stage.Add_Sprite("AIRPUMP1_IPAD.png", kPumpZ);
    Care_Park(Air_Pump_Sprite);

    // An invisible, widened box over the handle: the only part that reacts.
    Pump_Handle_Area = stage.Add_Sprite("hero.png", kPumpZ);
    Pump_Handle_Area->setVisible(false);
    // Only the width grows: with scaleX and Avg_Scale() both 1, the box is 1.8 times as wide as
    // its picture and no higher.
    Pump_Handle_Area->setScale(stage.scaleX + 0.8f * stage.Avg_Scale(), stage.scaleY);
    Care_Park(Pump_Handle_Area);
}

void Care_Tyre::Park_Tools()
{
    Care_Park(Air_Pump_Sprite);
    Care_Park(Pump_Handle_Area);
}

void Care_Tyre::Place_Pump()
{
    const int style = m_car->Tyre_Style;
    if (Air_Fill_State == Air::Full || (style != 1 && style != 2)) return;
    // Car and style both count from 1 and the table from 0: car 3 with style 2 reads
    // Care_Pump_Points[2][1].
    assert(Which_Car >= 1 && Which_Car <= 10);
    const Care_Stage& stage = Stage();
    // Next to the flat tyre.
    const tables::Design_Point at = tables::Care_Pump_Points[Which_Car - 1][style - 1];
    Air_Pump_Sprite->setPosition(stage.Design(float(at.x), float(at.y)));
    Pump_Handle_Area->setPosition(Air_Pump_Sprite->getPositionX() + kHandleOffset.x * stage.scaleX,
                                  Air_Pump_Sprite->getPositionY() + kHandleOffset.y * stage.scaleY);
}

void Care_Tyre::Pump_Stroke()
{
    // Strokes do not wait for each other: each one plays and schedules its step.
    Run(Air_Pump_Sprite, Animate::create(Animation::create(Pump_Frames(), kPumpFrameSeconds).get()));
    Run_Later(kFillDelay, [this] { Fill_Air_In_Tyre(); });
}

void Care_Tyre::Fill_Air_In_Tyre()
{
    const int style = m_car->Tyre_Style;
    if (style != 1 && style != 2) return;
    Sprite* tyre = style == 1 ? m_car->Front_Tyre : m_car->Back_Tyre;
    // Each step takes back half of the 2 degree lean.
    const float turn = style == 1 ? -1.0f : 1.0f;
    auto level = [this, turn] {
        m_car->Air_Pump_Car->setRotation(m_car->Air_Pump_Car->getRotation() + turn);
        m_car->Dirt_Mask->setRotation(m_car->Dirt_Mask->getRotation() + turn);
    };

    // The state is read when the step lands, not when the stroke began. With three strokes under
    // way, the first goes from Flat to Half, the second from Half to Full, and the third matches
    // neither branch, so the car is never turned too far.
    if (Air_Fill_State == Air::Flat) {
        tyre->setTextureFile("AIRPUMP_TYRE2_IPAD.png");
        level();
        Air_Fill_State = Air::Half;
    } else if (Air_Fill_State == Air::Half) {
        tyre->setTextureFile("AIRPUMP_TYRE1_IPAD.png");
        level();
        Air_Fill_State = Air::Full;
        Park_Tools();
    }
}

void Care_Tyre::Touch_Moved(Vec2 p)
{
    if (Stage_Hit(Pump_Handle_Area, p) && Air_Fill_State != Air::Full) Pump_Stroke();
}

void Care_Tyre::Touch_Ended(Vec2 p)
{
    if (!Stage_Hit(Pump_Handle_Area, p)) return;
    Sounds::Play_Sound(2);
    // A drag that ends on the handle adds this stroke to those its moves already started.
    if (Air_Fill_State != Air::Full) Pump_Stroke();
}
