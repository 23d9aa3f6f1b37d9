// Interior cleaning: a full-window look inside the car with seven pieces of dust
// and a vacuum pipe. The pipe follows a finger that holds it; the nozzle tip takes
// at most one piece per move event. The seventh piece ends the job: stars, and
// the vacuum is put away. Only a touch that began on the back button closes it.
#include "game/app/Sounds.hpp"
#include "game/screens/care/Car_CareView.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/base/Random.hpp"
#include "engine/scene/Sprite.hpp"

#include <string>

using namespace engine;

// The grab offset (pipe position minus the touch point where the pipe was
// taken) and the pipe's target during a drag; they carry the grab between the
// began and moved handlers.
Vec2 diff;
Vec2 move_diff;

namespace
{

constexpr int kInteriorZ = 25;
constexpr int kStarZ = 50;

// Dust points: x in design units; y a design value plus unscaled window pixels.
struct DustPoint {
    float x;
    float designY;
    float rawY;
};
constexpr DustPoint kDustPoints[7] = {
    {120, 54, 75},  {331, 49, 75},  {543, 159, 50}, {867, 59, 50},
    {799, 425, 50}, {730, 45, 750}, {528, 33, 75},
};

// Above this design height of the head the pipe is pushed back down.
constexpr float kHeadTopLimit = 400;
// Nozzle tip relative to the pipe's anchor while dragging, and the head's.
constexpr Vec2 kTipOffset{25, 325};
constexpr float kHeadOffsetX = 20;

// scale-to `shrink` x avg, then back to avg, `half` seconds each, for ever.
RefPtr<Action> Pulse(float half, float shrink, float avg)
{
    return RepeatForever::create(
        Sequence::create(ScaleTo::create(half, shrink * avg), ScaleTo::create(half, avg)).get());
}

} // namespace

void Car_CareView::Create_Inner_CleanView()
{
    const float avg = Avg_Scale();
    auto add = [this](const std::string& file, int z) {
        auto sprite = Sprite::create(file);
        sprite->setScale(Scale_X, Scale_Y);
        Park(sprite.get());
        addChild(sprite.get(), z);
        return sprite.get();
    };

    // One of three interiors per visit.
    const uint32_t pick = Random::next32() % 3u;
    const char* inside = pick == 1   ? "INSIDEVIEW_CAR2_IPAD.png"
                         : pick == 2 ? "INSIDEVIEW_CAR3_IPAD.png"
                                     : "INSIDEVIEW_CAR1_IPAD.png";
    Inside_View_BG = add(inside, kInteriorZ);

    // The screen's celebration stars live above everything, the overlay included.
    for (Sprite*& star : Star_Sprites) {
        star = add("Star_1.png", kStarZ);
        Park(star, Star_Park_Point);
    }

    for (int i = 0; i < 7; ++i) {
        Dust_Sprites[i] = add("INSIDEVIEW_DUST (" + std::to_string(i + 1) + ").png", kInteriorZ);
        Dust_Sprites[i]->setScale(0.7f * avg);
    }

    Cleaner_Head = add("NEW_CLEANER1.png", kInteriorZ);
    Cleaner_Head->runAction(Pulse(0.02f, 0.98f, avg).get());

    Cleaner_Tip = add("red_point.png", kInteriorZ);
    Cleaner_Tip->setVisible(true);

    Cleaner_Pipe = add("Inner_Clean_Pipe.png", kInteriorZ);
    Cleaner_Pipe->setAnchorPoint(Vec2(0.4f, 0.5f));

    Inside_Back_Button = add("BACK_BUTTON.png", kInteriorZ);
    Inside_Back_Button->runAction(Pulse(0.2f, 0.9f, avg).get());
}

void Car_CareView::Open_Inner_CleanView()
{
    Panel_State = 2;
    Inside_Back_Button->setPosition(Design(105, 680));
    Inside_View_BG->setPosition(Win_Size.width / 2, Win_Size.height / 2);

    Cleaner_Pipe->setPosition(Design(788, 296));
    const Vec2 head(Cleaner_Pipe->getPositionX() + kHeadOffsetX * Scale_X, Cleaner_Pipe->getPositionY());
    Cleaner_Head->setPosition(head);
    Cleaner_Tip->setPosition(head);

    // Dust taken once stays gone for the visit: a partly cleaned interior shows
    // none at all.
    if (Dust_Cleaned_Count == 0) {
        for (int i = 0; i < 7; ++i) {
            const DustPoint& d = kDustPoints[i];
            Dust_Sprites[i]->setPosition(d.x * Scale_X, d.designY * Scale_Y + d.rawY);
        }
    }
}

void Car_CareView::Close_Inner_CleanView()
{
    Panel_State = 1;
    Park(Inside_Back_Button);
    Park(Inside_View_BG);
    Park(Cleaner_Pipe);
    Park(Cleaner_Head);
    Park(Cleaner_Tip);
    // Parked only: a running celebration finishes out of sight.
    for (Sprite* star : Star_Sprites)
        Park(star, Star_Park_Point);
    for (Sprite* dust : Dust_Sprites)
        Park(dust);
}

void Car_CareView::Interior_Touch_Began(Vec2 p)
{
    if (Hit(Cleaner_Pipe, p)) diff = Cleaner_Pipe->getPosition() - p;
}

void Car_CareView::Interior_Touch_Moved(Vec2 p)
{
    // Judged at the current point: a finger that slides off the pipe lets go.
    if (!Hit(Cleaner_Pipe, p) || Inside_Clean_State != 1) return;
    move_diff = p + diff;

    // The limit is judged on where the head was before this move.
    if (Cleaner_Head->getPositionY() < kHeadTopLimit * Scale_Y) {
        if (Pipe_Drag_State != 1) return;

        Cleaner_Pipe->setPosition(move_diff);
        const Vec2 pipe = Cleaner_Pipe->getPosition();
        Cleaner_Head->setPosition(pipe.x + kHeadOffsetX * Scale_X, pipe.y);
        Cleaner_Tip->setPosition(pipe.x + kTipOffset.x * Scale_X, pipe.y + kTipOffset.y * Scale_Y);

        if (Can_Play_Drag_Sound) {
            Sounds::Play_Sound(9);
            Can_Play_Drag_Sound = false;
        }

        // One piece per move event, the first in order.
        for (Sprite* dust : Dust_Sprites) {
            if (Overlap(dust, Cleaner_Tip)) {
                Park(dust, Dust_Park_Point);
                dust->setVisible(false);
                ++Dust_Cleaned_Count;
                break;
            }
        }

        if (Dust_Cleaned_Count == 7) {
            Inside_Clean_State = 2;
            InnerView_Star_Animation();
            Park(Cleaner_Pipe);
            Park(Cleaner_Head);
            Park(Cleaner_Tip);
        }
        return;
    }

    // Pushed too high: back down to design y 300, and held there until the
    // finger lifts (touch end puts Pipe_Drag_State back to 1).
    if (Can_Play_Drag_Sound) {
        Sounds::Play_Sound(9);
        Can_Play_Drag_Sound = false;
    }
    Pipe_Drag_State = 2;
    Cleaner_Pipe->setPosition(Cleaner_Pipe->getPositionX() + 2, 400 * Win_Size.height / 1024);
    const Vec2 head(Cleaner_Pipe->getPositionX() + kHeadOffsetX * Scale_X, Cleaner_Pipe->getPositionY());
    Cleaner_Head->setPosition(head);
    Cleaner_Tip->setPosition(head);
}
