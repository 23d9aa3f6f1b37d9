#pragma once
// What the oil and fuel overlays (CareOil.cpp, CareFuel.cpp) have in common:
// a table of pictures laid out at one depth, five looping sparkles, a pulsing
// back button and a hint that shows for two seconds of every opening.
#include "game/screens/care/Car_CareView.hpp"

#include <array>
#include <span>
#include <vector>

namespace engine
{
class Sprite;
}

enum class Tank_Scale {
    Screen,  // (Scale_X, Scale_Y)
    Uniform, // avg
    Level,   // x avg, y the overlay's empty-bar fraction of avg
};

struct Tank_Row {
    const char* file;
    engine::Vec2 open; // design point while the overlay is open
    Tank_Scale scale;
    engine::Vec2 anchor;
};

inline constexpr engine::Vec2 Tank_Centre{0.5f, 0.5f};
inline constexpr engine::Vec2 Tank_Foot{0.5f, 0};

// For static_asserts that a named row sits where its member expects it.
constexpr bool Same_Name(const char* a, const char* b)
{
    for (; *a != 0 && *a == *b; ++a)
        ++b;
    return *a == *b;
}

// Adds the rows to the care screen in table order (one z: creation order is
// drawing order) at their open points, then the five sparkles with their frame
// loops, starts the pulse of the back button and of the hint (rows `back` and
// `label`) and parks everything. Returns the rows' sprites.
std::vector<engine::Sprite*> Create_Tank_View(Car_CareView& care, std::span<const Tank_Row> rows,
                                              float emptyLevelY, int back, int label,
                                              std::array<engine::Sprite*, 5>& stars);

// Opening: every row to its open point, then the hint at `hintAt` (design)
// for two seconds, pulsing.
void Open_Tank_View(const Car_CareView& care, std::span<const Tank_Row> rows,
                    const std::vector<engine::Sprite*>& sprites, engine::Sprite* label, engine::Vec2 hintAt);

// The five sparkles to random window points.
void Scatter_Tank_Stars(Car_CareView& care, const std::array<engine::Sprite*, 5>& stars);
