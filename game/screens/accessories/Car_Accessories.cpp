// The accessories screen's frame.
//
// [SECTION] index
//   Build          init, the controls of the panel
//   Panel          opening and closing categories
//   Dispatch       the touch handlers in their order, GO, the back key
//   Top menu       the accessories copy: upper right, row growing leftwards
//   Snapshot       the share picture and the hand-off
#include "game/screens/accessories/Car_Accessories.hpp"

#include "game/app/GameState.hpp"
#include "game/app/ScreenFactory.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/app/Sounds.hpp"
#include "game/host/demoClass.hpp"
#include "game/snapshot/Car_Hand_Off.hpp"
#include "game/snapshot/Screen_Capture.hpp"
#include "game/ui/Entry_Action.hpp"
#include "game/ui/MenuPanel.hpp"
#include "tables/AccessoriesCar.hpp"
#include "tables/AccessoriesScreen.hpp"
#include "tables/RaceCar.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/base/Log.hpp"
#include "engine/input/Touch.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/ui/MenuItem.hpp"

#include <cassert>

using namespace engine;

RefPtr<Scene> Car_Accessories::scene() { return Screen_Scene<Car_Accessories>(); }

namespace
{

// Built during static initialisation, so it passes only function addresses: no layer exists and no
// picture list is computed at that point.
const Screen_Registration kRegistered(Screen_Name::Accessories, &Car_Accessories::scene,
                                      &Car_Accessories::Pictures);

constexpr int kControlZ = 10;
constexpr Vec2 design(tables::Design_Point p) { return {float(p.x), float(p.y)}; }
constexpr Vec2 kPanelOpen = design(tables::Accessories_Panel);
constexpr Vec2 kCloseOpen = design(tables::Accessories_Close);
constexpr float kRaise = 1000; // window pixels: the raised row is out of view
// Seconds into the drive-in when the race's pictures are queued: its level is
// read by then (the picture list names the level's pictures).
constexpr float kRacePreloadDelay = 1.0f;

// The category buttons, in the table's order.
constexpr Sprite* Car_Accessories::*kButtons[tables::Accessories_Button_Count] = {
    &Car_Accessories::AV_Button_Tyres,         &Car_Accessories::AV_Button_Back_Light,
    &Car_Accessories::AV_Button_Window_Glass,  &Car_Accessories::AV_Button_Color,
    &Car_Accessories::AV_Button_Object_Static, &Car_Accessories::AV_Button_Object_Anim,
};

constexpr Top_Menu_Layout kAcceLayout{tables::Accessories_Top_Menu, -1}; // no sound after opening

// The add-ons button's magic wand, waving for ever.
void Wave_Object_Button(Sprite* button)
{
    std::vector<std::string> frames;
    for (int i = 1; i <= 5; ++i)
        frames.push_back("AV_Object_Button_Anim_" + std::to_string(i) + ".png");
    // Five frames of 0.1 s give a wave of half a second, repeated without end. Buttons_To needs
    // this function again, because stopping a button's actions stops the wave too.
    button->runAction(
        RepeatForever::create(Animate::create(Animation::create(frames, 0.1f).get()).get()).get());
}

} // namespace

RefPtr<Car_Accessories> Car_Accessories::create() { return Create_Screen_Layer<Car_Accessories>(); }

Car_Accessories::Car_Accessories()
{
    // The stage points back into this object, so a part that reads the drag sound flag through it
    // sees the value of the moment. The window size and scales are not known yet; init adds them.
    Stage.layer = this;
    Stage.canPlayDragSound = &Can_Play_Drag_Sound;
}

// ---------------------------------------------------------------------------
// Build

