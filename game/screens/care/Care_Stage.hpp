#pragma once
// What every part of the care screen works on: the screen layer its sprites
// live in, the window size and scale factors read when the screen was built,
// and the helpers every activity uses (design points, hit tests, parking).
//
// An activity object (Care_Washing, Care_Dents, ...) keeps a pointer to the
// screen's stage; the stage outlives it (both belong to Car_CareView).
#include "engine/math/Math.hpp"

#include <string>

namespace engine
{
class Layer;
class Node;
class Sprite;
} // namespace engine

// Parking points, window pixels far outside any window. A dent counts as off
// the car once its y is above 1000 window pixels, which every point here is.
inline constexpr engine::Vec2 Care_Park_Point{50000.0f, 50000.0f};
inline constexpr engine::Vec2 Star_Park_Point{456456.0f, 456456.0f};
inline constexpr engine::Vec2 Star_Leave_Point{64787.0f, 87567.0f};
inline constexpr engine::Vec2 Dust_Park_Point{456545.0f, 456456.0f};
inline constexpr engine::Vec2 Dent_Park_Point{4564564.0f, 564654.0f};
inline constexpr engine::Vec2 Dent_Wait_Point{125454.0f, 45645456.0f};
inline constexpr engine::Vec2 Label_Park_Point{654564.0f, 4654654.0f};

// Whether `p` lies in the node's bounding box (parent space); false for null.
bool Care_Hit(const engine::Node* node, engine::Vec2 p);
// Whether the two bounding boxes intersect; false when either is null.
bool Care_Overlap(const engine::Node* a, const engine::Node* b);
// Moves a built node to a parking point: hidden, its actions still running.
void Care_Park(engine::Node* node, engine::Vec2 where = Care_Park_Point);

struct Care_Stage {
    engine::Layer* layer = nullptr;
    engine::Size win;
    float scaleX = 1, scaleY = 1;
    // The screen's drag-sound gate: a looping drag sound starts at most once
    // per touch (cleared when one starts, set again at every touch end).
    bool* canPlayDragSound = nullptr;

    // Design point (x, y) placed through the scale factors.
    engine::Vec2 Design(float x, float y) const { return {x * scaleX, y * scaleY}; }
    float Avg_Scale() const { return (scaleX + scaleY) / 2; }
    // A sprite of `file`, scaled by (scaleX, scaleY), added to the layer at z.
    engine::Sprite* Add_Sprite(const std::string& file, int z) const;
    // Uniformly random design point of the window: x from the low 10 bits of
    // one random number, y from another modulo 768 (two draws, x first).
    engine::Vec2 Random_Window_Point() const;
    // Plays catalogue sound `index` (looping) unless one already started in
    // this touch.
    void Start_Drag_Sound(int index) const;
};
