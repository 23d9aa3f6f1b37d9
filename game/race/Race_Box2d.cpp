// The race screen's frame.
//
// [SECTION] index
//   Build          init, the background, the head-up buttons, the pop-up
//   Driving        the per-frame step, Update2, finish and failure
//   Controls       pedals, lifted fingers, sound, home, replay, back key
#include "game/race/Race_Box2d.hpp"

#include "game/app/GameState.hpp"
#include "game/app/ScreenFactory.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/app/Sounds.hpp"
#include "game/host/demoClass.hpp"
#include "game/ui/MenuTouchDown.hpp"
#include "levelkit/LevelDocument.hpp"
#include "levelkit/LevelLoader.hpp"
#include "levelkit/LevelReadAhead.hpp"
#include "tables/RaceCar.hpp"
#include "tables/RaceScreen.hpp"

#include "engine/actions/ActionInstant.hpp"
#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/base/Log.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/PhysicsSprite.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/ui/Menu.hpp"
#include "engine/ui/MenuItem.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

using namespace engine;

RefPtr<Scene> Race_Box2d::scene() { return Screen_Scene<Race_Box2d>(); }

namespace
{

const Screen_Registration kRegistered(Screen_Name::Race, &Race_Box2d::scene, &Race_Box2d::Pictures,
                                      &Race_Box2d::Read_Level_Ahead);

constexpr int kHeadUpZ = 10;
constexpr int kPopupZ = 20;
constexpr int kPopupTopZ = 25;
constexpr float kFullThrottle = 314.15927f; // rad/s
constexpr float kDriveTorque = 300;
constexpr float kBrakeTorque = 500;
constexpr float kReleasedTorque = 20; // a light drag
constexpr Vec2 kHeadUpGone{45646456.0f, 786456450.0f};
constexpr Vec2 kPopupSpritesPark{4867878.0f, 78867690.0f};
constexpr Vec2 kPopupHomePark{45678680.0f, 789789440.0f};
constexpr Vec2 kPopupReplayPark{21387564.0f, 456876.0f};
// A car that lies on its roof this long is down, whatever its exact angle.
constexpr float kUpsideDownAngle = 150;
constexpr float kUpsideDownSeconds = 1;
constexpr float kWorldStep = 1.0f / 60;

const char* soundPicture()
{
    return music == 1 ? tables::Race_Sound.picture : tables::Race_Sound_Off_Picture;
}

// A head-up or pop-up point beside the car at x `cx` (race layer points).
Vec2 besideCar(float cx, tables::Design_Point p, float scaleX, float scaleY)
{
    return {cx + float(p.x) * scaleX, float(p.y) * scaleY};
}

} // namespace

std::vector<std::string> Race_Box2d::Pictures()
{
    // The tyres, the scenery, the level's own pictures, the smoke, the
    // head-up buttons and the pop-up, in the order init() builds them.
    std::vector<std::string> pictures = {tables::Tyre_Picture(Tyre1_Race_Tag),
                                         tables::Tyre_Picture(Tyre2_Race_Tag),
                                         tables::Race_Background_Picture, tables::Race_Finish_Line.picture};
    if (auto level = Level_Document())
        for (const levelkit::ObjectPlan& object : level->objects)
            if (object.sprite) pictures.push_back(object.sprite->picture);
    for (const char* picture :
         {"Smoke_Animation1.png", tables::Race_Accelerator.picture, tables::Race_Accelerator.pressed,
          tables::Race_Reverse.picture, tables::Race_Reverse.pressed, tables::Race_Brake.picture,
          tables::Race_Brake.pressed, tables::Race_Home.picture, tables::Race_Replay.picture, soundPicture(),
          tables::Race_Popup_Background.picture, tables::Race_Popup_Glow.picture,
          tables::Race_Popup_Title.picture, tables::Race_Popup_Home.picture,
          tables::Race_Popup_Replay.picture})
        pictures.push_back(picture);
    // Each picture once: the level names its scenery many times.
    std::vector<std::string> once;
    for (std::string& picture : pictures)
        if (std::find(once.begin(), once.end(), picture) == once.end()) once.push_back(std::move(picture));
    return once;
}