bool Car_Accessories::init()
{
    if (!Init_Screen_Layer(*this, Win_Size, Scale_X, Scale_Y)) return false;
    // These copies have to be in place before the first part is created, as sprites are placed and
    // scaled through the stage.
    Stage.win = Win_Size;
    Stage.scaleX = Scale_X;
    Stage.scaleY = Scale_Y;
    Top_Menu_State = Top_Menu_Mode::Closed;
    Can_Play_Drag_Sound = true;

    auto background = Sprite::create("CARE_ACCE_VIEW_BG_LEVELED.png");
    // The picture is centred on the middle of the two-window strip. In a window 1024 pixels wide
    // that is layer x 1024, which the shift below brings to the window's left edge, leaving the
    // right half in view.
    background->setPosition(Win_Size.width, Win_Size.height / 2);
    background->setScale(Scale_X, Scale_Y);
    addChild(background.get(), 0);
    AV_Background = background.get();

    // The strip's right half is on screen.
    setPositionX(getPositionX() - Win_Size.width);

    // The car goes first: the thumbnail panel passes Car_Light and Car_Window to the tint
    // categories, and those pointers must be set by then.
    Create_Default_Car();
    AV_Top_Menu_Create();
    AV_Create_All_Thumb_Panel();
    demoClass::ShowFullScreenAd();
    // While the car drives in: the race's level is read on a worker, then
    // its pictures decode (the tyres it may be given are all on this screen
    // already). Later than this build, which pays for neither.
    scheduleOnce(
        "Prepare_Race", [](float) { Screen_Flow::Prepare(Screen_Name::Accessories, Screen_Name::Race); }, 0);
    scheduleOnce(
        "Preload_Race", [](float) { Screen_Flow::Preload(Screen_Name::Accessories, Screen_Name::Race); },
        kRacePreloadDelay);
    return true;
}

void Car_Accessories::Create_Default_Car()
{
    // The drop targets this callback moves do not exist yet. Tyres.Create makes them later in the
    // same init, well before the call, which comes 5.2 s after the build.
    Car.Create(Stage, [this] { Tyre_Hidden_Thumb_Position(); });
}

void Car_Accessories::AV_Create_All_Thumb_Panel()
{
    // The raw offset is added after the design point has been converted, so it counts in window
    // pixels and is not scaled with the window. Within the lambda the name design means the point,
    // not the function above.
    auto add = [this](const char* file, Vec2 design, Vec2 raw) {
        Sprite* sprite = Stage.Add_Sprite(file, kControlZ);
        sprite->setPosition(Design(design.x, design.y) + raw);
        return sprite;
    };
    AV_Chain = add(tables::Accessories_Chain_Picture, design(tables::Accessories_Chain), {});
    AV_Thumbs_Panel = add(tables::Accessories_Panel_Picture, kPanelOpen, {Panel_Park_Shift, 0});
    AV_Panel_Close = add(tables::Accessories_Close_Picture, kCloseOpen, {Panel_Park_Shift, 0});
    for (int i = 0; i < tables::Accessories_Button_Count; ++i) {
        const tables::Accessories_Button& button = tables::Accessories_Buttons[i];
        // Row i of the table belongs to member i of kButtons, so the two orders must stay the
        // same; otherwise a button would get another one's picture and place. The lift starts it
        // away from its rest point until its entry runs.
        this->*kButtons[i] =
            add(button.picture, design(button.rest), {float(button.lift.x), float(button.lift.y)});
    }
    Wave_Object_Button(AV_Button_Object_Anim);
    AV_Button_Go = add(tables::Accessories_Go_Picture, design(tables::Accessories_Go), {});
    const float avg = Stage.Avg_Scale();
    // ScaleTo takes an absolute scale, so both ends carry the average: with an average of 2 the
    // button swings between 1.8 and 2. One full pulse lasts 0.8 + 0.8 = 1.6 s.
    AV_Button_Go->runAction(
        RepeatForever::create(
            Sequence::create(ScaleTo::create(0.8f, 0.9f * avg), ScaleTo::create(0.8f, avg)).get())
            .get());

    // The buttons come after the car has driven in.
    const struct {
        Sprite* button;
        float delay;
    } entries[] = {{AV_Button_Tyres, 5.1f},  {AV_Button_Back_Light, 5.15f},   {AV_Button_Window_Glass, 5.2f},
                   {AV_Button_Color, 5.25f}, {AV_Button_Object_Static, 5.3f}, {AV_Button_Object_Anim, 5.3f}};
    // The delays rise from 5.1 s in steps of 0.05 s, and the two add-on sprites share 5.3 s so
    // that they arrive together. GO follows at 5.5 s.
    for (const auto& e : entries)
        Entry_Action::EntryAction(e.button, 1.0f, e.delay, 0);
    Entry_Action::EntryAction(AV_Button_Go, 1.0f, 5.5f, 3);

    Tyres.Create(Stage, Car);
    Back_Light.Create(Stage, Car.Car_Light, &AV_Last_Color);
    Window_Glass.Create(Stage, Car.Car_Window, &AV_Last_Color);
    // Paint's Create has no stage parameter; the stage reaches it through Create_Spray, so this
    // call stays ahead of the next.
    Paint.Create_Spray(Stage);
    Paint.Create(Car, &AV_Last_Color);
    Objects.Create(Stage, Car);
    Tyres.Create_Hint();
    Paint.Create_Hint();
    Window_Glass.Create_Hint();
    Back_Light.Create_Hint();
    Objects.Create_Hint();
}

