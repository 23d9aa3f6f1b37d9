#pragma once
// The care screen: the selected car in front of the wash bay, six activity
// buttons on a chain, a swinging NEXT sign and the top menu.
//
// [SECTION] index of the class
//   Frame           Car_CareView.cpp   build order, button panel, activity and
//                                      overlay state, the three touch dispatchers,
//                                      back key
//   Car model       CareCar.cpp        Create_Default_Car, dent bookkeeping
//   Washing         CareWashing.cpp    foam, brush, shower, rinse and scrub passes
//   Sparkles        CareSparkles.cpp   the ten twinkling stars
//   Top menu        game/ui/CareTopMenu.cpp
//   Screenshot      game/snapshot/CareScreenShot.cpp
//   Interior        CareInterior.cpp   vacuum overlay
//   Oil, fuel       CareOil.cpp, CareFuel.cpp   tank overlays, built lazily;
//                   CareTank.cpp       what the two overlays share
//   Tyre            CareTyre.cpp       foot pump
//   Dents           CareDent.cpp       dent remover and bolt
//
// Every sprite of every activity is made once in init() and lives as long as the
// screen. A tool that is not in use is parked far outside the window (both
// coordinates at least 45 000 window pixels); nothing is ever removed or hidden
// by visibility, so hit tests on parked tools never succeed.
//
// Touch dispatch: each handler takes one touch of the set, stores it in
// Began_Location / Moved_Location / Ended_Location (design points) and then runs
// its branches in a fixed order; the activity branches are the *_Touch_* helpers
// below, called only when their guard (written next to each) holds.
//
// Positions are design points computed through Scale_X / Scale_Y (1 with the
// fixed 1024 x 768 design resolution); "raw" numbers are window pixels.
#include "engine/math/Math.hpp"
#include "engine/scene/Layer.hpp"

#include <array>
#include <string>
#include <vector>

namespace engine
{
class Scene;
class Sprite;
class MenuItem;
class MenuItemImage;
class ParticleSystem;
class Touch;
} // namespace engine

class Sounds;
class Entry_Action;
class MenuPanel;

class Car_CareView : public engine::Layer
{
  public:
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<Car_CareView> create();
    bool init() override;
    const char* typeName() const override { return "Car_CareView"; }

    // [Properties] nothing sets them; sounds and entrances go through the static
    // operations of Sounds and Entry_Action.
    virtual void Create_Default_Car();
    virtual Sounds* getSounds() const { return m_Sounds; }
    virtual void setSounds(Sounds* s) { m_Sounds = s; }
    virtual Entry_Action* getEntry_Action() const { return m_Entry_Action; }
    virtual void setEntry_Action(Entry_Action* e) { m_Entry_Action = e; }

    // [Engine hooks] one touch of the set is used.
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void backKeyPressed() override;

    // [Dispatchers] in design points; the engine hooks call these, tests may too.
    void CV_Touch_Began(engine::Vec2 p);
    void CV_Touch_Moved(engine::Vec2 p);
    void CV_Touch_Ended(engine::Vec2 p);
    // A cancelled touch cleans up like an ending one (sounds stopped, shower put
    // back, grab flags cleared) but presses nothing.
    void CV_Touch_Cancelled(engine::Vec2 p);

    // [Frame] Car_CareView.cpp
    void CV_Create_All_Button_Panel();
    void CV_Press_Button(engine::Sprite* button); // sound 2 and the pulse

    // [Top menu] game/ui/CareTopMenu.cpp
    void CV_Top_Menu_Create();
    void CV_Top_Menu_Open();
    void CV_Top_Menu_Close();
    void CV_Top_Menu_Touch(engine::MenuItem* item);

    // [Screenshot] game/snapshot/CareScreenShot.cpp: "Image_Save.png" without
    // alpha in the writable directory, menu sprites and NEXT hidden for the capture.
    // Whether it was written (when not, an older file may still be there).
    bool Save_ScreenShot();

    // [Washing] CareWashing.cpp
    void Create_Washing_View();
    void Washing_Touch_Began(engine::Vec2 p); // steps 3-4 of touch began
    void Washing_Touch_Moved(engine::Vec2 p); // steps 3-5 of touch moved
    void Reset_Shower();                      // part of touch end
    void Shower_Follow(engine::Vec2 p);
    void Rinse_Pass();
    void Scrub_Pass();
    void Park_Other_Tools(); // pump, handle area, dent remover, bolt, brush
    void Clear_Foam();       // all 100 bubbles to opacity 0

    // [Sparkles] CareSparkles.cpp
    void Washing_Star_Particle();
    void InnerView_Star_Animation();
    void Stop_And_Park_Stars();
    void Star_Twinkle(engine::Sprite* star);
    // Uniformly random design point of the window: x from the low 10 bits of one
    // random number, y from another modulo 768 (also used by the tank sparkles).
    engine::Vec2 Random_Window_Point();

