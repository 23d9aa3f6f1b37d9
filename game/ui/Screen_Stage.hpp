#pragma once
// What every part of a screen with several activities or categories works on:
// the screen layer its sprites live in, the window size and scale factors read
// when the screen was built, and the helpers every part uses (design points,
// hit tests, parking). The screen owns its stage; its parts keep a pointer.
#include "engine/math/Math.hpp"

#include <string>

namespace engine
{
class Layer;
class Node;
class Sprite;
} // namespace engine

// Whether `p` lies in the node's bounding box (parent space); false for null.
bool Stage_Hit(const engine::Node* node, engine::Vec2 p);
// Whether the two bounding boxes intersect; false when either is null.
bool Stage_Overlap(const engine::Node* a, const engine::Node* b);
// Moves a built node to a parking point (window pixels, far outside any
// window): hidden from sight and from hit tests, its actions still running.
void Stage_Park(engine::Node* node, engine::Vec2 where);

struct Screen_Stage {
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
