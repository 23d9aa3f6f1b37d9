#pragma once
// The car selection: one car at a time in the middle of the screen, two arrows
// that page through ten cars with a springy slide, a back button and the sound
// button. Tapping the car in the middle chooses it and opens the care screen.
//
// Page p shows "LevelSelection_Car_<p>.png"; choosing it sets the car number
// that every later screen uses (Which_Car): page 1 -> car 3, page 3 -> car 1,
// every other page p -> car p.
//
// Layout: the Selection_ rows of tables/FrontScreens.hpp (design points, z 0):
// the background, the ten cars on the left, page 1's in the middle, the next
// arrow (opacity 255), the previous one (opacity 50), back, sound.
// A slide moves two cars at once between left, middle and right (a window
// apart): 0.2 s move-to with back-in-out easing. Arrows are dimmed to opacity
// 50 at the ends, never hidden, and still react.
#include "tables/FrontScreens.hpp"

#include "engine/scene/Layer.hpp"
#include "engine/scene/Scene.hpp"

#include <array>
#include <cstdint>

namespace engine
{
class Sprite;
}

class Car_Select : public engine::Layer
{
  public:
    static engine::RefPtr<engine::Scene> scene();
    // The pictures init() asks for in the game state as it stands (the flow
    // preloads them while the screen before this one animates).
    static std::vector<std::string> Pictures();
    static engine::RefPtr<Car_Select> create();
    bool init() override;
    const char* typeName() const override { return "Car_Select"; }

    // The car number a page chooses (1 <-> 3 swapped, others unchanged).
    static int32_t Car_For_Page(int32_t page);

    // [Engine hooks] began and moved only record the location; ended acts.
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void backKeyPressed() override;

    // Touch ended at a design point (the hook converts and calls this).
    void Touch_Ended(engine::Vec2 p);

    static constexpr int32_t Page_Count = 10;
    static constexpr float Slide_Time = 0.2f;
    static constexpr uint8_t Dimmed = 50;
    static constexpr const char* Sound_On_Picture = tables::Selection_Sound.picture;
    static constexpr const char* Sound_Off_Picture = tables::Selection_Sound_Off_Picture;

    // [Members] plain pointers into the layer's children.
    engine::Size Win_Size;
    float Scale_X = 1, Scale_Y = 1;
    engine::Vec2 Touch_Location;
    int32_t Car_Page = 1;
    std::array<engine::Sprite*, Page_Count + 1> Car_Sprites{}; // pages 1..10; [0] unused
    engine::Sprite* Select_Bg = nullptr;
    engine::Sprite* Next_Arrow = nullptr;
    engine::Sprite* Prev_Arrow = nullptr;
    engine::Sprite* Back_Button = nullptr;
    engine::Sprite* Sound_Button = nullptr;

    engine::Vec2 Middle() const { return Car_At(0); }
    engine::Vec2 Left() const { return Car_At(-1); }
    engine::Vec2 Right() const { return Car_At(1); }

    Car_Select() = default; // use create() or scene()

  private:
    engine::Vec2 Design(float x, float y) const { return {x * Scale_X, y * Scale_Y}; }
    // A car `side` windows right of the middle.
    engine::Vec2 Car_At(int side) const
    {
        return Design(float(tables::Selection_Car.x + side * tables::Selection_Car_Spacing),
                      float(tables::Selection_Car.y));
    }
    engine::Sprite* Add_Sprite(const char* picture, float x, float y);
    void Slide(engine::Sprite* car, engine::Vec2 to);
    void Next_Page();
    void Previous_Page();
    void Preload_Care();
    engine::Vec2 Touch_Point(const std::vector<engine::Touch*>& touches) const;
};