    // [Car model] CareCar.cpp
    // A dent is off the car when its y is above 1000 window pixels.
    bool Is_Dent_Removed(int entry) const; // entry 1..7
    bool All_Dents_Removed() const;

    // [Interior] CareInterior.cpp
    void Create_Inner_CleanView();
    void Open_Inner_CleanView();
    void Close_Inner_CleanView();
    void Interior_Touch_Began(engine::Vec2 p); // Current_Activity 3
    void Interior_Touch_Moved(engine::Vec2 p); // Current_Activity 3

    // [Oil] CareOil.cpp
    void CV_Create_OilChange_View();
    void CV_Open_OilChange_View();
    void CV_Close_OilChange_View();
    void CV_Oil_Cirle_Animation();
    void Oil_Touch_Ended(engine::Vec2 p); // Current_Activity 5, Oil_View_State 2

    // [Fuel] CareFuel.cpp
    void CV_Create_FualChange_View();
    void CV_Open_FualChange_View();
    void CV_Close_FualChange_View();
    void CV_Fual_Cirle_Animation();
    void Fuel_Touch_Ended(engine::Vec2 p); // Current_Activity 6, Fuel_View_State 2

    // [Tyre] CareTyre.cpp
    void Create_AirPump_View();
    void Fill_Air_In_Tyre();
    void Tyre_Touch_Moved(engine::Vec2 p); // Current_Activity 4
    void Tyre_Touch_Ended(engine::Vec2 p); // Current_Activity 4, after the buttons

    // [Dents] CareDent.cpp
    void Create_DentRemover_View();
    void Dent_Touch_Began(engine::Vec2 p); // Current_Activity 2, Bolt_State 2
    void Dent_Touch_Moved(engine::Vec2 p); // Current_Activity 2, Bolt_State 1

    // [Helpers] shared by every part of the screen.
    // Design point (x, y) placed through the scale factors.
    engine::Vec2 Design(float x, float y) const { return {x * Scale_X, y * Scale_Y}; }
    float Avg_Scale() const { return (Scale_X + Scale_Y) / 2; }
    static bool Hit(const engine::Node* node, engine::Vec2 p);
    static bool Overlap(const engine::Node* a, const engine::Node* b);
    // Moves a node to a parking point (window pixels) far outside the window.
    static void Park(engine::Node* node, engine::Vec2 where = Park_Point);
    static constexpr engine::Vec2 Park_Point{50000.0f, 50000.0f};
    static constexpr engine::Vec2 Star_Park_Point{456456.0f, 456456.0f};
    static constexpr engine::Vec2 Star_Leave_Point{64787.0f, 87567.0f};
    static constexpr engine::Vec2 Dust_Park_Point{456545.0f, 456456.0f};
    static constexpr engine::Vec2 Dent_Park_Point{4564564.0f, 564654.0f};
    static constexpr engine::Vec2 Dent_Wait_Point{125454.0f, 45645456.0f};
    static constexpr engine::Vec2 Label_Park_Point{654564.0f, 4654654.0f};

    // ---------------------------------------------------------------------
    // [Members] plain non-owning pointers into the layer's children.

    // Screen
    engine::Size Win_Size;
    float Scale_X = 1, Scale_Y = 1;
    engine::Vec2 Began_Location, Moved_Location, Ended_Location;
    engine::Sprite* CV_Background = nullptr;
    bool Can_Play_Drag_Sound = true;
    int Panel_State = 1;                         // 1 panel live, 2 an interior/oil/fuel overlay is open
    int Current_Activity = 0;                    // 0 none, 1 wash, 2 dent, 3 interior, 4 tyre, 5 oil, 6 fuel
    int Oil_View_State = 1, Fuel_View_State = 1; // 1 not built, 2 built
    int Oil_Fill_State = 1, Fuel_Fill_State = 1; // 1 empty, 2 filled
    int Inside_Clean_State = 1;                  // 1 dust left, 2 clean
    int Pipe_Drag_State = 1;                     // 1 follows, 2 stopped at the top limit
    int Dust_Cleaned_Count = 0;                  // 0..7
    int Air_Fill_State = 1;                      // 1 flat, 2 half, 3 full
    int Bolt_State = 1;                          // 1 follows the finger, 2 sits on a dent
    int Is_Shower_From_Button = 0, Is_Brush_Touched = 0, Is_Shower_Touched = 0;

    // Button panel
    engine::Sprite* Chain_Sprite = nullptr;
    engine::Sprite* Wash_Button = nullptr;
    engine::Sprite* Dent_Button = nullptr;
    engine::Sprite* Inside_Clean_Button = nullptr;
    engine::Sprite* Air_Pump_Button = nullptr;
    engine::Sprite* Oil_Button = nullptr;
    engine::Sprite* Fuel_Button = nullptr;
    engine::Sprite* Next_Button = nullptr;

