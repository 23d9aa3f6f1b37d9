// Tyre inflation: a foot pump stands next to the flat tyre; each stroke on its
// handle (a tap, or every move of a finger rubbing over it) plays the pumping
// frames and, 0.65 s later, adds one step of air. Two steps fill the tyre and
// level the car; the pump then leaves.
#include "game/app/GameState.hpp"
#include "game/app/Sounds.hpp"
#include "game/screens/care/Car_CareView.hpp"

#include "engine/actions/ActionInstant.hpp"
#include "engine/actions/ActionInterval.hpp"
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
constexpr float kPumpFrameSeconds = 0.02f;
// The handle's hit area relative to where the pump stands (design units).
constexpr Vec2 kHandleOffset{-60, 110};

// [car - 1][style - 1]: where the pump stands, next to the flat tyre.
constexpr Vec2 kPumpPoints[10][2] = {
    {{607, 254}, {227, 262}}, {{633, 255}, {227, 266}}, {{582, 268}, {228, 265}}, {{578, 270}, {231, 267}},
    {{668, 271}, {229, 266}}, {{666, 271}, {227, 269}}, {{657, 272}, {225, 271}}, {{630, 266}, {228, 270}},
    {{630, 270}, {228, 269}}, {{590, 267}, {223, 269}},
};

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

void Car_CareView::Create_AirPump_View()
{
    auto pump = Sprite::create("AIRPUMP1_IPAD.png");
    pump->setScale(Scale_X, Scale_Y);
    Park(pump.get());
    addChild(pump.get(), kPumpZ);
    Air_Pump_Sprite = pump.get();

    // An invisible, widened box over the handle: the only part that reacts.
    auto handle = Sprite::create("hero.png");
    handle->setVisible(false);
    handle->setScale(Scale_X + 0.8f * Avg_Scale(), Scale_Y);
    Park(handle.get());
    addChild(handle.get(), kPumpZ);
    Pump_Handle_Area = handle.get();
}

void Car_CareView::Pump_Stroke()
{
    // Strokes do not wait for each other: each one plays and schedules its step.
    Air_Pump_Sprite->runAction(
        Animate::create(Animation::create(Pump_Frames(), kPumpFrameSeconds).get()).get());
    runAction(
        Sequence::create(DelayTime::create(kFillDelay), CallFunc::create([this] { Fill_Air_In_Tyre(); }))
            .get());
}

void Car_CareView::Fill_Air_In_Tyre()
{
    if (Tyre_Style != 1 && Tyre_Style != 2) return;
    Sprite* tyre = Tyre_Style == 1 ? Front_Tyre : Back_Tyre;
    // Each step takes back half of the 2 degree lean.
    const float turn = Tyre_Style == 1 ? -1.0f : 1.0f;
    auto level = [this, turn] {
        Air_Pump_Car->setRotation(Air_Pump_Car->getRotation() + turn);
        Dirt_Mask->setRotation(Dirt_Mask->getRotation() + turn);
    };

    if (Air_Fill_State == 1) {
        tyre->setTextureFile("AIRPUMP_TYRE2_IPAD.png");
        level();
        Air_Fill_State = 2;
    } else if (Air_Fill_State == 2) {
        tyre->setTextureFile("AIRPUMP_TYRE1_IPAD.png");
        level();
        Air_Fill_State = 3;
        Park(Air_Pump_Sprite);
        Park(Pump_Handle_Area);
    }
}

void Car_CareView::Tyre_Touch_Moved(Vec2 p)
{
    // Rubbing over the handle strokes at every move (silently).
    if (Hit(Pump_Handle_Area, p) && Air_Fill_State != 3) Pump_Stroke();
}

void Car_CareView::Tyre_Touch_Ended(Vec2 p)
{
    if (Hit(Pump_Handle_Area, p)) {
        Sounds::Play_Sound(2);
        if (Air_Fill_State != 3) Pump_Stroke();
    }

    // The air pump button's press (handled just before) brings the pump, until
    // the tyre is full.
    if (Hit(Air_Pump_Button, p) && Air_Fill_State != 3) {
        if (Tyre_Style != 1 && Tyre_Style != 2) return;
        assert(Which_Car >= 1 && Which_Car <= 10);
        const Vec2 at = kPumpPoints[Which_Car - 1][Tyre_Style - 1];
        Air_Pump_Sprite->setPosition(Design(at.x, at.y));
        Pump_Handle_Area->setPosition(Air_Pump_Sprite->getPositionX() + kHandleOffset.x * Scale_X,
                                      Air_Pump_Sprite->getPositionY() + kHandleOffset.y * Scale_Y);
    }
}