// The flow's preparation of the race (while the accessories screen's car
// drives in) starts the reading; the race and its picture list take it.
void Race_Box2d::Read_Level_Ahead() { levelkit::readLevelAhead(Level_File); }

std::shared_ptr<const levelkit::LevelDocument> Race_Box2d::Level_Document()
{
    return levelkit::levelDocument(Level_File);
}

RefPtr<Race_Box2d> Race_Box2d::create() { return Create_Screen_Layer<Race_Box2d>(); }

Race_Box2d::Race_Box2d() = default;

Race_Box2d::~Race_Box2d()
{
    // The level's bodies go while their world is still there, then the world.
    Level_Loader.reset();
    Race_World.reset();
}

// ---------------------------------------------------------------------------
// Build

bool Race_Box2d::init()
{
    if (!Init_Screen_Layer(*this, Win_Size, Scale_X, Scale_Y)) return false;
    First_Press = true;
    Race_State = State::Racing;
    Headway_X = Finish_X;

    Race_World = std::make_shared<b2World>(b2Vec2(0, -30));
    Race_World->SetContinuousPhysics(true);
    Race_World->SetAllowSleeping(true);

    Get_Data();
    setupScroller();

    Level_Loader = std::make_unique<levelkit::LevelLoader>(Level_File, Level_Document());
    Level_Loader->addObjectsToWorld(Race_World, this);
    Level_Loader->createPhysicBoundaries(Race_World);

    return Create_Car();
}

void Race_Box2d::Get_Data() { Car.Get_Data(*this, Win_Size); }

void Race_Box2d::setupScroller()
{
    auto background = Sprite::create(tables::Race_Background_Picture);
    background->setPosition(512, 384);
    const float scale = float(tables::Race_Background_Scale);
    background->setScale(Scale_X * scale, Scale_Y * scale);
    addChild(background.get(), 0);
    Race_Bg = background.get();

    auto finish = Sprite::create(tables::Race_Finish_Line.picture);
    finish->setPosition(Finish_X, float(tables::Race_Finish_Line.at.y));
    finish->setScale(Scale_X, Scale_Y);
    addChild(finish.get(), 0);
    Finish_Line = finish.get();
}

bool Race_Box2d::Create_Car()
{
    Car.Build(*this, Race_World, Win_Size, Which_Car);
    Create_Head_Up();
    Create_Popup();
    scheduleUpdate();
    schedule(
        "Update2", [this](float dt) { Update2(dt); }, 0);
    // A finger resting on a pedal while the tablet sleeps must not drive the
    // car when the game comes back.
    m_paused = NotificationCenter::instance().addObserver(Game_Paused_Notification,
                                                          [this](Ref*) { Release_Pedals(false); });
    return true;
}

void Race_Box2d::Create_Head_Up()
{
    struct Button {
        MenuItemImage** item;
        Menu** menu;
        const char* normal;
        const char* pressed;
        void (Race_Box2d::*action)(MenuItem*);
        bool touchDown;
    };
    const Button buttons[] = {
        {&Accelerate_Item, &Accelerate_Menu, tables::Race_Accelerator.picture,
         tables::Race_Accelerator.pressed, &Race_Box2d::Accelerate_method, true},
        {&Reverse_Item, &Reverse_Menu, tables::Race_Reverse.picture, tables::Race_Reverse.pressed,
         &Race_Box2d::Reverse_method, true},
        {&Brake_Item, &Brake_Menu, tables::Race_Brake.picture, tables::Race_Brake.pressed,
         &Race_Box2d::break_method, true},
        {&Race_Home_Item, &Home_Menu, tables::Race_Home.picture, tables::Race_Home.picture, &Race_Box2d::Home,
         false},
        {&Race_Replay_Item, &Replay_Menu, tables::Race_Replay.picture, tables::Race_Replay.picture,
         &Race_Box2d::Replay, false},
        {&Race_Sound_Item, &Sound_Menu, soundPicture(), soundPicture(), &Race_Box2d::Sound, false},
    };
    for (const Button& b : buttons)
        Add_Button(b.normal, b.pressed, b.action, b.touchDown, kHeadUpGone, kHeadUpZ, b.item, b.menu);
    // The pedals and the column stand where Update2 keeps them from the first frame.
    Update2(0);
}

