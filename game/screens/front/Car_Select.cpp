#include "game/screens/front/Car_Select.hpp"

#include "engine/actions/ActionEase.hpp"
#include "engine/actions/ActionInterval.hpp"
#include "engine/input/Touch.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/app/GameState.hpp"
#include "game/app/ScreenFactory.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/app/Sounds.hpp"

#include <string>

using namespace engine;

RefPtr<Scene> Car_Select::scene() { return Screen_Scene<Car_Select>(); }

namespace
{
std::string Car_Page_Picture(int32_t page) { return "LevelSelection_Car_" + std::to_string(page) + ".png"; }
} // namespace

std::vector<std::string> Car_Select::Pictures()
{
    std::vector<std::string> pictures = {tables::Selection_Background.picture};
    for (int32_t page = 1; page <= Page_Count; ++page)
        pictures.push_back(Car_Page_Picture(page));
    for (const char* control :
         {tables::Selection_Next.picture, tables::Selection_Previous.picture, tables::Selection_Back.picture})
        pictures.push_back(control);
    for (const std::string& sound : Sounds::Sound_Switch_Pictures(Sound_On_Picture, Sound_Off_Picture))
        pictures.push_back(sound);
    return pictures;
}

namespace
{
const Screen_Registration kRegistered(Screen_Name::Selection, &Car_Select::scene, &Car_Select::Pictures);
} // namespace

RefPtr<Car_Select> Car_Select::create() { return Create_Screen_Layer<Car_Select>(); }

int32_t Car_Select::Car_For_Page(int32_t page)
{
    if (page == 1) return 3;
    if (page == 3) return 1;
    return page;
}

Sprite* Car_Select::Add_Sprite(const char* picture, float x, float y)
{
    auto sprite = Sprite::create(picture);
    sprite->setPosition(Design(x, y));
    sprite->setScale(Scale_X, Scale_Y);
    addChild(sprite.get(), 0);
    return sprite.get();
}

bool Car_Select::init()
{
    if (!Init_Screen_Layer(*this, Win_Size, Scale_X, Scale_Y)) return false;
    Car_Page = 1;
    Which_Car = 1;

    auto add = [this](const tables::Placed_Picture& p) {
        return Add_Sprite(p.picture, float(p.at.x), float(p.at.y));
    };
    Select_Bg = add(tables::Selection_Background);
    for (int32_t page = 1; page <= Page_Count; ++page) {
        Car_Sprites[page] = Add_Sprite(Car_Page_Picture(page).c_str(),
                                       float(tables::Selection_Car.x - tables::Selection_Car_Spacing),
                                       float(tables::Selection_Car.y));
    }
    Car_Sprites[1]->setPosition(Middle());

    Next_Arrow = add(tables::Selection_Next);
    Next_Arrow->setOpacity(255);
    Prev_Arrow = add(tables::Selection_Previous);
    Prev_Arrow->setOpacity(Dimmed); // page 1 has no previous page
    Back_Button = add(tables::Selection_Back);
    Sound_Button = add(tables::Selection_Sound);

    Sounds::Apply_Sound_Switch(Sound_Button, Sound_On_Picture, Sound_Off_Picture, false);
    Preload_Care();
    return true;
}

void Car_Select::Preload_Care()
{
    // The care screen's pictures for the car on show decode while the child
    // pages; its list reads the car a touch would choose now.
    const int32_t paging = Which_Car;
    Which_Car = Car_For_Page(Car_Page);
    Screen_Flow::Preload(Screen_Name::Selection, Screen_Name::Care);
    Which_Car = paging;
}

void Car_Select::Slide(Sprite* car, Vec2 to)
{
    car->runAction(EaseBackInOut::create(MoveTo::create(Slide_Time, to).get()).get());
}

void Car_Select::Next_Page()
{
    Prev_Arrow->setOpacity(255);
    ++Car_Page;
    if (Car_Page > Page_Count - 1) {
        Next_Arrow->setOpacity(Dimmed);
        Car_Page = Page_Count;
    }
    Sounds::Play_Sound(1);
    // On the last page both cars are already where the slide sends them.
    Slide(Car_Sprites[Car_Page - 1], Right());
    Slide(Car_Sprites[Car_Page], Middle());
    Which_Car = Car_Page;
    Preload_Care();
}

void Car_Select::Previous_Page()
{
    Next_Arrow->setOpacity(255);
    --Car_Page;
    if (Car_Page <= 1) {
        Prev_Arrow->setOpacity(Dimmed);
        Car_Page = 1;
    } else {
        Sounds::Play_Sound(1);
    }
    Slide(Car_Sprites[Car_Page + 1], Left());
    Slide(Car_Sprites[Car_Page], Middle());
    Which_Car = Car_Page;
    Preload_Care();
}

Vec2 Car_Select::Touch_Point(const std::vector<Touch*>& touches) const
{
    return Director::instance().convertToGL(touches.front()->getLocationInView());
}

void Car_Select::touchesBegan(const std::vector<Touch*>& touches) { Touch_Location = Touch_Point(touches); }

void Car_Select::touchesMoved(const std::vector<Touch*>& touches) { Touch_Location = Touch_Point(touches); }

// The dispatcher only hands this screen the ends of touches that began on it,
// so the finger that pressed play on the start screen never picks a car here.
void Car_Select::touchesEnded(const std::vector<Touch*>& touches) { Touch_Ended(Touch_Point(touches)); }

void Car_Select::Touch_Ended(Vec2 p)
{
    Touch_Location = p;
    auto hit = [&p](const Sprite* s) { return s->getBoundingBox().containsPoint(p); };

    const bool onArrow = hit(Next_Arrow) || hit(Prev_Arrow);
    if (hit(Next_Arrow)) Next_Page();
    if (hit(Prev_Arrow)) Previous_Page();

    // Only the car in the middle can be hit at rest. While a slide runs, the
    // overshooting car reaches under an arrow: a touch on an arrow pages and
    // never chooses. Two cars may also overlap under the finger: the first one
    // wins, so the car number is mapped once.
    for (int32_t page = 1; page <= Page_Count && !onArrow; ++page) {
        if (!hit(Car_Sprites[page])) continue;
        Which_Car = Car_For_Page(page);
        Screen_Flow::Go(Screen_Name::Selection, Screen_Name::Care);
        break;
    }

    if (hit(Back_Button)) {
        Sounds::Play_Sound(1);
        Screen_Flow::Go(Screen_Name::Selection, Screen_Name::Main);
    }
    if (hit(Sound_Button)) {
        Sounds::Play_Sound(1);
        Sounds::Toggle_Sound_Switch(Sound_Button, Sound_On_Picture, Sound_Off_Picture);
    }
}

void Car_Select::backKeyPressed()
{
    Layer::backKeyPressed();
    Screen_Flow::Go(Screen_Name::Selection, Screen_Name::Main);
}
