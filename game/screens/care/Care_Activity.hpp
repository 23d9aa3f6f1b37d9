#pragma once
// The care screen's parts: each activity works on the screen's stage and runs
// its actions under its own tag (a pump step on its way survives the fuel
// overlay closing). Parking spots of the care screen, window pixels far
// outside any window: a dent counts as off the car once its y is above 1000
// window pixels, which every spot is.
#include "game/ui/Screen_Part.hpp"

using Care_Stage = Screen_Stage;

inline constexpr engine::Vec2 Care_Park_Point{50000.0f, 50000.0f};
inline constexpr engine::Vec2 Star_Park_Point{456456.0f, 456456.0f};
inline constexpr engine::Vec2 Star_Leave_Point{64787.0f, 87567.0f};
inline constexpr engine::Vec2 Dust_Park_Point{456545.0f, 456456.0f};
inline constexpr engine::Vec2 Dent_Park_Point{4564564.0f, 564654.0f};
inline constexpr engine::Vec2 Dent_Wait_Point{125454.0f, 45645456.0f};
inline constexpr engine::Vec2 Label_Park_Point{654564.0f, 4654654.0f};

inline void Care_Park(engine::Node* node, engine::Vec2 where = Care_Park_Point) { Stage_Park(node, where); }

// One tag per activity.
enum class Care_Action_Tag : int {
    Washing = 101,
    Dents,
    Interior,
    Tyre,
    Oil,
    Fuel,
    Sparkles,
};

class Care_Activity : public Screen_Part
{
  public:
    explicit Care_Activity(Care_Action_Tag tag) : Screen_Part(int(tag)) {}
};
