/*
 * Builds the garage front and runs it from the start of each touch. init() creates the sprites
 * from the table and sets the idle actions going; Touch_Began then works in two phases divided by
 * Shutter_Closed. In the first, a touch on the shutter starts the roll and schedules
 * shutterChange(), which clears the flag; in the second, the play and sound buttons are tested.
 * Moved and ended touches only update Touch_Location.
 */
#include "game/screens/front/Main_Screen.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/app/ScreenFactory.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/app/Sounds.hpp"
#include "game/host/Host_Back_Key.hpp"

using namespace engine;

RefPtr<Scene> Main_Screen::scene() { return Screen_Scene<Main_Screen>(); }

std::vector<std::string> Main_Screen::Pictures()
{
    std::vector<std::string> pictures;
    for (const tables::Placed_Picture* p :
         {&tables::Start_Background, &tables::Start_Car, &tables::Start_Shower, &tables::Start_Lamp_Right,
          &tables::Start_Lamp_Left, &tables::Start_Upper_Wall, &tables::Start_Play, &tables::Start_Shutter,
          &tables::Start_Touch_To_Open})
        pictures.push_back(p->picture);
    for (const std::string& sound : Sounds::Sound_Switch_Pictures(Sound_On_Picture, Sound_Off_Picture))
        pictures.push_back(sound);
    return pictures;
}

std::vector<std::string> Main_Screen::Later_Pictures()
{
    return {Touch_To_Open_Blink_Picture, Sound_On_Picture, Sound_Off_Picture};
}

namespace
{
// A namespace-scope constant, so the screen registers itself during static initialisation and
// nothing has to call into this code first.
const Screen_Registration kRegistered(Screen_Name::Main, &Main_Screen::scene, &Main_Screen::Pictures, nullptr,
                                      &Main_Screen::Later_Pictures);
} // namespace

RefPtr<Main_Screen> Main_Screen::create() { return Create_Screen_Layer<Main_Screen>(); }

Sprite* Main_Screen::Add_Sprite(const char* picture, float x, float y)
{
    auto sprite = Sprite::create(picture);
    sprite->setPosition(Design(x, y));
    sprite->setScale(Scale_X, Scale_Y);
    // The layer keeps the sprite alive as its child, which is why the plain pointer returned here
    // outlives the local reference.
    addChild(sprite.get(), 0);
    return sprite.get();
}

bool Main_Screen::init()
{
    // Has to come before the first add(), because Design() and Add_Sprite() work with the scales
    // passed in here.
    if (!Init_Screen_Layer(*this, Win_Size, Scale_X, Scale_Y)) return false;
    Shutter_Closed = true;

    auto add = [this](const tables::Placed_Picture& p) {
        return Add_Sprite(p.picture, float(p.at.x), float(p.at.y));
    };
    auto anchor = [](tables::Anchor_Point a) { return Vec2(float(a.x), float(a.y)); };
    Main_Bg = add(tables::Start_Background);
    Main_Car = add(tables::Start_Car);
    Shower = add(tables::Start_Shower);
    Lamp_Right = add(tables::Start_Lamp_Right);
    Lamp_Right->setAnchorPoint(anchor(tables::Start_Lamp_Right_Anchor));
    Lamp_Left = add(tables::Start_Lamp_Left);
    Lamp_Left->setAnchorPoint(anchor(tables::Start_Lamp_Left_Anchor));
    Upper_Wall = add(tables::Start_Upper_Wall);
    Play_Button = add(tables::Start_Play);
    Sound_Button = add(tables::Start_Sound);
    // All sprites share z 0, so only the order of these calls sets the stacking: the shutter
    // follows the buttons it covers, and the label follows the shutter.
    Shutter = add(tables::Start_Shutter);
    Touch_To_Open = add(tables::Start_Touch_To_Open);

    // Needs the car, lamp and label sprites to exist, as it uses their pointers unchecked.
    Start_Idle_Animations();
    Sounds::Apply_Sound_Switch(Sound_Button, Sound_On_Picture, Sound_Off_Picture, false);
    return true;
}

