#pragma once
// The care screen: the selected car in front of the wash bay, six activity
// buttons on a chain, a swinging NEXT sign and the top menu. Start reading
// here: this class builds the screen, keeps the panel's and overlays' state,
// and routes every touch, in a fixed order, to the activities.
//
// [SECTION] where the work is done
//   Frame, dispatch   Car_CareView.cpp    build order, button panel, touch
//                                         dispatchers, back key, snapshot
//   Top menu          Car_CareView.cpp    the care copy (game/ui/Top_Menu)
//   Car model         Care_Car            body, dirt, tyres, dents
//   Washing           Care_Washing        foam, brush, shower
//   Sparkles          Care_Sparkles       the ten celebration stars
//   Interior          Care_Interior       vacuum overlay
//   Oil, fuel         Care_Oil, Care_Fuel tank overlays (Care_Tank), built lazily
//   Tyre              Care_Tyre           foot pump
//   Dents             Care_Dents          dent remover and bolt
// Each activity object holds its own state, sprites and actions (under its
// own action tag: stopping one activity's actions never stops another's).
//
// Every sprite is made once (the tank overlays when first opened) and lives as
// long as the screen. A tool that is not in use is parked far outside the
// window; nothing is removed, so hit tests on parked tools never succeed.
//
// Positions are design points computed through Scale_X / Scale_Y (1 with the
// fixed 1024 x 768 design resolution); "raw" numbers are window pixels.
#include "game/screens/care/Care_Activity.hpp"
#include "game/screens/care/Care_Car.hpp"
#include "game/screens/care/Care_Dents.hpp"
#include "game/screens/care/Care_Fuel.hpp"
#include "game/screens/care/Care_Interior.hpp"
#include "game/screens/care/Care_Oil.hpp"
#include "game/screens/care/Care_Sparkles.hpp"
#include "game/screens/care/Care_Tyre.hpp"
#include "game/screens/care/Care_Washing.hpp"
#include "game/ui/Carrying_Finger.hpp"
#include "game/ui/Top_Menu.hpp"

#include "engine/math/Math.hpp"
#include "engine/scene/Layer.hpp"

#include <vector>

namespace engine
{
class Scene;
class Sprite;
class MenuItem;
class Touch;
} // namespace engine

class Sounds;
class Entry_Action;

class Car_CareView : public engine::Layer, public Top_Menu_Parts
{
  public:
    enum class Panel { Live, Overlay_Open };
    enum class Activity { None, Washing, Dent_Removal, Interior, Tyre_Inflation, Oil_Refill, Fuel_Refill };

    static engine::RefPtr<engine::Scene> scene();

    // The pictures init() asks for in the game state as it stands (the flow

    // preloads them while the screen before this one animates).

    static std::vector<std::string> Pictures();
    static engine::RefPtr<Car_CareView> create();
    Car_CareView(); // use create() or scene()
    bool init() override;
    const char* typeName() const override { return "Car_CareView"; }

    // [Properties] nothing sets them; sounds and entrances go through the static
    // operations of Sounds and Entry_Action.
    virtual void Create_Default_Car();
    virtual Sounds* getSounds() const { return m_Sounds; }
    virtual void setSounds(Sounds* s) { m_Sounds = s; }
    virtual Entry_Action* getEntry_Action() const { return m_Entry_Action; }
    virtual void setEntry_Action(Entry_Action* e) { m_Entry_Action = e; }

    // [Engine hooks] each touch of the set in turn; a tool a finger takes
    // (brush, shower, dent remover, vacuum pipe) follows that finger only
    // (Fingers).
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void backKeyPressed() override;

    // [Dispatchers] in design points; the engine hooks call these, tests may
    // too. The end judges the interior's back button where the touch began:
    // Began_Location, which the engine hook sets to the finger's own start.
    void CV_Touch_Began(engine::Vec2 p);
    void CV_Touch_Moved(engine::Vec2 p);
    void CV_Touch_Ended(engine::Vec2 p);
    // A cancelled touch cleans up like an ending one (drag sounds stopped,
    // shower put back, grabs cleared) but presses nothing.
    void CV_Touch_Cancelled(engine::Vec2 p);

