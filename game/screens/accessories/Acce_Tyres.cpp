/*
 * Fits tyres to the car's two wheels while a full-size tyre is dragged over them. Touch_Began
 * stores the pick, Touch_Moved carries the tyre and tests it against two hidden drop targets, and
 * Fit changes the wheel. The targets mean nothing until Tyre_Hidden_Thumb_Position has put them on
 * the wheels.
 */
#include "game/screens/accessories/Acce_Tyres.hpp"

#include "game/app/GameState.hpp"
#include "game/screens/accessories/Acce_Car.hpp"

#include "tables/RaceCar.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Sprite.hpp"

#include <string>

using namespace engine;

namespace
{
constexpr int kDropTargetZ = 50;
constexpr float kFitSpinSeconds = 0.3f;
} // namespace

void Acce_Tyres::Create(const Acce_Stage& stage, Acce_Car& car)
{
    Attach(stage);
    m_car = &car;
    for (int i = 0; i < Count; ++i) {
        const std::string n = std::to_string(i + 1);
        Begin_Item();
        AV_Tyre_Thumb_Bg[i] = Add_Thumb_Layer("AV_TYRE_THUMB_MAIN.png");
        AV_Tyre_Thumb[i] = Add_Thumb_Layer("AV_TYRE_THUMB_TYRE" + n + "_IPAD.png");
        AV_Tyre_Stand[i] = Add_Thumb_Layer("tyre_stand_up.png");
        // The full-size tyre is dragged, not paged: it is no layer of the item.
        AV_Tyre_Big[i] = Add_Thumb_Layer("MAIN_TYRE" + n + "_IPAD.png");
        // Add_Thumb_Layer has just appended the big tyre to the newest item, so this must directly
        // follow that call.
        Items.back().pop_back();
        AV_Tyre_Big[i]->setVisible(false);
    }
    Create_Page_Buttons();
    for (Sprite** point : {&AV_Front_Tyre_Point, &AV_Back_Tyre_Point}) {
        *point = stage.Add_Sprite("red_point.png", kDropTargetZ);
        (*point)->setVisible(false);
        (*point)->setPosition(Vec2(0, 0));
    }
}

// The positions are copied once and do not follow the car, so call this when the wheels have come
// to rest.
void Acce_Tyres::Tyre_Hidden_Thumb_Position()
{
    AV_Front_Tyre_Point->setPosition(m_car->Car_Front_Tyre->getPosition());
    AV_Back_Tyre_Point->setPosition(m_car->Car_Back_Tyre->getPosition());
}

void Acce_Tyres::Touch_Began(Vec2 p)
{
    for (int i = 0; i < Count; ++i)
        if (Stage_Hit(AV_Tyre_Thumb_Bg[i], p)) AV_Selected_Tyre = i + 1;
}

// Changes the wheel and parks the dragged tyre. Tyre 3 uses AV_Tyre_Big[2] and writes 3 to
// raceTag, which refers to the race tag of that wheel.
void Acce_Tyres::Fit(Sprite* wheel, int tyre, int& raceTag)
{
    wheel->setTextureFile(tables::Tyre_Picture(tyre));
    // Every fitting spins once more, alongside any spin still running.
    Run(wheel, RotateBy::create(kFitSpinSeconds, -360));
    Sprite* big = AV_Tyre_Big[size_t(tyre - 1)];
    big->setVisible(false);
    big->setPosition(Dragged_Copy_Park_Point);
    raceTag = tyre;
}

void Acce_Tyres::Touch_Moved(Vec2 p)
{
    if (AV_Selected_Tyre < 1 || AV_Selected_Tyre > Count) return;
    const int tyre = AV_Selected_Tyre;
    Sprite* big = AV_Tyre_Big[size_t(tyre - 1)];
    big->setVisible(true);
    big->setPosition(p);
    AV_Tyre_Thumb[size_t(tyre - 1)]->setVisible(false);

    // The front wheel goes first. If it fits, Fit has parked the big tyre before the back wheel is
    // tested, and the next move brings it back.
    if (Stage_Overlap(AV_Front_Tyre_Point, big)) Fit(m_car->Car_Front_Tyre, tyre, Tyre1_Race_Tag);
    if (Stage_Overlap(AV_Back_Tyre_Point, big)) Fit(m_car->Car_Back_Tyre, tyre, Tyre2_Race_Tag);
}

void Acce_Tyres::Touch_Ended()
{
    for (int i = 0; i < Count; ++i) {
        AV_Tyre_Big[i]->setVisible(false);
        AV_Tyre_Big[i]->setPosition(Dragged_Copy_Park_Point);
        AV_Tyre_Thumb[i]->setVisible(true);
    }
}