// ---------------------------------------------------------------------------
// Panel

Acce_Category* Car_Accessories::Category_Of(Category category)
{
    switch (category) {
    case Category::Tyres:
        return &Tyres;
    case Category::Back_Light:
        return &Back_Light;
    case Category::Window_Glass:
        return &Window_Glass;
    case Category::Color:
        return &Paint;
    case Category::Objects:
        return &Objects;
    // None ends in the null return. AV_Touch_Began takes null as no category to page or pick from,
    // while AV_Open_Category must not be given None.
    case Category::None:
        break;
    }
    return nullptr;
}

void Car_Accessories::Buttons_To(bool raised)
{
    for (int i = 0; i < tables::Accessories_Button_Count; ++i) {
        const tables::Accessories_Button& place = tables::Accessories_Buttons[i];
        Sprite* button = this->*kButtons[i];
        // An entry still dropping the button in would bring it back over the
        // open panel.
        button->stopAllActions();
        // stopAllActions has also ended the wand's endless wave, so this one button gets it back.
        if (button == AV_Button_Object_Anim) Wave_Object_Button(button);
        const Vec2 at = design(raised ? place.raised : place.rest);
        // The position is computed from the table and not from where the button stands, so a
        // second call in the same direction moves nothing further. Raising adds 1000 window pixels
        // to the table's raised point.
        button->setPosition(Design(at.x, at.y) + Vec2(0, raised ? kRaise : 0));
    }
}

void Car_Accessories::Park_Panel()
{
    // Only the panel and its close button move here; the caller deals with the buttons, the
    // thumbnails and Panel_State. AV_Touch_Ended tests the close button without asking
    // Panel_State, so it is this distance that keeps a closed panel from taking touches.
    AV_Thumbs_Panel->setPosition(Design(kPanelOpen.x, kPanelOpen.y) + Vec2(Panel_Park_Shift, 0));
    AV_Panel_Close->setPosition(Design(kCloseOpen.x, kCloseOpen.y) + Vec2(Panel_Park_Shift, 0));
}

void Car_Accessories::AV_Hide_All_Panel()
{
    // All five are hidden whichever one is open, so the caller need not know. AV_Current_Category
    // is left as it is, and touches go on being routed by it after the panel has closed.
    for (Acce_Category* category :
         std::initializer_list<Acce_Category*>{&Tyres, &Back_Light, &Window_Glass, &Paint, &Objects})
        category->Hide();
}

