// The care screen's frame: build order, activity button panel, the activity
// and overlay state, the three touch dispatchers and the back key.
#include "game/screens/care/Car_CareView.hpp"

#include "game/app/ScreenFactory.hpp"
#include "game/app/Sounds.hpp"
#include "game/screens/front/Car_Select.hpp"
#include "game/ui/Entry_Action.hpp"

#include "engine/actions/ActionInstant.hpp"
#include "engine/actions/ActionInterval.hpp"
#include "engine/base/Log.hpp"
#include "engine/input/Touch.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"

#include <cassert>

using namespace engine;

RefPtr<Scene> Car_CareView::scene() { return Screen_Scene<Car_CareView>(); }

RefPtr<Car_CareView> Car_CareView::create() { return Create_Screen_Layer<Car_CareView>(); }

bool Car_CareView::init()
{
    // Layer, touches, back key, window size and scale factors.
    if (!Init_Screen_Layer(*this, Win_Size, Scale_X, Scale_Y)) return false;

    Top_Menu_State = 1;
    Oil_Fill_State = 1;
    Panel_State = 1;
    Fuel_Fill_State = 1;
    Inside_Clean_State = 1;
    Pipe_Drag_State = 1;
    Air_Fill_State = 1;
    Bolt_State = 1;
    Dust_Cleaned_Count = 0;
    Can_Play_Drag_Sound = true;

    // Shared with the accessories screen: its left half is the wash bay.
    auto background = Sprite::create("CARE_ACCE_VIEW_BG_LEVELED.png");
    background->setPosition(Win_Size.width, Win_Size.height / 2);
    background->setScale(Scale_X, Scale_Y);
    addChild(background.get(), 0);
    CV_Background = background.get();

    Oil_View_State = 1;
    Fuel_View_State = 1;

    // Equal z values stack in this order.
    CV_Create_All_Button_Panel();
    CV_Top_Menu_Create();
    Create_Inner_CleanView();
    Create_Default_Car();
    Create_AirPump_View();
    Create_DentRemover_View();
    Create_Washing_View();
    return true;
}

// ---------------------------------------------------------------------------
// Button panel

