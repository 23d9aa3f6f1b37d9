#pragma once
// The accessories screen: the car of the car selection drives in, and the
// child decorates it from a panel of five categories (tyres, back light,
// window glass, spray paint, animated add-ons), then presses GO for the race.
// Start reading here: this class builds the screen, keeps the panel's state
// (closed, or one category open on a page) and hands every touch, in a fixed
// order, to the categories.
//
// [SECTION] where the work is done
//   Frame, dispatch  Car_Accessories.cpp  build order, panel, touch order, GO,
//                                         back key, top menu, snapshot, hand-off
//   Car model        Acce_Car             the parts, the drive-in
//   Panel pages      Acce_Category        thumbnails, paging, hints
//   Tyres            Acce_Tyres           drag a tyre onto a wheel
//   Light, glass     Acce_Tints           tap a colour
//   Paint            Acce_Paint           spray a colour onto the body
//   Add-ons          Acce_Objects         drag an add-on onto the body
//
// The layer stands one window width to the left: its design points form a
// strip 2048 wide of which x 1024..2048 is on screen. Sprites the screen shows
// again are parked far outside the window, never hidden by visibility (the
// dragged copies excepted, as they are drawn).
#include "game/screens/accessories/Acce_Car.hpp"
#include "game/screens/accessories/Acce_Objects.hpp"
#include "game/screens/accessories/Acce_Paint.hpp"
#include "game/screens/accessories/Acce_Tints.hpp"
#include "game/screens/accessories/Acce_Tyres.hpp"
#include "game/ui/Carrying_Finger.hpp"
#include "game/ui/Screen_Stage.hpp"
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

class Car_Accessories : public engine::Layer, public Top_Menu_Parts
{
  public:
    // 0 before any category was opened; kept when the panel closes.
    enum class Category { None, Tyres, Back_Light, Window_Glass, Color, Objects };
    enum class Panel { Closed, Open };

    static engine::RefPtr<engine::Scene> scene();

    // The pictures init() asks for in the game state as it stands (the flow

    // preloads them while the screen before this one animates).

    static std::vector<std::string> Pictures();
    static engine::RefPtr<Car_Accessories> create();
    Car_Accessories(); // use create() or scene()
    bool init() override;
    const char* typeName() const override { return "Car_Accessories"; }

    // [Properties] nothing sets them; sounds and entrances go through the static
    // operations of Sounds and Entry_Action.
    virtual void Create_Default_Car();
    virtual Sounds* getSounds() const { return m_Sounds; }
    virtual void setSounds(Sounds* s) { m_Sounds = s; }
    virtual Entry_Action* getEntry_Action() const { return m_Entry_Action; }
    virtual void setEntry_Action(Entry_Action* e) { m_Entry_Action = e; }

    // [Engine hooks] each touch of the set in turn, in layer coordinates; what
    // a finger picks up follows that finger only (Fingers).
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    // A cancelled touch (a system gesture, the app sent away) ends as a lifted
    // finger does: the spray stops, a carried tyre or add-on is dropped.
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void backKeyPressed() override;

    // [Dispatchers] points in layer coordinates. The end judges the buttons
    // and colours where the touch began: Began_Location, which the engine
    // hook sets to the lifted finger's own start.
    void AV_Touch_Began(engine::Vec2 p);
    void AV_Touch_Moved(engine::Vec2 p);
    void AV_Touch_Ended(engine::Vec2 p);

    // [Panel]
    void AV_Create_All_Thumb_Panel();
    void AV_Hide_All_Panel();
    void Tyre_Hidden_Thumb_Position() { Tyres.Tyre_Hidden_Thumb_Position(); }
    void AV_Open_Category(Category category);
    void AV_Close_Panel();

    // [Top menu] the accessories copy of game/ui/Top_Menu
    void AV_Top_Menu_Create();
    void AV_Top_Menu_Open();
    void AV_Top_Menu_Close();
    void AV_Top_Menu_Touch(engine::MenuItem* item);

    // [Snapshot and hand-off]
    // "Image_Save.png" without alpha: the scene without the menu, GO, the
    // panel, thumbnails and page buttons. Whether it was written.
    bool Save_ScreenShot();
    // "My_Car.png": the decorated car for the race (game/snapshot/Car_Hand_Off).
    void Pass_Data();

    engine::Vec2 Design(float x, float y) const { return Stage.Design(x, y); }

    // ---------------------------------------------------------------------
    // [Members] plain non-owning pointers into the layer's children.
    engine::Size Win_Size;
    float Scale_X = 1, Scale_Y = 1;
    engine::Vec2 Began_Location, Moved_Location, Ended_Location;
    engine::Sprite* AV_Background = nullptr;
    Category AV_Current_Category = Category::None;
    Panel Panel_State = Panel::Closed;
    bool Can_Play_Drag_Sound = true;
    engine::Color3B AV_Last_Color; // the colour last picked or tapped
    Carrying_Finger Fingers;       // which finger carries what a touch picked

    engine::Sprite* AV_Chain = nullptr;
    engine::Sprite* AV_Thumbs_Panel = nullptr;
    engine::Sprite* AV_Panel_Close = nullptr;
    engine::Sprite* AV_Button_Tyres = nullptr;
    engine::Sprite* AV_Button_Back_Light = nullptr;
    engine::Sprite* AV_Button_Window_Glass = nullptr;
    engine::Sprite* AV_Button_Color = nullptr;
    engine::Sprite* AV_Button_Object_Static = nullptr;
    engine::Sprite* AV_Button_Object_Anim = nullptr;
    engine::Sprite* AV_Button_Go = nullptr;

    Screen_Stage Stage;
    Acce_Car Car;
    Acce_Tyres Tyres;
    Acce_Tints Back_Light{Acce_Tints::Kind::Back_Light};
    Acce_Tints Window_Glass{Acce_Tints::Kind::Window_Glass};
    Acce_Paint Paint;
    Acce_Objects Objects;

    // The part of a category (null for None).
    Acce_Category* Category_Of(Category category);

  private:
    void Buttons_To(bool raised);
    void Park_Panel();
    void Go_To_Race();
    // Whether the touch began just now picked a tyre, a colour or an add-on.
    bool Picked_Anything() const;
    engine::Vec2 Layer_Point(engine::Vec2 design) const { return convertToNodeSpace(design); }

    Sounds* m_Sounds = nullptr;
    Entry_Action* m_Entry_Action = nullptr;
    engine::Sprite* m_Hand_Off_Sprite = nullptr; // the last Pass_Data's half-size copy
};