    // [Frame]
    void CV_Create_All_Button_Panel();
    void CV_Press_Button(engine::Sprite* button); // sound 2 and the pulse

    // [Top menu] the care copy of game/ui/Top_Menu
    void CV_Top_Menu_Create();
    void CV_Top_Menu_Open();
    void CV_Top_Menu_Close();
    void CV_Top_Menu_Touch(engine::MenuItem* item);

    // [Snapshot] "Image_Save.png" without alpha in the writable directory,
    // the top menu and NEXT left out of the picture. Whether it was written.
    bool Save_ScreenShot();

    // [Activities] the screen-level operations; the work is in the objects.
    void Create_Washing_View() { Washing.Create(Stage, Car); }
    void Create_Inner_CleanView() { Interior.Create(Stage, Sparkles); }
    void Open_Inner_CleanView();
    void Close_Inner_CleanView();
    void CV_Create_OilChange_View() { Oil.CV_Create_OilChange_View(Stage); }
    void CV_Open_OilChange_View();
    void CV_Close_OilChange_View();
    void CV_Create_FualChange_View() { Fuel.CV_Create_FualChange_View(Stage); }
    void CV_Open_FualChange_View();
    void CV_Close_FualChange_View();
    void Create_AirPump_View() { Tyre.Create(Stage, Car); }
    void Fill_Air_In_Tyre() { Tyre.Fill_Air_In_Tyre(); }
    void Create_DentRemover_View() { Dents.Create(Stage, Car, Sparkles); }
    void Washing_Star_Particle() { Sparkles.Washing_Star_Particle(); }
    void InnerView_Star_Animation() { Sparkles.InnerView_Star_Animation(); }

    // [Helpers]
    engine::Vec2 Design(float x, float y) const { return Stage.Design(x, y); }
    float Avg_Scale() const { return Stage.Avg_Scale(); }

    // ---------------------------------------------------------------------
    // [Members] plain non-owning pointers into the layer's children.

    // Screen
    engine::Size Win_Size;
    float Scale_X = 1, Scale_Y = 1;
    engine::Vec2 Began_Location, Moved_Location, Ended_Location;
    engine::Sprite* CV_Background = nullptr;
    bool Can_Play_Drag_Sound = true;
    Panel Panel_State = Panel::Live;
    Activity Current_Activity = Activity::None;
    Carrying_Finger Fingers; // which finger holds the tool a touch took

    // Button panel
    engine::Sprite* Chain_Sprite = nullptr;
    engine::Sprite* Wash_Button = nullptr;
    engine::Sprite* Dent_Button = nullptr;
    engine::Sprite* Inside_Clean_Button = nullptr;
    engine::Sprite* Air_Pump_Button = nullptr;
    engine::Sprite* Oil_Button = nullptr;
    engine::Sprite* Fuel_Button = nullptr;
    engine::Sprite* Next_Button = nullptr;

    // What the activities work on, and the activities. The top menu's members
    // come from Top_Menu_Parts.
    Care_Stage Stage;
    Care_Car Car;
    Care_Sparkles Sparkles;
    Care_Washing Washing;
    Care_Dents Dents;
    Care_Interior Interior;
    Care_Tyre Tyre;
    Care_Oil Oil;
    Care_Fuel Fuel;

  private:
    void Press_Panel_Button(engine::Sprite* button);
    // Every tool of every activity but `keep` leaves (the shower always stays).
    void Park_Tools_Except(Activity keep);
    void Touch_Finished();
    // Whether the touch just begun took a tool; `onPipe`: it began on
    // the vacuum pipe with the interior open.
    bool Took_Tool(bool onPipe) const;
    // The touch's end or cancel, for the fingers the screen sees.
    void Finger_Lifted(const std::vector<engine::Touch*>& touches, bool cancelled);

    Sounds* m_Sounds = nullptr;
    Entry_Action* m_Entry_Action = nullptr;
};