void Car_Accessories::AV_Open_Category(Category category)
{
    Acce_Category* opened = Category_Of(category);
    assert(opened != nullptr);
    Sounds::Play_Sound(2);
    Top_Menu_State = Top_Menu_Mode::Closed;
    AV_Top_Menu_Close();
    AV_Current_Category = category;
    Panel_State = Panel::Open;
    AV_Thumbs_Panel->setPosition(Design(kPanelOpen.x, kPanelOpen.y));
    AV_Panel_Close->setPosition(Design(kCloseOpen.x, kCloseOpen.y));
    Buttons_To(true);
    // Hiding comes before opening: in the other order the category just opened would be hidden
    // with the rest.
    AV_Hide_All_Panel();
    opened->Open();
}

void Car_Accessories::AV_Close_Panel()
{
    Sounds::Play_Sound(2);
    Park_Panel();
    Buttons_To(false);
    AV_Hide_All_Panel();
    Panel_State = Panel::Closed;
}

// ---------------------------------------------------------------------------
// Dispatch

bool Car_Accessories::Picked_Anything() const
{
    // Zero means nothing picked in each of these. AV_Touch_Ended sets all four back to zero, so a
    // value other than zero here belongs to a touch that has not ended.
    return Tyres.AV_Selected_Tyre != 0 || Paint.AV_Selected_Color != 0 || Objects.AV_Selected_Object != 0 ||
           Objects.AV_Picked_Object_Tag != 0;
}

void Car_Accessories::touchesBegan(const std::vector<Touch*>& touches)
{
    // GO can replace the running scene in the middle of this loop. The extra reference keeps the
    // layer alive until the loop is done with its members.
    RefPtr<Car_Accessories> self(this);
    for (Touch* touch : touches) {
        if (!isTouchEnabled()) return; // GO is leaving the screen
        const Vec2 p = Layer_Point(touch->getLocation());
        if (!Fingers.Began(touch->getId())) {
            // Another finger carries something; GO still starts the race.
            if (Stage_Hit(AV_Button_Go, p)) Go_To_Race();
            continue;
        }
        AV_Touch_Began(p);
        // A finger is tied to the pick only after the handlers have run, since they decide whether
        // there is one. If finger A has lifted tyre 3 and finger B then lands, Began refuses B,
        // which can press GO but cannot pick a second thing.
        if (Picked_Anything()) Fingers.Carry(touch->getId());
    }
}

void Car_Accessories::touchesMoved(const std::vector<Touch*>& touches)
{
    RefPtr<Car_Accessories> self(this);
    for (Touch* touch : touches)
        if (Fingers.Sees(touch->getId())) AV_Touch_Moved(Layer_Point(touch->getLocation()));
}

void Car_Accessories::touchesEnded(const std::vector<Touch*>& touches)
{
    RefPtr<Car_Accessories> self(this);
    for (Touch* touch : touches) {
        // AV_Touch_Ended clears every selection, so letting an ignored finger through would drop
        // what the carrying finger still holds.
        if (!Fingers.Ended(touch->getId())) continue;
        // With several fingers down, Began_Location holds the start of the last one to land. It is
        // replaced by this finger's own start, because the buttons and colours are judged by it.
        Began_Location = Layer_Point(touch->getStartLocation());
        AV_Touch_Ended(Layer_Point(touch->getLocation()));
    }
}

void Car_Accessories::touchesCancelled(const std::vector<Touch*>& touches) { touchesEnded(touches); }

void Car_Accessories::Go_To_Race()
{
    // Touches go off before anything else, so touchesBegan stops at the next finger of the same
    // set and GO cannot run twice for it.
    setTouchEnabled(false);
    // The hand-off has to be made before the switch, while the decorated car's sprites are still
    // here to be copied.
    Pass_Data();
    if (Screen_Flow::Go(Screen_Name::Accessories, Screen_Name::Race)) return;
    // No race in this program: the child goes on decorating, without the
    // half-size copy the race would have covered. The fingers down now were
    // seen by the switched-off touches: their ends never come.
    if (m_Hand_Off_Sprite != nullptr) m_Hand_Off_Sprite->removeFromParent();
    // Removing the sprite may have freed it, so the pointer is dropped with it; the next press of
    // GO makes a new copy.
    m_Hand_Off_Sprite = nullptr;
    Fingers.Forget_All();
    setTouchEnabled(true);
}