void Race_Box2d::Create_Popup()
{
    auto bg = Sprite::create(tables::Race_Popup_Background.picture);
    bg->setScale(Scale_X + float(tables::Race_Popup_Background_Widening), Scale_Y);
    auto glow = Sprite::create(tables::Race_Popup_Glow.picture);
    glow->setScale(Scale_X, Scale_Y);
    auto title = Sprite::create(tables::Race_Popup_Title.picture);
    title->setScale(Scale_X, Scale_Y);
    for (Sprite* sprite : {bg.get(), glow.get(), title.get()})
        sprite->setPosition(kPopupSpritesPark);
    addChild(bg.get(), kPopupZ);
    addChild(glow.get(), kPopupZ);
    addChild(title.get(), kPopupTopZ);
    auto glowing = Animation::create({tables::Race_Popup_Glow.picture, "POPUP_2.png"}, 0.3f);
    glow->runAction(RepeatForever::create(Animate::create(glowing.get()).get()).get());
    Popup_Bg = bg.get();
    Popup_Glow = glow.get();
    Popup_Title = title.get();

    Add_Button(tables::Race_Popup_Home.picture, tables::Race_Popup_Home.picture, &Race_Box2d::Home, false,
               kPopupHomePark, kPopupTopZ, &Popup_Home_Item, &Popup_Home_Menu);
    Add_Button(tables::Race_Popup_Replay.picture, tables::Race_Popup_Replay.picture, &Race_Box2d::Replay,
               false, kPopupReplayPark, kPopupTopZ, &Popup_Replay_Item, &Popup_Replay_Menu);
}

void Race_Box2d::Add_Button(const char* normal, const char* pressed, void (Race_Box2d::*action)(MenuItem*),
                            bool touchDown, Vec2 at, int z, MenuItemImage** item, Menu** menu)
{
    auto made = MenuItemImage::create(normal, pressed, [this, action](MenuItem* sender) {
        RefPtr<Race_Box2d> self(this);
        (this->*action)(sender);
    });
    made->setScale(Scale_X, Scale_Y);
    // Each item alone in its menu: the menu is what gets placed.
    RefPtr<Menu> holder =
        touchDown ? RefPtr<Menu>(MenuTouchDown::create(made.get(), nullptr)) : Menu::create(made.get());
    holder->setPosition(at);
    addChild(holder.get(), z);
    *item = made.get();
    *menu = holder.get();
}

// ---------------------------------------------------------------------------
// Driving

// Read from the body: the sprite's own position is only brought up to date
// when it is drawn.
float Race_Box2d::Car_X() const { return Car.Car_Body ? Car.Car_Body->GetPosition().x * Race_Car::PTM : 0; }

float Race_Box2d::Car_Angle() const { return Car.Car_Body ? Car.Car_Body->GetAngle() * 180 / kPi : 0; }

void Race_Box2d::update(float dt)
{
    if (!Race_World) return;
    // A frame that comes late (after a stall) advances the world by a bounded
    // time in small steps, so the car never tunnels through the ground.
    const float time = std::clamp(dt, 0.0f, Longest_Frame);
    const int steps = std::max(1, int(std::ceil(time / kWorldStep - 1e-3f)));
    for (int i = 0; i < steps; ++i)
        Race_World->Step(time / float(steps), Velocity_Iterations, Position_Iterations);

    for (b2Body* body = Race_World->GetBodyList(); body != nullptr; body = body->GetNext()) {
        auto* sprite = reinterpret_cast<Sprite*>(body->GetUserData().pointer);
        if (sprite == nullptr) continue;
        const b2Vec2 at = body->GetPosition();
        sprite->setPosition(at.x * Race_Car::PTM, at.y * Race_Car::PTM);
        sprite->setRotation(-body->GetAngle() * 180 / kPi);
    }

    setPosition(Win_Size.width / 2 - Car_X(), 0);
}