void Main_Screen::Start_Idle_Animations()
{
    // ScaleTo takes absolute scales, so the breathing is built around the scale Add_Sprite set: at
    // 0.5 the height swings between 0.51 and 0.49 while the width holds.
    const float sx = Main_Car->getScaleX();
    const float sy = Main_Car->getScaleY();
    Main_Car->runAction(
        RepeatForever::create(
            Sequence::create(ScaleTo::create(1, sx, sy + 0.01f), ScaleTo::create(1, sx, sy - 0.01f)).get())
            .get());

    // The lamps turn about the anchor points set in init(), in opposite directions. The first leg
    // covers 20 degrees from rest, each later one 40 in the same 3 s.
    Lamp_Right->runAction(
        RepeatForever::create(Sequence::create(RotateTo::create(3, 20), RotateTo::create(3, -20)).get())
            .get());
    Lamp_Left->runAction(
        RepeatForever::create(Sequence::create(RotateTo::create(3, -20), RotateTo::create(3, 20)).get())
            .get());

    auto blink = Animation::create({tables::Start_Touch_To_Open.picture, Touch_To_Open_Blink_Picture}, 0.5f);
    Touch_To_Open->runAction(RepeatForever::create(Animate::create(blink.get()).get()).get());
}

// Runs 0.5 s before the roll ends, so the buttons already react while the shutter covers its last
// sixth.
void Main_Screen::shutterChange() { Shutter_Closed = false; }

Vec2 Main_Screen::Touch_Point(const std::vector<Touch*>& touches) const
{
    // Needs a non-empty set, since front() on an empty vector is undefined.
    return Director::instance().convertToGL(touches.front()->getLocationInView());
}

void Main_Screen::touchesBegan(const std::vector<Touch*>& touches) { Touch_Began(Touch_Point(touches)); }

void Main_Screen::touchesMoved(const std::vector<Touch*>& touches) { Touch_Location = Touch_Point(touches); }

void Main_Screen::touchesEnded(const std::vector<Touch*>& touches) { Touch_Location = Touch_Point(touches); }

void Main_Screen::Touch_Began(Vec2 p)
{
    Touch_Location = p;

    if (Shutter_Closed) {
        // The label leaves its start point for good on the first opening, so a
        // second touch on the rolling shutter does nothing.
        const bool labelAtStart =
            Touch_To_Open->getPositionX() == Design(float(tables::Start_Touch_To_Open.at.x), 0).x;
        // The exact float comparison holds because Add_Sprite got the label's x from the same
        // Design() product; the y passed there is 0 as only x is compared.
        if (Shutter->getBoundingBox().containsPoint(p) && labelAtStart) {
            // The rise is in design units: at Scale_Y 0.5 the shutter moves up 325.
            const Vec2 up(Shutter->getPositionX(), Shutter->getPositionY() + Shutter_Rise * Scale_Y);
            Shutter->runAction(MoveTo::create(Shutter_Roll_Time, up).get());
            Touch_To_Open->setPosition(Label_Gone);
            Sounds::Play_Sound(1);
            scheduleOnce(
                "shutterChange", [this](float) { shutterChange(); }, Shutter_Open_Delay);
            // The car selection's pictures decode while the shutter rolls.
            Screen_Flow::Preload(Screen_Name::Main, Screen_Name::Selection);
        }
        // The touch that starts the roll stops here too, because the flag is cleared only by the
        // scheduled call.
        if (Shutter_Closed) return;
    }

    if (Play_Button->getBoundingBox().containsPoint(p)) {
        Screen_Flow::Go(Screen_Name::Main, Screen_Name::Selection);
        Sounds::Play_Sound(1);
    }
    if (Sound_Button->getBoundingBox().containsPoint(p))
        Sounds::Toggle_Sound_Switch(Sound_Button, Sound_On_Picture, Sound_Off_Picture);
}

void Main_Screen::backKeyPressed()
{
    // Shutter_Closed is not consulted, so the back key works before the shutter is opened as well.
    Layer::backKeyPressed();
    Host_Back_Key::Call_Main_Activity();
}