void Car_Accessories::AV_Touch_Began(Vec2 p)
{
    // Handling continues after a press on GO: the hints are dismissed and the open category still
    // gets the touch. The layer therefore has to outlive a change of scene made part way through.
    RefPtr<Car_Accessories> self(this);
    Began_Location = p;

    if (Stage_Hit(AV_Button_Go, p)) Go_To_Race();

    for (Acce_Category* category :
         std::initializer_list<Acce_Category*>{&Paint, &Tyres, &Back_Light, &Window_Glass, &Objects})
        category->Dismiss_Hint();

    if (Acce_Category* open = Category_Of(AV_Current_Category)) {
        open->Paging(p);
        switch (AV_Current_Category) {
        case Category::Tyres:
            Tyres.Touch_Began(p);
            break;
        case Category::Color:
            Paint.Touch_Began(p);
            break;
        case Category::Objects:
            Objects.Touch_Began_On_Thumbs(p);
            break;
        // Back light and window glass pick nothing up. They act when the touch ends, on the point
        // where it began, and so never tie a finger.
        default:
            break;
        }
    }
    // Add-ons already on the car are asked whatever the category, None included, and only after
    // the thumbnails have had the touch.
    Objects.Touch_Began_On_Placed(p);
}

void Car_Accessories::AV_Touch_Moved(Vec2 p)
{
    RefPtr<Car_Accessories> self(this);
    Moved_Location = p;
    // Moves follow the current category, not Panel_State, so they still reach it when the panel is
    // closed. The two tint categories have no use for them.
    switch (AV_Current_Category) {
    case Category::Tyres:
        Tyres.Touch_Moved(p);
        break;
    case Category::Color:
        Paint.Touch_Moved(p);
        break;
    case Category::Objects:
        Objects.Touch_Moved(p);
        break;
    default:
        break;
    }
}

void Car_Accessories::AV_Touch_Ended(Vec2 p)
{
    RefPtr<Car_Accessories> self(this);
    Ended_Location = p;
    logDebug("X==%0.2f Y==%0.2f", p.x, p.y);

    // The spray ends with the touch; a click of this frame plays out.
    Sounds::Stop_Looping_Effects();
    Can_Play_Drag_Sound = true;

    // The categories finish before the buttons are tested, because AV_Open_Category changes
    // AV_Current_Category. Were it the other way round, a touch that opens the back light page
    // would at once be judged against that page's thumbnails too.
    if (AV_Current_Category == Category::Back_Light) Back_Light.Touch_Ended(Began_Location);
    if (AV_Current_Category == Category::Window_Glass) Window_Glass.Touch_Ended(Began_Location);
    if (AV_Current_Category == Category::Tyres) Tyres.Touch_Ended();
    // The selection decides here, not the category, so this must come before the selections are
    // cleared at the end.
    if (Objects.AV_Selected_Object != 0) Objects.Touch_Ended(p);
    if (AV_Current_Category == Category::Color) Paint.Touch_Ended();

    // Judged where the touch began: a finger that slides onto a button opens
    // nothing.
    const struct {
        Sprite* button;
        Category opens;
    } buttons[] = {{AV_Button_Color, Category::Color},
                   {AV_Button_Tyres, Category::Tyres},
                   {AV_Button_Back_Light, Category::Back_Light},
                   {AV_Button_Window_Glass, Category::Window_Glass},
                   {AV_Button_Object_Anim, Category::Objects}};
    // The first hit wins, so one touch opens at most one category and the array's order settles an
    // overlap. Of the two add-on sprites only the animated one is listed; the static one opens
    // nothing.
    bool opened = false;
    for (const auto& b : buttons) {
        if (!opened && Stage_Hit(b.button, Began_Location)) {
            AV_Open_Category(b.opens);
            opened = true;
        }
    }
    // The close button opens over the tyres button's lower left: the touch
    // that opened the panel is not also its close.
    if (!opened && Stage_Hit(AV_Panel_Close, Began_Location)) AV_Close_Panel();

    // Cleared last, once the parts have finished with them. A value left over would make
    // Picked_Anything true for the next touch and tie that finger to something it never picked.
    Tyres.AV_Selected_Tyre = 0;
    Paint.AV_Selected_Color = 0;
    Objects.AV_Selected_Object = 0;
    Objects.AV_Picked_Object_Tag = 0;
    Paint.Reset_Paint_Ready();
}

