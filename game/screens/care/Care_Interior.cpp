#include "game/screens/care/Care_Interior.hpp"

#include "game/screens/care/Care_Sparkles.hpp"

#include "tables/CareActivities.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/base/Random.hpp"
#include "engine/scene/Sprite.hpp"

#include <string>

using namespace engine;

namespace
{

constexpr int kInteriorZ = 25;
constexpr int kStarZ = 50;

// Above this design height of the head the pipe is pushed back down.
constexpr float kHeadTopLimit = 400;
// Nozzle tip relative to the pipe's anchor while dragging, and the head's.
constexpr Vec2 kTipOffset{float(tables::Care_Interior_Tip_Offset.x),
                          float(tables::Care_Interior_Tip_Offset.y)};
constexpr float kHeadOffsetX = float(tables::Care_Interior_Head_Offset.x);

// scale-to `shrink` x avg, then back to avg, `half` seconds each, for ever.
RefPtr<Action> Pulse(float half, float shrink, float avg)
{
    return RepeatForever::create(
        Sequence::create(ScaleTo::create(half, shrink * avg), ScaleTo::create(half, avg)).get());
}

} // namespace

void Care_Interior::Create(const Care_Stage& stage, Care_Sparkles& sparkles)
{
    Attach(stage);
    m_sparkles = &sparkles;
    const float avg = stage.Avg_Scale();
    auto add = [&stage](const std::string& file) {
        Sprite* sprite = stage.Add_Sprite(file, kInteriorZ);
        Care_Park(sprite);
        return sprite;
    };

    // One of three interiors per visit.
    const uint32_t pick = Random::next32() % 3u;
    const char* inside = pick == 1   ? "INSIDEVIEW_CAR2_IPAD.png"
                         : pick == 2 ? "INSIDEVIEW_CAR3_IPAD.png"
                                     : "INSIDEVIEW_CAR1_IPAD.png";
    Inside_View_BG = add(inside);

    // The screen's celebration stars live above everything, the overlay included.
    sparkles.Create(stage, kStarZ);

    for (int i = 0; i < 7; ++i) {
        Dust_Sprites[i] = add("INSIDEVIEW_DUST (" + std::to_string(i + 1) + ").png");
        Dust_Sprites[i]->setScale(0.7f * avg);
    }

    Cleaner_Head = add("NEW_CLEANER1.png");
    Run(Cleaner_Head, Pulse(0.02f, 0.98f, avg));

    Cleaner_Tip = add("red_point.png");
    Cleaner_Tip->setVisible(true);

    Cleaner_Pipe = add("Inner_Clean_Pipe.png");
    Cleaner_Pipe->setAnchorPoint(
        Vec2(float(tables::Care_Interior_Pipe_Anchor.x), float(tables::Care_Interior_Pipe_Anchor.y)));

    Inside_Back_Button = add("BACK_BUTTON.png");
    Run(Inside_Back_Button, Pulse(0.2f, 0.9f, avg));
}

void Care_Interior::Open()
{
    const Care_Stage& stage = Stage();
    Inside_Back_Button->setPosition(
        stage.Design(float(tables::Care_Interior_Back.x), float(tables::Care_Interior_Back.y)));
    Inside_View_BG->setPosition(stage.win.width / 2, stage.win.height / 2);

    Cleaner_Pipe->setPosition(
        stage.Design(float(tables::Care_Interior_Pipe.x), float(tables::Care_Interior_Pipe.y)));
    Place_Head_And_Tip_At_Pipe();

    if (Dust_Cleaned_Count == 0) {
        for (int i = 0; i < 7; ++i) {
            // x in design units; y a design value plus unscaled window pixels.
            const tables::Care_Dust_Point& d = tables::Care_Dust_Points[i];
            Dust_Sprites[i]->setPosition(float(d.x) * stage.scaleX,
                                         float(d.y) * stage.scaleY + float(d.raw_y));
        }
        return;
    }
    // Cleaned before (fully or partly): it shows clean, celebrates again and
    // cannot be vacuumed again.
    m_sparkles->InnerView_Star_Animation();
    Park_Vacuum();
}

void Care_Interior::Close()
{
    Care_Park(Inside_Back_Button);
    Care_Park(Inside_View_BG);
    Park_Vacuum();
    // Parked only: a running celebration finishes out of sight.
    m_sparkles->Park_Stars();
    for (Sprite* dust : Dust_Sprites)
        Care_Park(dust);
}

void Care_Interior::Park_Vacuum()
{
    Care_Park(Cleaner_Pipe);
    Care_Park(Cleaner_Head);
    Care_Park(Cleaner_Tip);
}

void Care_Interior::Place_Head_And_Tip_At_Pipe()
{
    const Vec2 head(Cleaner_Pipe->getPositionX() + kHeadOffsetX * Stage().scaleX,
                    Cleaner_Pipe->getPositionY());
    Cleaner_Head->setPosition(head);
    Cleaner_Tip->setPosition(head);
}

void Care_Interior::Touch_Began(Vec2 p)
{
    if (Stage_Hit(Cleaner_Pipe, p)) diff = Cleaner_Pipe->getPosition() - p;
}

void Care_Interior::Touch_Moved(Vec2 p)
{
    const Care_Stage& stage = Stage();
    // Judged at the current point: a finger that slides off the pipe lets go.
    if (!Stage_Hit(Cleaner_Pipe, p) || Inside_Clean_State != Clean::Dust_Left) return;
    move_diff = p + diff;

    // The limit is judged on where the head was before this move.
    if (Cleaner_Head->getPositionY() < kHeadTopLimit * stage.scaleY) {
        if (Pipe_Drag_State != Pipe_Drag::Follows) return;

        Cleaner_Pipe->setPosition(move_diff);
        const Vec2 pipe = Cleaner_Pipe->getPosition();
        Cleaner_Head->setPosition(pipe.x + kHeadOffsetX * stage.scaleX, pipe.y);
        Cleaner_Tip->setPosition(pipe.x + kTipOffset.x * stage.scaleX, pipe.y + kTipOffset.y * stage.scaleY);
        stage.Start_Drag_Sound(9);

        // One piece per move event, the first in order.
        for (Sprite* dust : Dust_Sprites) {
            if (Stage_Overlap(dust, Cleaner_Tip)) {
                Care_Park(dust, Dust_Park_Point);
                dust->setVisible(false);
                ++Dust_Cleaned_Count;
                break;
            }
        }

        if (Dust_Cleaned_Count == 7) {
            Inside_Clean_State = Clean::Clean;
            m_sparkles->InnerView_Star_Animation();
            Park_Vacuum();
        }
        return;
    }

    // Pushed too high: back down to design y 300, and held there until the
    // finger lifts (every touch end lets the pipe follow again).
    stage.Start_Drag_Sound(9);
    Pipe_Drag_State = Pipe_Drag::Held_At_Limit;
    Cleaner_Pipe->setPosition(Cleaner_Pipe->getPositionX() + 2, 400 * stage.win.height / 1024);
    Place_Head_And_Tip_At_Pipe();
}
