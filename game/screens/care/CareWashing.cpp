// Washing: the brush raises shampoo foam (100 bubble sprites laid over the car),
// the hand shower rinses foam and the dirt overlay away. Opacity is the only
// state of a bubble and of the dirt; there is no end to washing.
#include "game/app/GameState.hpp"
#include "game/app/Sounds.hpp"
#include "game/screens/care/BubblePoints.hpp"
#include "game/screens/care/Car_CareView.hpp"

#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/Sprite.hpp"

#include <algorithm>
#include <cassert>
#include <string>

using namespace engine;

namespace
{

// Bubbles a car does not use wait here, away from the parked tools, so a
// parked spray area can never touch them.
constexpr Vec2 kSpareBubblePoint{70000.0f, 70000.0f};

// Each pass moves an opacity by this much.
constexpr int kRinseStep = 10;
constexpr int kScrubStep = 10;

uint8_t rinsed(uint8_t opacity) { return opacity > kRinseStep ? uint8_t(opacity - kRinseStep) : 0; }
// Up to 249 rises by a step, above that goes to full; clamped so a value just
// under the top never wraps past 255.
uint8_t scrubbed(uint8_t opacity)
{
    return opacity <= 249 ? uint8_t(std::min(opacity + kScrubStep, 255)) : 255;
}

} // namespace

void Car_CareView::Create_Washing_View()
{
    assert(Which_Car >= 1 && Which_Car <= 10);
    auto add = [this](const char* file, int z) {
        auto sprite = Sprite::create(file);
        sprite->setScale(Scale_X, Scale_Y);
        addChild(sprite.get(), z);
        return sprite.get();
    };

    for (int i = 0; i < 100; ++i) {
        Sprite* bubble = add("Shampoo_Bubble.png", 5);
        bubble->setOpacity(0);
        bubble->setTag(1000 + i);
        bubble->setPosition(kSpareBubblePoint);
        Shampoo_Bubbles[i] = bubble;
    }
    // The hand-placed points come with the car art.
    const int placed = Bubble_Count[Which_Car];
    assert(placed <= int(Shampoo_Bubbles.size()));
    for (int i = 0; i < placed; ++i) {
        const Bubble_Point& p = Bubble_Points[Which_Car][i];
        Shampoo_Bubbles[i]->setPosition(Design(p.x, p.y));
    }

    Washing_Brush = add("WASHING_BRUSH_IPAD.png", 7);
    Park(Washing_Brush);

    Shower_Touch_Area = add("Shower_Touch.png", 7);
    Shower_Touch_Area->setVisible(false);
    Park(Shower_Touch_Area);

    Shower_Head = add("NEW_SHOWER_IPAD.png", 11);
    Shower_Head->setAnchorPoint(Vec2(0.8f, 0.9f));
    Shower_Head->setRotation(20);
    Park(Shower_Head);

    // It emits all the time; it is seen only while it is not parked.
    auto particle = ParticleSystem::create("New_Shower_Final.plist");
    particle->setScale(0.9f * Avg_Scale());
    addChild(particle.get(), 10);
    Shower_Particle = particle.get();
    Park(Shower_Particle);

    Shower_Button = add("Shower_Button_New.png", 15);
    Shower_Button->setPosition(Design(20, 105));
    Shower_Button->setRotation(20);
}

void Car_CareView::Washing_Touch_Began(Vec2 p)
{
    // A full-window overlay covers the shower button: it cannot be grabbed then.
    if (Panel_State != 1) return;
    if (Hit(Shower_Button, p)) Is_Shower_From_Button = 1;
    if (Current_Activity != 1) return;
    // The brush only when the touch did not take the shower.
    if (Hit(Shower_Button, p) || Hit(Shower_Head, p))
        Is_Shower_Touched = 1;
    else if (Hit(Washing_Brush, p))
        Is_Brush_Touched = 1;
}

void Car_CareView::Washing_Touch_Moved(Vec2 p)
{
    const bool belowLimit = p.y < 500 * Scale_Y;
    auto startWaterSound = [this] {
        if (!Can_Play_Drag_Sound) return;
        Sounds::Play_Sound(6);
        Can_Play_Drag_Sound = false;
    };

    if (Is_Shower_From_Button == 1 && belowLimit) {
        startWaterSound();
        Shower_Follow(p);
        Park_Other_Tools();
    }
    if (Is_Shower_Touched == 1) {
        Park_Other_Tools();
        if (belowLimit) Shower_Follow(p);
        // Above the limit the spray stays put and keeps rinsing there.
        Rinse_Pass();
    }
    if (Current_Activity == 1) {
        if (Is_Brush_Touched == 1) {
            Washing_Brush->setPosition(p);
            Scrub_Pass();
        } else if (Is_Shower_Touched == 1) {
            Park(Washing_Brush);
            if (belowLimit) {
                startWaterSound();
                Shower_Follow(p);
            }
            Rinse_Pass();
        }
    }
}

void Car_CareView::Shower_Follow(Vec2 p)
{
    Shower_Head->setPosition(p);
    Shower_Button->setVisible(false);
    Shower_Touch_Area->setPosition(p.x + 110 * Scale_X, p.y);
    Shower_Particle->setPosition(p.x + 50 * Scale_X, p.y + 30 * Scale_Y);
}

void Car_CareView::Reset_Shower()
{
    Park(Shower_Head);
    Park(Shower_Particle);
    Park(Shower_Touch_Area);
    Shower_Button->setVisible(true);
}

void Car_CareView::Rinse_Pass()
{
    for (Sprite* bubble : Shampoo_Bubbles)
        if (Overlap(bubble, Shower_Touch_Area)) bubble->setOpacity(rinsed(bubble->getOpacity()));
    if (Overlap(Dirt_Mask, Shower_Touch_Area)) Dirt_Mask->setOpacity(rinsed(Dirt_Mask->getOpacity()));
}

void Car_CareView::Scrub_Pass()
{
    for (Sprite* bubble : Shampoo_Bubbles) {
        if (!Overlap(bubble, Washing_Brush)) continue;
        if (Can_Play_Drag_Sound) {
            Sounds::Play_Sound(15);
            Can_Play_Drag_Sound = false;
        }
        bubble->setOpacity(scrubbed(bubble->getOpacity()));
    }
}

void Car_CareView::Park_Other_Tools()
{
    Park(Air_Pump_Sprite);
    Park(Pump_Handle_Area);
    Park(Dent_Remover);
    Park(Dent_Bolt);
    Park(Washing_Brush);
}

void Car_CareView::Clear_Foam()
{
    for (Sprite* bubble : Shampoo_Bubbles)
        bubble->setOpacity(0);
}