void Race_Box2d::Update2(float dt)
{
    const float cx = Car_X();
    if (cx < 34400 * Scale_X) {
        const float pedalY = float(tables::Race_Pedal_Y) * Scale_Y + float(tables::Race_Pedal_Lift.y);
        Accelerate_Menu->setPosition(cx + float(tables::Race_Accelerator.x) * Scale_X, pedalY);
        Reverse_Menu->setPosition(cx + float(tables::Race_Reverse.x) * Scale_X, pedalY);
        Brake_Menu->setPosition(cx + float(tables::Race_Brake.x) * Scale_X, pedalY);
        Race_Bg->setPosition(cx, Win_Size.height / 2);
        Home_Menu->setPosition(besideCar(cx, tables::Race_Home.at, Scale_X, Scale_Y));
        Replay_Menu->setPosition(besideCar(cx, tables::Race_Replay.at, Scale_X, Scale_Y));
        Sound_Menu->setPosition(besideCar(cx, tables::Race_Sound.at, Scale_X, Scale_Y));
    }
    if (Race_State != State::Racing) return;

    if (cx > Finish_X * Scale_X) {
        Stop_Driving();
        Hide_Head_Up();
        Race_State = State::Finished_Waiting;
        RefPtr<Race_Box2d> self(this);
        runAction(Sequence::create(
                      {DelayTime::create(2).get(), CallFunc::create([this] { Game_Complete(); }).get()})
                      .get());
    }

    Check_Car_Down(dt);
}

bool Race_Box2d::Check_Car_Down(float dt)
{
    const float r = Car_Angle();
    if (r > 200 || (r > -200 && r < -170)) {
        Car_Down("the car rolled over");
        return true;
    }
    // Between the two windows a car can come to rest on its roof: it is down
    // once it has lain there a moment.
    const float wrapped = std::remainder(r, 360.0f);
    Upside_Down_Time = std::abs(wrapped) > kUpsideDownAngle ? Upside_Down_Time + dt : 0;
    if (Upside_Down_Time >= kUpsideDownSeconds) {
        Car_Down("the car lies on its roof");
        return true;
    }
    if (!Car.Car_Body) return false;
    // Out of the bottom of the view: there is no ground to come back to.
    if (Car.Car_Body->GetPosition().y * Race_Car::PTM < -Win_Size.height / 4) {
        Car_Down("the car fell below the track");
        return true;
    }
    // Stood on its end (against the buffer, a hill, anything): neither pedal
    // brings it back onto its wheels.
    const bool slow = Car.Car_Body->GetLinearVelocity().Length() < Barely_Moving;
    Tilted_Time = std::abs(wrapped) > Tilted_Angle && slow ? Tilted_Time + dt : 0;
    if (Tilted_Time >= Tilted_Seconds) {
        Car_Down("the car stands on its end");
        return true;
    }
    // Headway is measured from where the car is after it went back, so a
    // car that reversed does not have to make up the way first; pressing
    // the accelerator anew does not start the count again.
    const float cx = Car_X();
    Headway_X = std::min(Headway_X, cx);
    if (cx > Headway_X + Race_Car::PTM) {
        Headway_X = cx;
        Stalled_Time = 0;
    } else if (Accelerator_Held) {
        Stalled_Time += dt;
    }
    if (Stalled_Time >= Stalled_Seconds) {
        Car_Down("the car is stuck");
        return true;
    }
    return false;
}

void Race_Box2d::Stop_Driving()
{
    stopAllActions();
    unscheduleAllCallbacks();
    // A car frozen at the finish or down makes no engine noise; a finger
    // still on the pedal must not keep the loop going.
    Sounds::Stop_Looping_Effects();
    Accelerator_Held = false;
}

void Race_Box2d::Hide_Head_Up()
{
    for (Menu* menu : {Home_Menu, Replay_Menu, Accelerate_Menu, Reverse_Menu, Brake_Menu, Sound_Menu})
        menu->setPosition(kHeadUpGone);
}

void Race_Box2d::Show_Popup()
{
    const float cx = Car_X();
    Popup_Bg->setPosition(besideCar(cx, tables::Race_Popup_Background.at, Scale_X, Scale_Y));
    Popup_Glow->setPosition(besideCar(cx, tables::Race_Popup_Glow.at, Scale_X, Scale_Y));
    Popup_Title->setPosition(besideCar(cx, tables::Race_Popup_Title.at, Scale_X, Scale_Y));
    Popup_Home_Menu->setPosition(besideCar(cx, tables::Race_Popup_Home.at, Scale_X, Scale_Y));
    Popup_Replay_Menu->setPosition(besideCar(cx, tables::Race_Popup_Replay.at, Scale_X, Scale_Y));
}