// Leaves without Pass_Data, so no hand-off of the decorated car is made on this way out.
void Car_Accessories::backKeyPressed() { Screen_Flow::Go(Screen_Name::Accessories, Screen_Name::Selection); }

// ---------------------------------------------------------------------------
// Top menu

void Car_Accessories::AV_Top_Menu_Create()
{
    Top_Menu_Build(*this, *this, kAcceLayout, Vec2(Scale_X, Scale_Y),
                   [this](MenuItem* item) { AV_Top_Menu_Touch(item); });
}

void Car_Accessories::AV_Top_Menu_Open() { Top_Menu_Open(*this, kAcceLayout, Vec2(Scale_X, Scale_Y)); }

void Car_Accessories::AV_Top_Menu_Close() { Top_Menu_Close(*this, kAcceLayout, Vec2(Scale_X, Scale_Y)); }

void Car_Accessories::AV_Top_Menu_Touch(MenuItem* item)
{
    // The thumbnail panel folds away before the menu moves.
    auto foldPanel = [this] {
        // The same steps as AV_Close_Panel, but without its click.
        Park_Panel();
        AV_Hide_All_Panel();
        Buttons_To(false);
        Panel_State = Panel::Closed;
    };
    Top_Menu_Touch(*this, kAcceLayout, Vec2(Scale_X, Scale_Y), item, *this,
                   {Screen_Name::Accessories, foldPanel, [this] { return Save_ScreenShot(); },
                    Vec2(Win_Size.width, 0), 300});
}

// ---------------------------------------------------------------------------
// Snapshot and hand-off

bool Car_Accessories::Save_ScreenShot()
{
    // The chain and the category buttons are not on this list, so they are in the picture wherever
    // they stand in view.
    std::vector<Node*> leftOut{Top_Panel,  Top_Toggle_Item, Home_Item,       Car_Selection_Item, Share_Item,
                               Sound_Item, AV_Button_Go,    AV_Thumbs_Panel, AV_Panel_Close};
    // A new category has to be added here, in AV_Hide_All_Panel and in the hint loop of
    // AV_Touch_Began, since each spells out the five by hand.
    for (const Acce_Category* category :
         std::initializer_list<const Acce_Category*>{&Tyres, &Back_Light, &Window_Glass, &Paint, &Objects}) {
        const std::vector<Node*> nodes = category->Panel_Nodes();
        leftOut.insert(leftOut.end(), nodes.begin(), nodes.end());
    }
    // The parent is the preferred root, so the whole scene is captured; a layer that has no parent
    // stands in for it.
    Node* root = getParent() != nullptr ? getParent() : this;
    return Save_Screen_Capture(root, leftOut, "Image_Save.png", false);
}

