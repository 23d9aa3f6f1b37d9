// The care screen's frame.
//
// [SECTION] index
//   Build          init, the button panel
//   Panel          pressing an activity button
//   Overlays       opening and closing the interior, oil and fuel views
//   Dispatch       the three touch handlers, the back key
//   Top menu       the care copy: upper left, row growing rightwards, asleep
//                  while an overlay covers the screen
//   Snapshot       the share picture
#include "game/screens/care/Car_CareView.hpp"

#include "game/app/GameState.hpp"
#include "game/app/ScreenFactory.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/app/Sounds.hpp"
#include "game/snapshot/Screen_Capture.hpp"
#include "game/ui/Entry_Action.hpp"
#include "game/ui/MenuPanel.hpp"
#include "tables/CareScreen.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/input/Touch.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/ui/MenuItem.hpp"

#include <cassert>

using namespace engine;

RefPtr<Scene> Car_CareView::scene() { return Screen_Scene<Car_CareView>(); }

namespace
{
const Screen_Registration kRegistered(Screen_Name::Care, &Car_CareView::scene, &Car_CareView::Pictures);
} // namespace

RefPtr<Car_CareView> Car_CareView::create() { return Create_Screen_Layer<Car_CareView>(); }

Car_CareView::Car_CareView()
{
    Stage.layer = this;
    Stage.canPlayDragSound = &Can_Play_Drag_Sound;
}

bool Car_CareView::init()
{
    // Layer, touches, back key, window size and scale factors.
    if (!Init_Screen_Layer(*this, Win_Size, Scale_X, Scale_Y)) return false;
    Stage.win = Win_Size;
    Stage.scaleX = Scale_X;
    Stage.scaleY = Scale_Y;

    Top_Menu_State = Top_Menu_Mode::Closed;
    Panel_State = Panel::Live;
    Can_Play_Drag_Sound = true;

    // Shared with the accessories screen: its left half is the wash bay.
    auto background = Sprite::create("CARE_ACCE_VIEW_BG_LEVELED.png");
    background->setPosition(Win_Size.width, Win_Size.height / 2);
    background->setScale(Scale_X, Scale_Y);
    addChild(background.get(), 0);
    CV_Background = background.get();

    // Equal z values stack in this order.
    CV_Create_All_Button_Panel();
    CV_Top_Menu_Create();
    Create_Inner_CleanView();
    Create_Default_Car();
    Create_AirPump_View();
    Create_DentRemover_View();
    Create_Washing_View();
    // The decoration screen's pictures decode while NEXT swings in; a
    // frame later, so this build does not pay for queueing them.
    scheduleOnce(
        "Preload_Accessories",
        [](float) { Screen_Flow::Preload(Screen_Name::Care, Screen_Name::Accessories); }, 0);
    return true;
}

void Car_CareView::Create_Default_Car() { Car.Create(Stage); }

// ---------------------------------------------------------------------------
// Button panel

void Car_CareView::CV_Create_All_Button_Panel()
{
    Chain_Sprite = Stage.Add_Sprite(tables::Care_Chain_Picture, 10);
    Chain_Sprite->setPosition(Design(float(tables::Care_Chain.x), float(tables::Care_Chain.y)));

    const float y = float(tables::Care_Button_Y) * Scale_Y + float(tables::Care_Button_Lift.y);
    Sprite** members[tables::Care_Button_Count] = {&Wash_Button,     &Dent_Button, &Inside_Clean_Button,
                                                   &Air_Pump_Button, &Oil_Button,  &Fuel_Button};
    for (int i = 0; i < tables::Care_Button_Count; ++i) {
        const tables::Care_Button& button = tables::Care_Buttons[i];
        *members[i] = Stage.Add_Sprite(button.picture, 10);
        (*members[i])->setPosition(Vec2(float(button.x) * Scale_X, y));
        Entry_Action::EntryAction(*members[i], 1.0f, float(button.delay), 0);
    }

    // NEXT hangs from its top edge and swings for ever.
    Next_Button = Stage.Add_Sprite(tables::Care_Next_Picture, 10);
    Next_Button->setPosition(Design(float(tables::Care_Next.x), float(tables::Care_Next.y)));
    Next_Button->setAnchorPoint(Vec2(float(tables::Care_Next_Anchor.x), float(tables::Care_Next_Anchor.y)));
    Entry_Action::EntryAction(Next_Button, 1.0f, 0.3f, 3);
    Next_Button->runAction(
        RepeatForever::create(
            Sequence::create(RotateTo::create(1.0f, 8.0f), RotateTo::create(1.0f, -8.0f)).get())
            .get());
}

