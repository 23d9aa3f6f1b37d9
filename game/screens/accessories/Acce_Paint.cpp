/*
 * Paints the car's three body areas with a spray can dragged from a palette of colours.
 * Touch_Began picks the colour, Touch_Moved carries a copy of the can and the spray along with the
 * finger, and AV_Fill_Color colours an area once an invisible point in the spray overlaps it. The
 * chosen colour is kept in a variable of the caller, reached through m_lastColor. Create_Spray has
 * to run before Create, because it attaches the stage that Create uses and builds the spray sprite
 * that Touch_Began tints.
 */
#include "game/screens/accessories/Acce_Paint.hpp"

#include "game/app/GameState.hpp"
#include "game/screens/accessories/Acce_Car.hpp"
#include "game/ui/FadeInRange.hpp"

#include "tables/AccessoriesScreen.hpp"
#include "tables/Palettes.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/scene/Sprite.hpp"

#include <string>
#include <vector>

using namespace engine;

namespace
{

constexpr int kSprayZ = 15;
constexpr float kThumbTurn = 40;
constexpr Vec2 kSprayAnimPark{45645640.0f, 456456.0f};
constexpr Vec2 kSprayPointPark{45641312.0f, 45641232.0f};
constexpr Vec2 kSprayAnimBuilt{456456.0f, 4565656.0f};

std::vector<std::string> Spray_Frames()
{
    std::vector<std::string> frames;
    // The two numbered series play as one run of 22 + 21 = 43 frames, which at 0.05 s each loops
    // every 2.15 s. The space before the bracket is part of the file names.
    for (int i = 1; i <= 22; ++i)
        frames.push_back("Spray_Animation1 (" + std::to_string(i) + ").png");
    for (int i = 1; i <= 21; ++i)
        frames.push_back("Spray_Animation2 (" + std::to_string(i) + ").png");
    return frames;
}

} // namespace

void Acce_Paint::Create_Spray(const Acce_Stage& stage)
{
    Attach(stage);
    AV_Spray_Anim = stage.Add_Sprite("Spray_Animation1 (1).png", kSprayZ);
    AV_Spray_Anim->setPosition(kSprayAnimBuilt);
    AV_Spray_Point = stage.Add_Sprite("red_point.png", 0);
    AV_Spray_Point->setVisible(false);
    AV_Spray_Point->setPosition(kSprayAnimBuilt);
    // The can sprays all the time; it is seen only while it is not parked.
    Run(AV_Spray_Anim,
        RepeatForever::create(Animate::create(Animation::create(Spray_Frames(), 0.05f).get()).get()));
}

void Acce_Paint::Create(Acce_Car& car, Color3B* lastColor)
{
    m_car = &car;
    m_lastColor = lastColor;
    // Parked where the previous-page button parks.
    const Vec2 copyPark =
        Stage().Design(float(tables::Accessories_Previous.x), float(tables::Accessories_Previous.y)) +
        Vec2(Page_Button_Park_Shift, 0);
    for (int i = 0; i < Count; ++i) {
        Begin_Item();
        AV_Color_Spray1[i] = Add_Thumb_Layer("AV_COLOR_SPRAY1_IPAD.png");
        AV_Color_Spray2[i] = Add_Thumb_Layer("AV_COLOR_SPRAY2_IPAD.png");
        AV_Color_Pattern[i] = Add_Thumb_Layer("AV_COLOR_PATTERN_IPAD.png");
        *m_lastColor = Acce_Color(tables::Paint_Palette[i]);
        AV_Color_Spray2[i]->setColor(*m_lastColor);
        for (Sprite* layer : {AV_Color_Spray1[i], AV_Color_Spray2[i], AV_Color_Pattern[i]})
            layer->setRotation(kThumbTurn);

        // The copies are added straight to the stage and not to the item, so changing or hiding a
        // page does not park them while they follow the finger.
        AV_Color_Drag_Spray1[i] = Stage().Add_Sprite("AV_COLOR_SPRAY1_IPAD.png", kSprayZ);
        AV_Color_Drag_Spray2[i] = Stage().Add_Sprite("AV_COLOR_SPRAY2_IPAD.png", kSprayZ);
        AV_Color_Drag_Pattern[i] = Stage().Add_Sprite("AV_COLOR_PATTERN_IPAD.png", kSprayZ);
        AV_Color_Drag_Spray2[i]->setColor(*m_lastColor);
        for (Sprite* copy : {AV_Color_Drag_Spray1[i], AV_Color_Drag_Spray2[i], AV_Color_Drag_Pattern[i]}) {
            copy->setRotation(kThumbTurn);
            copy->setPosition(copyPark);
        }
    }
    Create_Page_Buttons();
}

