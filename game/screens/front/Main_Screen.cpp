/*
 * Builds the start screen and runs it from touches. init() gets the scale, places the sprites in
 * drawing order, then starts the idle actions and sets the sound picture, both of which need the
 * sprites to exist. The touch hooks turn a screen touch into a layer point, and only the began
 * hook goes on to act, through Touch_Began(). There Shutter_Closed is the gate: the first touch on
 * the shutter starts the roll and schedules shutterChange(), which clears the flag and lets later
 * touches reach play and sound.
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
    std::vector<std::string> pictures = {
        "MAINSCREEN_Bg.png",    "MAINSCREEN_Car.png",     "MAINSCREEN_shower.png",
        "MAINSCREEN_light.png", "MAINSCREEN_light2.png",  "MAINSCREEN_upperwall.png",
        "MAINSCREEN_Play.png",  "MAINSCREEN_Shutter.png", "touchtoopen.png"};
    for (const std::string& sound : Sounds::Sound_Switch_Pictures(Sound_On_Picture, Sound_Off_Picture))
        pictures.push_back(sound);
    return pictures;
}

namespace
{
// Constructed during static initialisation, so the screen is registered under its name without any
// call into this code.
const Screen_Registration kRegistered(Screen_Name::Main, &Main_Screen::scene, &Main_Screen::Pictures);
} // namespace

RefPtr<Main_Screen> Main_Screen::create() { return Create_Screen_Layer<Main_Screen>(); }

// The returned plain pointer stays usable because the layer holds the sprite as a child after the
// local RefPtr is gone. With every sprite at z 0, the order of the calls is the drawing order.
Sprite* Main_Screen::Add_Sprite(const char* picture, float x, float y)
{
    auto sprite = Sprite::create(picture);
    sprite->setPosition(Design(x, y));
    sprite->setScale(Scale_X, Scale_Y);
    addChild(sprite.get(), 0);
    return sprite.get();
}

bool Main_Screen::init()
{
    // Must come before the first Add_Sprite(): Design() multiplies by the scales filled in here.
    // On failure the sprite pointers stay null.
    if (!Init_Screen_Layer(*this, Win_Size, Scale_X, Scale_Y)) return false;
    Shutter_Closed = true;

    Main_Bg = Add_Sprite("MAINSCREEN_Bg.png", 512, 384);
    Main_Car = Add_Sprite("MAINSCREEN_Car.png", 525, 247);
    Shower = Add_Sprite("MAINSCREEN_shower.png", 760, 304);
    Lamp_Right = Add_Sprite("MAINSCREEN_light.png", 830, 475);
    // Moving the anchor keeps the position, so the lamp's top right corner now sits on (830, 475)
    // and the swing turns about that corner instead of the middle.
    Lamp_Right->setAnchorPoint(Vec2(1, 1));
    Lamp_Left = Add_Sprite("MAINSCREEN_light2.png", 224, 469);
    Lamp_Left->setAnchorPoint(Vec2(0, 1));
    Upper_Wall = Add_Sprite("MAINSCREEN_upperwall.png", 518, 292);
    Play_Button = Add_Sprite("MAINSCREEN_Play.png", 521, 164);
    Sound_Button = Add_Sprite(Sound_On_Picture, 737, 171);
    // Added after the buttons so that it covers them while down; the label follows so that it
    // shows on the shutter.
    Shutter = Add_Sprite("MAINSCREEN_Shutter.png", 512, 395);
    Touch_To_Open = Add_Sprite("touchtoopen.png", 507, 137);

    Start_Idle_Animations();
    Sounds::Apply_Sound_Switch(Sound_Button, Sound_On_Picture, Sound_Off_Picture, false);
    return true;
}

void Main_Screen::Start_Idle_Animations()
{
    // ScaleTo targets are absolute, so the window scale set by Add_Sprite() is the base. With a Y
    // scale of 1 the car moves between 1.01 and 0.99 while X stays put.
    const float sx = Main_Car->getScaleX();
    const float sy = Main_Car->getScaleY();
    Main_Car->runAction(
        RepeatForever::create(
            Sequence::create(ScaleTo::create(1, sx, sy + 0.01f), ScaleTo::create(1, sx, sy - 0.01f)).get())
            .get());

    // Targets are absolute angles: the first leg goes from 0 to 20, each later one covers the full
    // 40 degrees. The left lamp has the signs reversed, so the two mirror each other.
    Lamp_Right->runAction(
        RepeatForever::create(Sequence::create(RotateTo::create(3, 20), RotateTo::create(3, -20)).get())
            .get());
    Lamp_Left->runAction(
        RepeatForever::create(Sequence::create(RotateTo::create(3, -20), RotateTo::create(3, 20)).get())
            .get());

    auto blink = Animation::create({"touchtoopen.png", "touchtoopen2.png"}, 0.5f);
    Touch_To_Open->runAction(RepeatForever::create(Animate::create(blink.get()).get()).get());
}

// Only init() sets the flag again, so the shutter stays open for the life of this layer.
void Main_Screen::shutterChange() { Shutter_Closed = false; }

Vec2 Main_Screen::Touch_Point(const std::vector<Touch*>& touches) const
{
    // Needs at least one touch in the set; the others are ignored.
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
        const bool labelAtStart = Touch_To_Open->getPositionX() == Design(507, 137).x;
        // The exact float comparison in labelAtStart works because init() placed the label with
        // the same Design(507, 137) product.
        if (Shutter->getBoundingBox().containsPoint(p) && labelAtStart) {
            // From design y 395 to 1045. The buttons come alive at 2.5 s of the 3 s roll, with the
            // shutter about 542 of its 650 units up.
            const Vec2 up(Shutter->getPositionX(), Shutter->getPositionY() + Shutter_Rise * Scale_Y);
            Shutter->runAction(MoveTo::create(Shutter_Roll_Time, up).get());
            Touch_To_Open->setPosition(Label_Gone);
            Sounds::Play_Sound(1);
            scheduleOnce(
                "shutterChange", [this](float) { shutterChange(); }, Shutter_Open_Delay);
            // The car selection's pictures decode while the shutter rolls.
            Screen_Flow::Preload(Screen_Name::Main, Screen_Name::Selection);
        }
        // Until shutterChange() has run, a touch ends here whether it hit the shutter or not, so
        // the covered buttons cannot react.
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
    Layer::backKeyPressed();
    Host_Back_Key::Call_Main_Activity();
}