void Car_CareView::CV_Press_Button(Sprite* button)
{
    Sounds::Play_Sound(2);
    const float avg = Avg_Scale();
    button->runAction(Sequence::create(ScaleTo::create(0.1f, 0.8f * avg), ScaleTo::create(0.1f, avg)).get());
}

void Car_CareView::Park_Tools_Except(Activity keep)
{
    if (keep != Activity::Washing) Washing.Park_Tools();
    if (keep != Activity::Dent_Removal) Dents.Park_Tools();
    if (keep != Activity::Tyre_Inflation) Tyre.Park_Tools();
}

void Car_CareView::Press_Panel_Button(Sprite* button)
{
    if (button == Oil_Button && Oil.Oil_View_State == Tank_View::Not_Built) CV_Create_OilChange_View();
    if (button == Fuel_Button && Fuel.Fuel_View_State == Tank_View::Not_Built) CV_Create_FualChange_View();
    CV_Press_Button(button);

    if (button == Wash_Button) {
        Current_Activity = Activity::Washing;
        Park_Tools_Except(Activity::Washing);
        Washing.Start();
        Sparkles.Stop_And_Park_Stars();
        // The foam stays: washing goes on where it was left.
        return;
    }
    if (button == Dent_Button) {
        Current_Activity = Activity::Dent_Removal;
        Park_Tools_Except(Activity::Dent_Removal);
        if (!Dents.Start()) Current_Activity = Activity::None; // no dent left
    } else if (button == Inside_Clean_Button) {
        Current_Activity = Activity::Interior;
        Sparkles.Stop_And_Park_Stars();
        Open_Inner_CleanView();
        Park_Tools_Except(Activity::Interior);
    } else if (button == Air_Pump_Button) {
        Current_Activity = Activity::Tyre_Inflation;
        // The pump itself is placed by the tyre branch of the same touch end.
        Park_Tools_Except(Activity::Tyre_Inflation);
    } else if (button == Oil_Button) {
        Current_Activity = Activity::Oil_Refill;
        CV_Open_OilChange_View();
        Park_Tools_Except(Activity::Oil_Refill);
    } else if (button == Fuel_Button) {
        Current_Activity = Activity::Fuel_Refill;
        CV_Open_FualChange_View();
        Park_Tools_Except(Activity::Fuel_Refill);
    }
    // Leaving washing wipes the foam; a re-opened interior's celebration is
    // stopped at once: nothing to see.
    Washing.Clear_Foam();
    Sparkles.Stop_And_Park_Stars();
}

// ---------------------------------------------------------------------------
// Overlays: each covers the window, so the panel, NEXT and the top menu sleep.

void Car_CareView::Open_Inner_CleanView()
{
    Panel_State = Panel::Overlay_Open;
    Interior.Open();
}

void Car_CareView::Close_Inner_CleanView()
{
    Panel_State = Panel::Live;
    Interior.Close();
}

void Car_CareView::CV_Open_OilChange_View()
{
    Panel_State = Panel::Overlay_Open;
    Oil.CV_Open_OilChange_View();
}

void Car_CareView::CV_Close_OilChange_View()
{
    Panel_State = Panel::Live;
    Oil.CV_Close_OilChange_View();
}

void Car_CareView::CV_Open_FualChange_View()
{
    Panel_State = Panel::Overlay_Open;
    Fuel.CV_Open_FualChange_View();
}

void Car_CareView::CV_Close_FualChange_View()
{
    Panel_State = Panel::Live;
    Fuel.CV_Close_FualChange_View();
}

// ---------------------------------------------------------------------------
// Touch dispatch

bool Car_CareView::Took_Tool(bool onPipe) const
{
    const bool dentTool =
        Current_Activity == Activity::Dent_Removal && Dents.Bolt_State == Care_Dents::Bolt::Follows_Finger;
    return onPipe || dentTool || Washing.Is_Shower_From_Button || Washing.Is_Shower_Touched ||
           Washing.Is_Brush_Touched;
}

void Car_CareView::touchesBegan(const std::vector<Touch*>& touches)
{
    RefPtr<Car_CareView> self(this);
    for (Touch* touch : touches) {
        if (Director::instance().getNextScene() != nullptr) return; // NEXT leads off
        const Vec2 p = touch->getLocation();
        if (!Fingers.Began(touch->getId())) {
            // Another finger holds a tool; NEXT still leads on.
            if (Stage_Hit(Next_Button, p) && Panel_State == Panel::Live) {
                Sounds::Play_Sound(2);
                Screen_Flow::Go(Screen_Name::Care, Screen_Name::Accessories);
            }
            continue;
        }
        const bool onPipe = Current_Activity == Activity::Interior && Stage_Hit(Interior.Cleaner_Pipe, p);
        CV_Touch_Began(p);
        if (Took_Tool(onPipe)) Fingers.Carry(touch->getId());
    }
}