void Acce_Paint::Touch_Began(Vec2 p)
{
    for (int i = 0; i < Count; ++i) {
        // The three layers of a can stand on one point, so testing the first is enough to pick the
        // whole can.
        if (!Stage_Hit(AV_Color_Spray1[i], p)) continue;
        AV_Selected_Color = i + 1;
        *m_lastColor = Acce_Color(tables::Paint_Palette[i]);
        AV_Spray_Anim->setColor(*m_lastColor);
    }
}

void Acce_Paint::Touch_Moved(Vec2 p)
{
    if (AV_Selected_Color < 1 || AV_Selected_Color > Count) return;
    const size_t i = size_t(AV_Selected_Color - 1);
    Stage().Start_Drag_Sound(10);
    for (Sprite* copy : {AV_Color_Drag_Spray1[i], AV_Color_Drag_Spray2[i], AV_Color_Drag_Pattern[i]}) {
        copy->setPosition(p);
        copy->setVisible(true);
    }
    for (Sprite* layer : {AV_Color_Spray1[i], AV_Color_Spray2[i], AV_Color_Pattern[i]})
        layer->setVisible(false);
    // The spray stands off the finger by 50 design points on each axis, so at a scale of 0.5 it is
    // 25 away. Both sprites must be moved before AV_Fill_Color, which tests the point's new
    // position.
    const Vec2 spray = p + Vec2(50 * Stage().scaleX, 50 * Stage().scaleY);
    AV_Spray_Anim->setPosition(spray);
    AV_Spray_Point->setPosition(spray);
    AV_Fill_Color();
}

void Acce_Paint::AV_Fill_Color()
{
    bool* ready[3] = {&AV_Front_Paint_Ready, &AV_Center_Paint_Ready, &AV_Back_Paint_Ready};
    for (int area = 0; area < 3; ++area) {
        Sprite* part = m_car->Area(area);
        // An area takes paint only while its flag is set, and the flag is cleared at the first
        // overlap. Without that, each further move over the same area would start the fade again.
        if (!*ready[area] || !Stage_Overlap(AV_Spray_Point, part)) continue;
        *ready[area] = false;
        // Car 9's back area is drawn in its own colours and takes no paint.
        if (Which_Car == 9 && area == 2) continue;
        part->setColor(*m_lastColor);
        Run(part, FadeInRange::create(1.0f, 200, 255));
    }
}

void Acce_Paint::Touch_Ended()
{
    // All the colours are reset, not just the selected one, so the result does not depend on
    // AV_Selected_Color. The thumbnails need only be made visible, since the drag never moved
    // them.
    for (int i = 0; i < Count; ++i) {
        for (Sprite* copy : {AV_Color_Drag_Spray1[i], AV_Color_Drag_Spray2[i], AV_Color_Drag_Pattern[i]}) {
            copy->setVisible(false);
            copy->setPosition(Dragged_Copy_Park_Point);
        }
        for (Sprite* layer : {AV_Color_Spray1[i], AV_Color_Spray2[i], AV_Color_Pattern[i]})
            layer->setVisible(true);
    }
    // The animation keeps running while parked, so the next drag only has to move it back. The
    // point is parked too, so it no longer lies over a body area.
    AV_Spray_Anim->setPosition(kSprayAnimPark);
    AV_Spray_Point->setPosition(kSprayPointPark);
}
