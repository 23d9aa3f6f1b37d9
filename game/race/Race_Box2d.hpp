#pragma once
// The race: the decorated car drives along a side-scrolling Box2D track from
// the left end to the finish line (Finish_X points). Start reading here:
// this class builds the world, the track (levelkit), the car (Race_Car), the
// head-up pedals and buttons and the hidden result pop-up, steps the world
// every frame with the camera on the car, and ends the race at the finish
// (completed pop-up) or when the car is down (failed pop-up).
//
// [SECTION] where the work is done
//   Build          Race_Box2d.cpp   init order, background, head-up, pop-up
//   Driving        Race_Box2d.cpp   the step, the camera, Update2, pedals, exits
//   Car            Race_Car         skins, bodies, joints, smoke
//   Track          levelkit/        the level document's objects and edges
//
// Units: metres in the world, 32 points per metre; points are the race
// layer's, which scrolls (x grows along the track).
#include "game/race/Race_Car.hpp"
#include "tables/RaceScreen.hpp"

#include "engine/base/NotificationCenter.hpp"
#include "engine/math/Math.hpp"
#include "engine/scene/Layer.hpp"

#include <memory>
#include <vector>

class b2World;

namespace engine
{
class Scene;
class Sprite;
class Menu;
class MenuItem;
class MenuItemImage;
class Touch;
} // namespace engine

namespace levelkit
{
class LevelLoader;
struct LevelDocument;
} // namespace levelkit

class Race_Box2d : public engine::Layer
{
  public:
    enum class State { Racing, Finished_Waiting, Completed, Failed };

    static engine::RefPtr<engine::Scene> scene();

    // The pictures init() asks for in the game state as it stands (the flow

    // preloads them while the screen before this one animates).

    static std::vector<std::string> Pictures();
    // The level document, read once a run and shared by every race (null
    // when it cannot be read: logged at the first reading).
    static std::shared_ptr<const levelkit::LevelDocument> Level_Document();
    // Starts reading the level document on a worker (the flow's preparation
    // of the race, while the accessories screen's car drives in).
    static void Read_Level_Ahead();
    static engine::RefPtr<Race_Box2d> create();
    Race_Box2d(); // use create() or scene()
    ~Race_Box2d() override;
    bool init() override;
    const char* typeName() const override { return "Race_Box2d"; }

    static constexpr const char* Level_File = "Brashwheel_Level.plhs";
    static constexpr float Finish_X = float(tables::Race_Finish_Line.at.x);
    // Velocity and position iterations of a world step.
    static constexpr int Velocity_Iterations = 12;
    static constexpr int Position_Iterations = 3;
    // The longest time one frame advances the world, in steps of at most 1/60 s.
    static constexpr float Longest_Frame = 1.0f / 15;

    // [Build]
    void setupScroller();
    void Get_Data();
    bool Create_Car(); // the car builder: walls, car, smoke, head-up, pop-up, schedule

    // [Driving]
    void update(float dt) override; // the per-frame step
    void Update2(float dt);
    void Accelerate_method(engine::MenuItem* sender);
    void Reverse_method(engine::MenuItem* sender);
    void break_method(engine::MenuItem* sender);
    void Game_Complete();
    void Sound(engine::MenuItem* sender);
    void Home(engine::MenuItem* sender);
    void Replay(engine::MenuItem* sender);

    // [Engine hooks] touch began and moved do nothing; every lifted (or
    // cancelled) finger releases the pedals.
    void touchesBegan(const std::vector<engine::Touch*>&) override {}
    void touchesMoved(const std::vector<engine::Touch*>&) override {}
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void backKeyPressed() override;
    void onExit() override;

    // The x of the car body in the race layer.
    float Car_X() const;
    // The body's angle in degrees, counter-clockwise, not wrapped.
    float Car_Angle() const;

    // ---------------------------------------------------------------------
    // [Members]
    engine::Size Win_Size;
    float Scale_X = 1, Scale_Y = 1;
    std::shared_ptr<b2World> Race_World;
    std::unique_ptr<levelkit::LevelLoader> Level_Loader;
    engine::Sprite* Race_Bg = nullptr;
    engine::Sprite* Finish_Line = nullptr;
    bool First_Press = true;
    State Race_State = State::Racing;
    Race_Car Car;

    engine::MenuItemImage* Accelerate_Item = nullptr;
    engine::MenuItemImage* Reverse_Item = nullptr;
    engine::MenuItemImage* Brake_Item = nullptr;
    engine::MenuItemImage* Race_Home_Item = nullptr;
    engine::MenuItemImage* Race_Replay_Item = nullptr;
    engine::MenuItemImage* Race_Sound_Item = nullptr;
    // The menu each item sits alone in (what gets positioned).
    engine::Menu* Accelerate_Menu = nullptr;
    engine::Menu* Reverse_Menu = nullptr;
    engine::Menu* Brake_Menu = nullptr;
    engine::Menu* Home_Menu = nullptr;
    engine::Menu* Replay_Menu = nullptr;
    engine::Menu* Sound_Menu = nullptr;

    engine::Sprite* Popup_Bg = nullptr;
    engine::Sprite* Popup_Glow = nullptr;
    engine::Sprite* Popup_Title = nullptr;
    engine::MenuItemImage* Popup_Home_Item = nullptr;
    engine::MenuItemImage* Popup_Replay_Item = nullptr;
    engine::Menu* Popup_Home_Menu = nullptr;
    engine::Menu* Popup_Replay_Menu = nullptr;

    // How long the car has lain on its roof (seconds).
    float Upside_Down_Time = 0;
    // How long the car has stood steeply tilted while barely moving (seconds).
    float Tilted_Time = 0;
    // The accelerator is held (pressed and no finger lifted since).
    bool Accelerator_Held = false;
    // Where the car was when it last made a metre of headway, and how long
    // the accelerator has been held since without it (seconds).
    float Headway_X = 0;
    float Stalled_Time = 0;

    // A car tilted past this (degrees either way) and slower than
    // Barely_Moving for Tilted_Seconds is down: it stands on its end or
    // leans on something and the pedals cannot right it.
    static constexpr float Tilted_Angle = 60;
    static constexpr float Barely_Moving = 2; // m/s
    static constexpr float Tilted_Seconds = 3;
    // The accelerator held this long without a metre of headway: stuck.
    static constexpr float Stalled_Seconds = 6;

  private:
    void Create_Head_Up();
    void Create_Popup();
    void Add_Button(const char* normal, const char* pressed, void (Race_Box2d::*action)(engine::MenuItem*),
                    bool touchDown, engine::Vec2 at, int z, engine::MenuItemImage** item,
                    engine::Menu** menu);
    void Press_Pedal(engine::MenuItemImage* pedal, float speed, float maxTorque, bool startsTheEngine);
    void Release_Pedals(bool stopEverySound);
    void Stop_Driving();
    void Hide_Head_Up();
    void Show_Popup();
    void Car_Down(const char* why);
    // The rules for a car that cannot go on, after the finish test; true when it is down.
    bool Check_Car_Down(float dt);
    void Leave_Level();

    engine::NotificationCenter::Subscription m_paused;
};