void Car_CareView::touchesMoved(const std::vector<Touch*>& touches)
{
    RefPtr<Car_CareView> self(this);
    for (Touch* touch : touches)
        if (Fingers.Sees(touch->getId())) CV_Touch_Moved(touch->getLocation());
}

void Car_CareView::Finger_Lifted(const std::vector<Touch*>& touches, bool cancelled)
{
    RefPtr<Car_CareView> self(this);
    for (Touch* touch : touches) {
        if (!Fingers.Ended(touch->getId())) continue;
        Began_Location = touch->getStartLocation();
        if (cancelled)
            CV_Touch_Cancelled(touch->getLocation());
        else
            CV_Touch_Ended(touch->getLocation());
    }
}

void Car_CareView::touchesEnded(const std::vector<Touch*>& touches) { Finger_Lifted(touches, false); }

void Car_CareView::touchesCancelled(const std::vector<Touch*>& touches) { Finger_Lifted(touches, true); }

void Car_CareView::CV_Touch_Began(Vec2 p)
{
    // The dispatch may replace the scene; stay alive until the handler is done.
    RefPtr<Car_CareView> self(this);
    Began_Location = p;

    if (Current_Activity == Activity::Interior) Interior.Touch_Began(p);
    if (Current_Activity == Activity::Dent_Removal && Dents.Bolt_State == Care_Dents::Bolt::On_Dent) {
        if (Dents.Touch_Began(p)) Current_Activity = Activity::None; // the last dent is out
    }
    // A full-window overlay covers the shower button: it cannot be grabbed then.
    if (Panel_State == Panel::Live) Washing.Touch_Began(p, Current_Activity == Activity::Washing);

    if (Stage_Hit(Next_Button, p) && Panel_State == Panel::Live) {
        Sounds::Play_Sound(2);
        Screen_Flow::Go(Screen_Name::Care, Screen_Name::Accessories);
    }
}

void Car_CareView::CV_Touch_Moved(Vec2 p)
{
    RefPtr<Car_CareView> self(this);
    Moved_Location = p;

    if (Current_Activity == Activity::Interior) Interior.Touch_Moved(p);
    if (Current_Activity == Activity::Dent_Removal && Dents.Bolt_State == Care_Dents::Bolt::Follows_Finger)
        Dents.Touch_Moved(p);
    if (Washing.Touch_Moved(p, Current_Activity == Activity::Washing)) Park_Tools_Except(Activity::Washing);
    if (Current_Activity == Activity::Tyre_Inflation) Tyre.Touch_Moved(p);
}

void Car_CareView::CV_Touch_Ended(Vec2 p)
{
    RefPtr<Car_CareView> self(this);
    Ended_Location = p;

    // The drag sounds end with the touch; a click or the horn started in this
    // frame (a menu item fires just before) is heard to its end.
    Sounds::Stop_Looping_Effects();
    Can_Play_Drag_Sound = true;

    if (Current_Activity == Activity::Oil_Refill && Oil.Oil_View_State == Tank_View::Built)
        Oil.Touch_Ended(p);
    if (Current_Activity == Activity::Fuel_Refill && Fuel.Fuel_View_State == Tank_View::Built)
        Fuel.Touch_Ended(p);

    if (Panel_State == Panel::Live) {
        // Tested in this order; the first box that holds the point wins.
        for (Sprite* button :
             {Wash_Button, Dent_Button, Inside_Clean_Button, Air_Pump_Button, Oil_Button, Fuel_Button}) {
            if (Stage_Hit(button, p)) {
                Press_Panel_Button(button);
                break;
            }
        }
    }

    if (Oil.Oil_View_State == Tank_View::Built && Stage_Hit(Oil.Oil_Back_Button, p)) {
        Sounds::Play_Sound(2);
        CV_Close_OilChange_View();
    }
    if (Fuel.Fuel_View_State == Tank_View::Built && Stage_Hit(Fuel.Fuel_Back_Button, p)) {
        Sounds::Play_Sound(2);
        CV_Close_FualChange_View();
    }
    // Judged where the touch began: a drag that wanders onto the back button
    // does not close the interior.
    if (Stage_Hit(Interior.Inside_Back_Button, Began_Location)) {
        Sounds::Play_Sound(2);
        Close_Inner_CleanView();
    }

    if (Current_Activity == Activity::Tyre_Inflation) {
        Tyre.Touch_Ended(p);
        // The air pump button's press (handled just before) brings the pump.
        if (Stage_Hit(Air_Pump_Button, p)) Tyre.Place_Pump();
    }

    Touch_Finished();
}