void Race_Box2d::Car_Down(const char* why)
{
    logInfo("Car Down..!!!");
    logDebug("race: %s", why);
    demoClass::ShowFullScreenAd();
    Stop_Driving();
    Hide_Head_Up();
    Show_Popup();
    Popup_Title->setTextureFile(tables::Race_Popup_Failed_Picture);
    Race_State = State::Failed;
    TextureCache::instance().removeUnusedTextures();
}

void Race_Box2d::Game_Complete()
{
    Show_Popup();
    Race_State = State::Completed;
    AudioEngine::instance().playEffect("completed_sound.mp3");
}

// ---------------------------------------------------------------------------
// Controls

void Race_Box2d::Press_Pedal(MenuItemImage* pedal, float speed, float maxTorque, bool startsTheEngine)
{
    // The engine starts with the first press after every lifted finger.
    if (startsTheEngine && First_Press) {
        Sounds::Play_Sound(13);
        Sounds::Play_Sound(14);
        First_Press = false;
    }
    Car.Set_Motors(speed, maxTorque);
    pedal->setScale((Scale_X + Scale_Y) / 2 * 0.9f);
}

void Race_Box2d::Accelerate_method(MenuItem*)
{
    Press_Pedal(Accelerate_Item, -kFullThrottle, kDriveTorque, true);
    Accelerator_Held = Race_State == State::Racing;
}

void Race_Box2d::Reverse_method(MenuItem*)
{
    Press_Pedal(Reverse_Item, kFullThrottle, kDriveTorque, true);
    Accelerator_Held = false;
}

void Race_Box2d::break_method(MenuItem*)
{
    Press_Pedal(Brake_Item, 0, kBrakeTorque, false);
    Accelerator_Held = false;
}

void Race_Box2d::Release_Pedals(bool stopEverySound)
{
    Car.Set_Motors(0, kReleasedTorque);
    Accelerator_Held = false;
    for (MenuItemImage* pedal : {Accelerate_Item, Reverse_Item, Brake_Item})
        if (pedal != nullptr) pedal->setScale((Scale_X + Scale_Y) / 2);
    // While racing a lifted finger silences the car; once the race is over
    // the completed sound plays to its end.
    if (stopEverySound)
        Sounds::Stop_All_Effects();
    else
        Sounds::Stop_Looping_Effects();
    First_Press = true;
}

void Race_Box2d::touchesEnded(const std::vector<Touch*>&) { Release_Pedals(Race_State == State::Racing); }

void Race_Box2d::touchesCancelled(const std::vector<Touch*>&) { Release_Pedals(Race_State == State::Racing); }

void Race_Box2d::onExit()
{
    Release_Pedals(false);
    Layer::onExit();
}

void Race_Box2d::Sound(MenuItem*)
{
    Sounds::Toggle_Sound_Switch();
    Race_Sound_Item->setNormalImage(Sprite::create(soundPicture()).get());
    Race_Sound_Item->setSelectedImage(Sprite::create(soundPicture()).get());
}

void Race_Box2d::Leave_Level()
{
    // Nothing may step the level while it goes, nor during the page turn.
    Stop_Driving();
    Level_Loader.reset();
}

void Race_Box2d::Home(MenuItem*)
{
    if (!Level_Loader) return; // already on the way out
    Leave_Level();
    Tyre1_Race_Tag = 0;
    Tyre2_Race_Tag = 0;
    Screen_Flow::Go(Screen_Name::Race, Screen_Name::Main);
}

void Race_Box2d::Replay(MenuItem*)
{
    if (!Level_Loader) return;
    Leave_Level();
    Screen_Flow::Go(Screen_Name::Race, Screen_Name::Race);
}

void Race_Box2d::backKeyPressed()
{
    Stop_Driving();
    Screen_Flow::Go(Screen_Name::Race, Screen_Name::Selection);
}