void Car_Accessories::Pass_Data()
{
    std::vector<Node*> addOns;
    // Placed returns null for a slot without an add-on, and such slots are skipped. The others
    // keep their slot order.
    for (int k = 0; k < Objects.AV_Object_Count; ++k)
        if (Sprite* addOn = Objects.Placed(k)) addOns.push_back(addOn);
    // The wheels are not among the sprites passed: fitting a tyre writes a race tag, and the
    // choice travels that way.
    const Car_Hand_Off handOff = Make_Car_Hand_Off(
        *this,
        {Car.Car_Static_Area, Car.Car_Front, Car.Car_Center, Car.Car_Back, Car.Car_Light, Car.Car_Window},
        addOns);
    // Kept so that Go_To_Race can take the copy out again when no race follows. A failed write is
    // logged and does not stop the change of screen.
    m_Hand_Off_Sprite = handOff.halfSizeSprite;
    if (!handOff.written) logError("the decorated car was not written: the race takes it from memory");
}

// ---------------------------------------------------------------------------
// Pictures: what init() asks for, part by part in the order built.

std::vector<std::string> Car_Accessories::Pictures()
{
    // The number is brought into 1..10 because it becomes the table index car - 1 below, 0 to 9. A
    // value of 0 or 11 gives car 1 and so index 0.
    const int car = Which_Car >= 1 && Which_Car <= 10 ? Which_Car : 1;
    const std::string n = std::to_string(car);
    std::vector<std::string> pictures = {"CARE_ACCE_VIEW_BG_LEVELED.png",
                                         "CAR" + n + "_STATIC_AREA_IPAD.png",
                                         "CAR" + n + "_FRONT_IPAD.png",
                                         "CAR" + n + "_CENTER_IPAD.png",
                                         "CAR" + n + "_BACK_IPAD.png",
                                         tables::Accessories_Light_Pictures[car - 1],
                                         tables::Accessories_Window_Pictures[car - 1]};
    for (const std::string& picture : Top_Menu_Pictures(kAcceLayout))
        pictures.push_back(picture);
    for (const char* picture : {tables::Accessories_Chain_Picture, tables::Accessories_Panel_Picture,
                                tables::Accessories_Close_Picture})
        pictures.push_back(picture);
    for (const tables::Accessories_Button& button : tables::Accessories_Buttons)
        pictures.push_back(button.picture);
    pictures.push_back(tables::Accessories_Go_Picture);
    // Every tyre (the car's two among them), the tyre thumbs, the stand.
    for (const char* tyre : tables::Tyre_Pictures)
        pictures.push_back(tyre);
    pictures.push_back("AV_TYRE_THUMB_MAIN.png");
    for (int tyre = 1; tyre <= tables::Tyre_Count; ++tyre)
        pictures.push_back("AV_TYRE_THUMB_TYRE" + std::to_string(tyre) + "_IPAD.png");
    // These names repeat the literals the parts use while building, for example the tint
    // thumbnails in Acce_Tints::Create. A picture renamed there must be renamed here, or the
    // preload misses it.
    for (const char* picture :
         {"tyre_stand_up.png", "red_point.png", tables::Accessories_Next_Picture,
          tables::Accessories_Previous_Picture, "Hint_DRAG_&_SET.png", "Hint_TAP_TO_CHANGE.png",
          "Hint_DRAG_TO_FILL.png", "AV_BACKLIGHT.png", "AV_BACKLIGHT_GRAYSCALE.png",
          "CHANGE_WINDOW_GLASS_THUM.png", "GRAYSCAL_WINDOW_THUM.png", "Spray_Animation1 (1).png",
          "AV_COLOR_SPRAY1_IPAD.png", "AV_COLOR_SPRAY2_IPAD.png", "AV_COLOR_PATTERN_IPAD.png"})
        pictures.push_back(picture);
    // File numbers start at 1, and each add-on has two pictures, so fifteen of them add thirty
    // names.
    for (int object = 1; object <= 15; ++object) {
        pictures.push_back("Animated_Object_Thumb_" + std::to_string(object) + ".png");
        pictures.push_back("AV_Hidden_Thumb_Object_" + std::to_string(object) + ".png");
    }
    return pictures;
}
