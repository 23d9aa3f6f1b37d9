// Washing: the brush raises shampoo foam (100 bubble sprites laid over the car),
// the hand shower rinses foam and the dirt overlay away. Opacity is the only
// state of a bubble and of the dirt; there is no end to washing.
#include "game/screens/care/Care_Washing.hpp"

#include "game/app/GameState.hpp"
#include "game/screens/care/Care_Car.hpp"

#include "tables/BubblePoints.hpp"
#include "tables/CareScreen.hpp"

#include "engine/scene/Layer.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/Sprite.hpp"

#include <algorithm>
#include <cassert>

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

void Care_Washing::Create(const Care_Stage& stage, const Care_Car& car)
{
    assert(Which_Car >= 1 && Which_Car <= 10);
    Attach(stage);
    m_car = &car;

    for (int i = 0; i < 100; ++i) {
        Sprite* bubble = stage.Add_Sprite("Shampoo_Bubble.png", 5);
        bubble->setOpacity(0);
        bubble->setTag(1000 + i);
        bubble->setPosition(kSpareBubblePoint);
        Shampoo_Bubbles[i] = bubble;
    }
    // The hand-placed points come with the car art.
    const int placed = tables::Bubble_Count[Which_Car];
    assert(placed <= int(Shampoo_Bubbles.size()));
    for (int i = 0; i < placed; ++i) {
        const tables::Bubble_Point& p = tables::Bubble_Points[Which_Car][i];
        Shampoo_Bubbles[i]->setPosition(stage.Design(p.x, p.y));
    }

    Washing_Brush = stage.Add_Sprite("WASHING_BRUSH_IPAD.png", 7);
    Care_Park(Washing_Brush);

    Shower_Touch_Area = stage.Add_Sprite("Shower_Touch.png", 7);
    Shower_Touch_Area->setVisible(false);
    Care_Park(Shower_Touch_Area);

    Shower_Head = stage.Add_Sprite("NEW_SHOWER_IPAD.png", 11);
    Shower_Head->setAnchorPoint(Vec2(0.8f, 0.9f));
    Shower_Head->setRotation(20);
    Care_Park(Shower_Head);

    // It emits all the time; it is seen only while it is not parked.
    auto particle = ParticleSystem::create("New_Shower_Final.plist");
    particle->setScale(0.9f * stage.Avg_Scale());
    stage.layer->addChild(particle.get(), 10);
    Shower_Particle = particle.get();
    Care_Park(Shower_Particle);

    Shower_Button = stage.Add_Sprite(tables::Care_Shower_Button_Picture, 15);
    Shower_Button->setPosition(
        stage.Design(float(tables::Care_Shower_Button.x), float(tables::Care_Shower_Button.y)));
    Shower_Button->setRotation(20);
}

void Care_Washing::Start()
{
    Shower_Button->setPosition(
        Stage().Design(float(tables::Care_Shower_Button.x), float(tables::Care_Shower_Button.y)));
    Washing_Brush->setPosition(
        Stage().Design(float(tables::Care_Brush_Rest.x), float(tables::Care_Brush_Rest.y)));
}

void Care_Washing::Park_Tools() { Care_Park(Washing_Brush); }

void Care_Washing::Clear_Foam()
{
    for (Sprite* bubble : Shampoo_Bubbles)
        bubble->setOpacity(0);
}

void Care_Washing::Touch_Began(Vec2 p, bool washing)
{
    if (Stage_Hit(Shower_Button, p)) Is_Shower_From_Button = true;
    if (!washing) return;
    // The brush only when the touch did not take the shower.
    if (Stage_Hit(Shower_Button, p) || Stage_Hit(Shower_Head, p))
        Is_Shower_Touched = true;
    else if (Stage_Hit(Washing_Brush, p))
        Is_Brush_Touched = true;
}

bool Care_Washing::Touch_Moved(Vec2 p, bool washing)
{
    const bool belowLimit = p.y < 500 * Stage().scaleY;
    bool showerOut = false;

    if (Is_Shower_From_Button && belowLimit) {
        Stage().Start_Drag_Sound(6);
        Shower_Follow(p);
        Care_Park(Washing_Brush);
        showerOut = true;
    }
    if (Is_Shower_Touched) {
        Care_Park(Washing_Brush);
        showerOut = true;
        if (belowLimit) Shower_Follow(p);
        // Above the limit the spray stays put and keeps rinsing there.
        Rinse_Pass();
    }
    if (washing) {
        if (Is_Brush_Touched) {
            Washing_Brush->setPosition(p);
            Scrub_Pass();
        } else if (Is_Shower_Touched) {
            Care_Park(Washing_Brush);
            if (belowLimit) {
                Stage().Start_Drag_Sound(6);
                Shower_Follow(p);
            }
            Rinse_Pass();
        }
    }
    return showerOut;
}

void Care_Washing::Touch_Finished()
{
    Care_Park(Shower_Head);
    Care_Park(Shower_Particle);
    Care_Park(Shower_Touch_Area);
    Shower_Button->setVisible(true);
    Is_Shower_From_Button = false;
    Is_Brush_Touched = false;
    Is_Shower_Touched = false;
}

void Care_Washing::Shower_Follow(Vec2 p)
{
    const Care_Stage& stage = Stage();
    Shower_Head->setPosition(p);
    Shower_Button->setVisible(false);
    Shower_Touch_Area->setPosition(p.x + 110 * stage.scaleX, p.y);
    Shower_Particle->setPosition(p.x + 50 * stage.scaleX, p.y + 30 * stage.scaleY);
}

void Care_Washing::Rinse_Pass()
{
    for (Sprite* bubble : Shampoo_Bubbles)
        if (Stage_Overlap(bubble, Shower_Touch_Area)) bubble->setOpacity(rinsed(bubble->getOpacity()));
    Sprite* dirt = m_car->Dirt_Mask;
    if (Stage_Overlap(dirt, Shower_Touch_Area)) dirt->setOpacity(rinsed(dirt->getOpacity()));
}

void Care_Washing::Scrub_Pass()
{
    for (Sprite* bubble : Shampoo_Bubbles) {
        if (!Stage_Overlap(bubble, Washing_Brush)) continue;
        Stage().Start_Drag_Sound(15);
        bubble->setOpacity(scrubbed(bubble->getOpacity()));
    }
}
