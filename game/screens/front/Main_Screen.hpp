#pragma once
// The start screen: a garage front with its roller shutter down. Touching the
// shutter rolls it up (3 s) and, 2.5 s after the touch, the play and sound
// buttons come alive; until then only the shutter reacts. Play leads to the car
// selection. Every home action of the later screens comes back here, always to
// a closed shutter and a blinking "touch to open" label.
//
// Layout: the Start_ rows of tables/FrontScreens.hpp, design points through
// Scale_X / Scale_Y, all z 0, built in the table's order.
// Idle: the car breathes (Y scale +-0.01 over 1 s each way), the lamps swing
// between -20 and 20 degrees over 3 s each way, the label blinks (0.5 s a frame).
#include "tables/FrontScreens.hpp"

#include "engine/scene/Layer.hpp"
#include "engine/scene/Scene.hpp"

namespace engine
{
class Sprite;
}

class Main_Screen : public engine::Layer
{
  public:
    static engine::RefPtr<engine::Scene> scene();
    // The pictures init() asks for in the game state as it stands (the flow
    // preloads them while the screen before this one animates).
    static std::vector<std::string> Pictures();
    // What the screen shows after its build: the label's second frame and
    // both sides of the sound switch.
    static std::vector<std::string> Later_Pictures();
    static engine::RefPtr<Main_Screen> create();
    bool init() override;
    const char* typeName() const override { return "Main_Screen"; }

    // Scheduled once, 2.5 s after the shutter touch: the buttons come alive.
    void shutterChange();

    // [Engine hooks] one touch of the set is used; only began acts.
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void backKeyPressed() override;

    // Touch began at a design point (the hook converts and calls this).
    void Touch_Began(engine::Vec2 p);

    static constexpr float Shutter_Rise = 650;        // design units, over Shutter_Roll_Time
    static constexpr float Shutter_Roll_Time = 3.0f;  // seconds
    static constexpr float Shutter_Open_Delay = 2.5f; // seconds until the buttons react
    static constexpr engine::Vec2 Label_Gone{465464.0f, 65465464.0f};
    static constexpr const char* Sound_On_Picture = tables::Start_Sound.picture;
    static constexpr const char* Sound_Off_Picture = tables::Start_Sound_Off_Picture;
    static constexpr const char* Touch_To_Open_Blink_Picture = "touchtoopen2.png";

    // [Members] plain pointers into the layer's children.
    engine::Size Win_Size;
    float Scale_X = 1, Scale_Y = 1;
    engine::Vec2 Touch_Location;
    bool Shutter_Closed = true;

    engine::Sprite* Main_Bg = nullptr;
    engine::Sprite* Main_Car = nullptr;
    engine::Sprite* Shower = nullptr;
    engine::Sprite* Lamp_Right = nullptr;
    engine::Sprite* Lamp_Left = nullptr;
    engine::Sprite* Upper_Wall = nullptr;
    engine::Sprite* Play_Button = nullptr;
    engine::Sprite* Sound_Button = nullptr;
    engine::Sprite* Shutter = nullptr;
    engine::Sprite* Touch_To_Open = nullptr;

    Main_Screen() = default; // use create() or scene()

  private:
    engine::Vec2 Design(float x, float y) const { return {x * Scale_X, y * Scale_Y}; }
    engine::Sprite* Add_Sprite(const char* picture, float x, float y);
    void Start_Idle_Animations();
    engine::Vec2 Touch_Point(const std::vector<engine::Touch*>& touches) const;
};