void Car_CareView::CV_Touch_Cancelled(Vec2 p)
{
    RefPtr<Car_CareView> self(this);
    Ended_Location = p;
    Sounds::Stop_Looping_Effects();
    Can_Play_Drag_Sound = true;
    Touch_Finished();
}

void Car_CareView::Touch_Finished()
{
    Washing.Touch_Finished();
    Interior.Touch_Finished();
}

void Car_CareView::backKeyPressed()
{
    // Always back to the car selection, overlays open or not.
    Screen_Flow::Go(Screen_Name::Care, Screen_Name::Selection);
}

// ---------------------------------------------------------------------------
// Top menu

namespace
{

constexpr Top_Menu_Layout kCareLayout{tables::Care_Top_Menu, 12}; // the horn when it opens

} // namespace

void Car_CareView::CV_Top_Menu_Create()
{
    Top_Menu_Build(*this, *this, kCareLayout, Vec2(Scale_X, Scale_Y),
                   [this](MenuItem* item) { CV_Top_Menu_Touch(item); });
}

void Car_CareView::CV_Top_Menu_Open() { Top_Menu_Open(*this, kCareLayout, Vec2(Scale_X, Scale_Y)); }

void Car_CareView::CV_Top_Menu_Close() { Top_Menu_Close(*this, kCareLayout, Vec2(Scale_X, Scale_Y)); }

void Car_CareView::CV_Top_Menu_Touch(MenuItem* item)
{
    if (Panel_State != Panel::Live) return;

    Top_Menu_Touch(*this, kCareLayout, Vec2(Scale_X, Scale_Y), item, *this,
                   {Screen_Name::Care, {}, [this] { return Save_ScreenShot(); }, Vec2(), 100});
}

// ---------------------------------------------------------------------------
// Snapshot

bool Car_CareView::Save_ScreenShot()
{
    Node* root = getParent() != nullptr ? getParent() : this;
    return Save_Screen_Capture(
        root,
        {Top_Panel, Top_Toggle_Item, Home_Item, Car_Selection_Item, Share_Item, Sound_Item, Next_Button},
        "Image_Save.png", false);
}

// ---------------------------------------------------------------------------
// Pictures: what init() asks for, part by part in the order built. The
// random choices of a visit (the tyre style, each dent's art, the interior)
// are not drawn here: every picture they may pick is named.

std::vector<std::string> Car_CareView::Pictures()
{
    std::vector<std::string> pictures = {"CARE_ACCE_VIEW_BG_LEVELED.png", tables::Care_Chain_Picture};
    for (const tables::Care_Button& button : tables::Care_Buttons)
        pictures.push_back(button.picture);
    pictures.push_back(tables::Care_Next_Picture);
    for (const std::string& picture : Top_Menu_Pictures(kCareLayout))
        pictures.push_back(picture);
    // The interior (one of three per visit), its dust, the cleaner, the stars.
    for (const char* picture :
         {"INSIDEVIEW_CAR1_IPAD.png", "INSIDEVIEW_CAR2_IPAD.png", "INSIDEVIEW_CAR3_IPAD.png"})
        pictures.push_back(picture);
    for (int dust = 1; dust <= 7; ++dust)
        pictures.push_back("INSIDEVIEW_DUST (" + std::to_string(dust) + ").png");
    for (const char* picture :
         {"Star_1.png", "NEW_CLEANER1.png", "red_point.png", "Inner_Clean_Pipe.png", "BACK_BUTTON.png"})
        pictures.push_back(picture);
    // The car, its dirt, either tyre, any dent's art.
    pictures.push_back("AIRPUMP_CAR" + std::to_string(Which_Car) + "_IPAD.png");
    for (const char* picture : {"MASK_CAR1_IPAD.png", "AIRPUMP_TYRE1_IPAD.png", "AIRPUMP_TYRE3_IPAD.png"})
        pictures.push_back(picture);
    for (int art = 1; art <= 4; ++art)
        pictures.push_back("Main_Dent_" + std::to_string(art) + ".png");
    // The pump, the dent remover, the washing tools (Shower_Drop.png is the
    // shower particle's picture, named by New_Shower_Final.plist).
    for (const char* picture :
         {"AIRPUMP1_IPAD.png", "hero.png", "MAIN_DENT_REMOVER.png", "Dent_Remover_Bolt.png",
          "Shampoo_Bubble.png", "WASHING_BRUSH_IPAD.png", "Shower_Touch.png", "NEW_SHOWER_IPAD.png",
          "Shower_Drop.png", "Shower_Button_New.png"})
        pictures.push_back(picture);
    return pictures;
}