void Car_CareView::CV_Create_All_Button_Panel()
{
    auto add = [this](const char* file, Vec2 where) {
        auto sprite = Sprite::create(file);
        sprite->setScale(Scale_X, Scale_Y);
        sprite->setPosition(where);
        addChild(sprite.get(), 10);
        return sprite.get();
    };
    Chain_Sprite = add("CHAIN_FOR-BUTTONS.png", Design(512, 740));

    // Design y 675 plus 50 window pixels.
    const float y = 675 * Scale_Y + 50;
    struct Row {
        Sprite** member;
        const char* file;
        float x;
        float delay;
    };
    const Row rows[] = {
        {&Wash_Button, "CV_MB_WASH.png", 80, 0.0f},
        {&Dent_Button, "CV_MB_DENT_REMOVER.png", 255, 0.05f},
        {&Inside_Clean_Button, "CV_MB_INSIDE_CLEAN.png", 430, 0.1f},
        {&Air_Pump_Button, "CV_MB_AIR_PUMP.png", 605, 0.15f},
        {&Oil_Button, "CV_MB_OIL_FILL.png", 780, 0.2f},
        {&Fuel_Button, "CV_MB_FUEL_FILL.png", 955, 0.25f},
    };
    for (const Row& row : rows) {
        *row.member = add(row.file, Vec2(row.x * Scale_X, y));
        Entry_Action::EntryAction(*row.member, 1.0f, row.delay, 0);
    }

    // NEXT hangs from its top edge and swings for ever.
    Next_Button = add("CV_MB_NEXT_BUTTON.png", Design(953, 311));
    Next_Button->setAnchorPoint(Vec2(0.5f, 1.0f));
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

void Car_CareView::Press_Panel_Button(Sprite* button)
{
    auto parkPump = [this] {
        Park(Air_Pump_Sprite);
        Park(Pump_Handle_Area);
    };
    auto parkDentTools = [this] {
        Park(Dent_Remover);
        Park(Dent_Bolt);
    };

    if (button == Oil_Button && Oil_View_State == 1) {
        CV_Create_OilChange_View();
        Oil_View_State = 2;
    }
    if (button == Fuel_Button && Fuel_View_State == 1) {
        CV_Create_FualChange_View();
        Fuel_View_State = 2;
    }
    CV_Press_Button(button);

    if (button == Wash_Button) {
        Current_Activity = 1;
        parkPump();
        parkDentTools();
        Shower_Button->setPosition(Design(20, 105));
        Washing_Brush->setPosition(Design(800, 384));
        Stop_And_Park_Stars();
    } else if (button == Dent_Button) {
        Current_Activity = 2;
        parkPump();
        Park(Washing_Brush);
        Bolt_State = 1;
        Dent_Remover->setPosition(Design(768, 358));
        Dent_Bolt->setPosition(Design(768, 358));
        if (All_Dents_Removed()) {
            parkDentTools();
            Current_Activity = 0;
        }
        Clear_Foam();
        Stop_And_Park_Stars();
    } else if (button == Inside_Clean_Button) {
        Current_Activity = 3;
        Stop_And_Park_Stars();
        Open_Inner_CleanView();
        if (Inside_Clean_State == 2 || Dust_Cleaned_Count > 0) {
            // Cleaned before (fully or partly): it shows clean, celebrates again
            // and cannot be vacuumed again.
            InnerView_Star_Animation();
            Park(Cleaner_Pipe);
            Park(Cleaner_Head);
            Park(Cleaner_Tip);
        }
        parkPump();
        parkDentTools();
        Park(Washing_Brush);
        Clear_Foam();
        // The re-opened celebration above is stopped at once: nothing to see.
        Stop_And_Park_Stars();
    } else if (button == Air_Pump_Button) {
        Current_Activity = 4;
        parkDentTools();
        Park(Washing_Brush);
        Clear_Foam();
        Stop_And_Park_Stars();
        // The pump itself is placed by the tyre branch of the same touch end.
    } else if (button == Oil_Button || button == Fuel_Button) {
        const bool oil = button == Oil_Button;
        Current_Activity = oil ? 5 : 6;
        if (oil)
            CV_Open_OilChange_View();
        else
            CV_Open_FualChange_View();
        parkPump();
        parkDentTools();
        Park(Washing_Brush);
        Clear_Foam();
        Stop_And_Park_Stars();
    }
}

// ---------------------------------------------------------------------------
// Touch dispatch

Vec2 Car_CareView::Touch_Point(const std::vector<Touch*>& touches) const
{
    assert(!touches.empty() && "the dispatcher never sends an empty set");
    return touches.front()->getLocation();
}

void Car_CareView::touchesBegan(const std::vector<Touch*>& touches) { CV_Touch_Began(Touch_Point(touches)); }

void Car_CareView::touchesMoved(const std::vector<Touch*>& touches) { CV_Touch_Moved(Touch_Point(touches)); }

void Car_CareView::touchesEnded(const std::vector<Touch*>& touches) { CV_Touch_Ended(Touch_Point(touches)); }

void Car_CareView::touchesCancelled(const std::vector<Touch*>& touches)
{
    CV_Touch_Cancelled(Touch_Point(touches));
}

void Car_CareView::CV_Touch_Began(Vec2 p)
{
    // The dispatch may replace the scene; stay alive until the handler is done.
    RefPtr<Car_CareView> self(this);
    Began_Location = p;

    if (Current_Activity == 3) Interior_Touch_Began(p);
    if (Current_Activity == 2 && Bolt_State == 2) Dent_Touch_Began(p);
    Washing_Touch_Began(p);

    if (Hit(Next_Button, p) && Panel_State == 1) {
        Sounds::Play_Sound(2);
        // The decoration screen comes with its own work; until then NEXT only
        // answers with its sound.
        logInfo("NEXT: the accessories screen (Car_Accessories) is not built yet");
    }
}

void Car_CareView::CV_Touch_Moved(Vec2 p)
{
    RefPtr<Car_CareView> self(this);
    Moved_Location = p;

    if (Current_Activity == 3) Interior_Touch_Moved(p);
    if (Current_Activity == 2 && Bolt_State == 1) Dent_Touch_Moved(p);
    Washing_Touch_Moved(p);
    if (Current_Activity == 4) Tyre_Touch_Moved(p);
}

void Car_CareView::CV_Touch_Ended(Vec2 p)
{
    RefPtr<Car_CareView> self(this);
    Ended_Location = p;

    Sounds::Stop_All_Effects();
    Can_Play_Drag_Sound = true;

    if (Current_Activity == 5 && Oil_View_State == 2) Oil_Touch_Ended(p);
    if (Current_Activity == 6 && Fuel_View_State == 2) Fuel_Touch_Ended(p);

    if (Panel_State == 1) {
        // Tested in this order; the first box that holds the point wins.
        for (Sprite* button :
             {Wash_Button, Dent_Button, Inside_Clean_Button, Air_Pump_Button, Oil_Button, Fuel_Button}) {
            if (Hit(button, p)) {
                Press_Panel_Button(button);
                break;
            }
        }
    }

    if (Oil_View_State == 2 && Hit(Oil_Back_Button, p)) {
        Sounds::Play_Sound(2);
        CV_Close_OilChange_View();
    }
    if (Fuel_View_State == 2 && Hit(Fuel_Back_Button, p)) {
        Sounds::Play_Sound(2);
        CV_Close_FualChange_View();
    }
    // Judged where the touch began: a drag that wanders onto the back button
    // does not close the interior.
    if (Hit(Inside_Back_Button, Began_Location)) {
        Sounds::Play_Sound(2);
        Close_Inner_CleanView();
    }

    if (Current_Activity == 4) Tyre_Touch_Ended(p);

    Reset_Shower();
    Pipe_Drag_State = 1;
    Is_Shower_From_Button = 0;
    Is_Brush_Touched = 0;
    Is_Shower_Touched = 0;
}

void Car_CareView::CV_Touch_Cancelled(Vec2 p)
{
    RefPtr<Car_CareView> self(this);
    Ended_Location = p;
    Sounds::Stop_All_Effects();
    Can_Play_Drag_Sound = true;
    Reset_Shower();
    Pipe_Drag_State = 1;
    Is_Shower_From_Button = 0;
    Is_Brush_Touched = 0;
    Is_Shower_Touched = 0;
}

void Car_CareView::backKeyPressed()
{
    // Always back to the car selection, overlays open or not.
    Director::instance().replaceScene(Car_Select::scene().get());
}

// ---------------------------------------------------------------------------
// Helpers

bool Car_CareView::Hit(const Node* node, Vec2 p)
{
    return node != nullptr && node->getBoundingBox().containsPoint(p);
}

bool Car_CareView::Overlap(const Node* a, const Node* b)
{
    return a != nullptr && b != nullptr && a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

void Car_CareView::Park(Node* node, Vec2 where)
{
    assert(node != nullptr && "parking a tool that was never built");
    node->setPosition(where);
}
