/*
 * Shared helpers for hit tests, sprite placement and drag sounds; the stage's members rely on its
 * layer, scales and gate pointer being filled in first.
 */
#include "game/ui/Screen_Stage.hpp"

#include "game/app/Sounds.hpp"

#include "engine/base/Random.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

#include <cassert>

using namespace engine;

bool Stage_Hit(const Node* node, Vec2 p)
{
    return node != nullptr && node->getBoundingBox().containsPoint(p);
}

bool Stage_Overlap(const Node* a, const Node* b)
{
    return a != nullptr && b != nullptr && a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

void Stage_Park(Node* node, Vec2 where)
{
    assert(node != nullptr && "parking a tool that was never built");
    node->setPosition(where);
}

Sprite* Screen_Stage::Add_Sprite(const std::string& file, int z) const
{
    assert(layer != nullptr);
    auto sprite = Sprite::create(file);
    sprite->setScale(scaleX, scaleY);
    // The layer keeps the sprite alive once the local reference goes, so the returned pointer
    // holds only while the sprite stays a child.
    layer->addChild(sprite.get(), z);
    return sprite.get();
}

Vec2 Screen_Stage::Random_Window_Point() const
{
    // Separate statements fix the draw order, which C++ leaves open between the arguments of one
    // call.
    const uint32_t rx = Random::next32() & 1023u;
    const uint32_t ry = Random::next32() % 768u;
    return Vec2(scaleX * float(rx), scaleY * float(ry));
}

void Screen_Stage::Start_Drag_Sound(int index) const
{
    assert(canPlayDragSound != nullptr);
    if (!*canPlayDragSound) return;
    Sounds::Play_Sound(index);
    *canPlayDragSound = false;
}