    // Top menu
    engine::Sprite* Top_Panel = nullptr;
    engine::MenuItemImage* Top_Toggle_Item = nullptr;    // tag 5000
    engine::MenuItemImage* Home_Item = nullptr;          // tag 5001
    engine::MenuItemImage* Car_Selection_Item = nullptr; // tag 5002
    engine::MenuItemImage* Share_Item = nullptr;         // tag 5003
    engine::MenuItemImage* Sound_Item = nullptr;         // tag 5004
    MenuPanel* Top_Menu = nullptr;
    int Top_Menu_State = 1; // 1 closed, 2 open

    // Car model
    engine::Sprite* Air_Pump_Car = nullptr; // body
    engine::Sprite* Dirt_Mask = nullptr;
    engine::Sprite* Front_Tyre = nullptr;          // right-hand
    engine::Sprite* Back_Tyre = nullptr;           // left-hand
    std::array<engine::Sprite*, 8> Dent_Sprites{}; // entries 1..7; [0] unused
    int Tyre_Style = 1;                            // 1 front tyre flat, 2 back tyre flat

    // Washing
    std::array<engine::Sprite*, 100> Shampoo_Bubbles{};
    engine::Sprite* Washing_Brush = nullptr;
    engine::Sprite* Shower_Touch_Area = nullptr;
    engine::Sprite* Shower_Head = nullptr;
    engine::ParticleSystem* Shower_Particle = nullptr;
    engine::Sprite* Shower_Button = nullptr;

    // Sparkles (created with the interior view)
    std::array<engine::Sprite*, 10> Star_Sprites{};

    // Interior
    engine::Sprite* Inside_View_BG = nullptr;
    std::array<engine::Sprite*, 7> Dust_Sprites{}; // dust 1..7 at [0..6]
    engine::Sprite* Cleaner_Head = nullptr;
    engine::Sprite* Cleaner_Tip = nullptr;
    engine::Sprite* Cleaner_Pipe = nullptr;
    engine::Sprite* Inside_Back_Button = nullptr;

    // Oil overlay: every sprite in creation order, named ones also below.
    std::vector<engine::Sprite*> Oil_View_Sprites;
    std::array<engine::Sprite*, 2> Oil_Gear_Shadows{};
    std::array<engine::Sprite*, 2> Oil_Gears{};
    engine::Sprite* Oil_Level = nullptr;
    engine::Sprite* Oil_Fill_Sprite = nullptr;
    engine::Sprite* Oil_Scale_Button = nullptr;
    engine::Sprite* Oil_Tap_Button = nullptr;
    engine::Sprite* Oil_Back_Button = nullptr;
    engine::Sprite* Oil_Tap_Label = nullptr;
    std::array<engine::Sprite*, 5> Oil_Star_Effects{};

    // Fuel overlay
    std::vector<engine::Sprite*> Fuel_View_Sprites;
    engine::Sprite* Fuel_Tap_Button = nullptr;
    engine::Sprite* Fuel_Level = nullptr;
    engine::Sprite* Fuel_Fill_Sprite = nullptr;
    std::array<engine::Sprite*, 2> Fuel_Gears{};
    engine::Sprite* Fuel_Needle = nullptr;
    engine::Sprite* Fuel_Back_Button = nullptr;
    engine::Sprite* Fuel_Tap_Label = nullptr;
    std::array<engine::Sprite*, 5> Fuel_Star_Effects{};

    // Tyre
    engine::Sprite* Air_Pump_Sprite = nullptr;
    engine::Sprite* Pump_Handle_Area = nullptr;

    // Dents
    engine::Sprite* Dent_Remover = nullptr;
    engine::Sprite* Dent_Bolt = nullptr;

    // ---- [activities] members added by the activity files go below ----
    // Oil and fuel (CareTank.cpp): picture names stem + n + ".png" for n = from..to
    // (counting down when from > to), and the tank sparkles' endless loop of the
    // 70 star frames at the speed of sparkle `index` (0..4).
    static std::vector<std::string> Frame_Names(const std::string& stem, int from, int to);
    static engine::RefPtr<engine::Action> Tank_Star_Loop(int index);
    void Oil_Gear_Spin();  // the two gears and shadows, +-360 degrees every 5 s, added to any spin
    void Fuel_Gear_Spin(); // the two decorations, -360 degrees every 5 s, added to any spin
    // Tyre (CareTyre.cpp): one stroke of the foot pump: its frames once, and a
    // fill step 0.65 s later, run on the layer.
    void Pump_Stroke();
    // ---- [end activities] ----

  private:
    void Press_Panel_Button(engine::Sprite* button);
    engine::Vec2 Touch_Point(const std::vector<engine::Touch*>& touches) const;

    Sounds* m_Sounds = nullptr;
    Entry_Action* m_Entry_Action = nullptr;
};
