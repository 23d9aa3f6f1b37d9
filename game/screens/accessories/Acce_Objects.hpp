#pragma once
// Animated add-ons: fifteen looping add-ons (boosters, a sword, fire, hands,
// horns, a monster, eyes, a scratch, nails, wings, tanks). A thumbnail dragged
// onto the car and let go over it places the add-on where the finger lifts,
// animating for the rest of the visit. A placed add-on can be picked in any
// category and moved while the add-ons are the current category; dragged off
// the body it is gone for good.
#include "game/screens/accessories/Acce_Category.hpp"

#include <array>
#include <vector>

class Acce_Car;

class Acce_Objects : public Acce_Category
{
  public:
    static constexpr int Count = 15;
    // The k-th add-on placed in the visit (from 0) has this tag plus k.
    static constexpr int First_Tag = 10000;

    Acce_Objects() : Acce_Category(Acce_Action_Tag::Objects, 5, {1517, 544}) {}

    // The thumbnails, then the invisible dragged pictures, then the page buttons.
    void Create(const Acce_Stage& stage, Acce_Car& car);
    void Create_Hint() { Acce_Category::Create_Hint("Hint_DRAG_&_SET.png"); }

    void Touch_Began_On_Thumbs(engine::Vec2 p); // the thumbnail pick (add-ons open)
    void Touch_Began_On_Placed(engine::Vec2 p); // the placed-add-on pick (every category)
    void Touch_Moved(engine::Vec2 p);
    // The drop, when a thumbnail was picked in this touch.
    void Touch_Ended(engine::Vec2 p);
    void AV_Animated_object_Create(engine::Vec2 at);

    // The placed add-on with this index (0-based) or this tag, or null once
    // it was dragged off the car (or for one never placed).
    engine::Sprite* Placed(int index) const;
    engine::Sprite* Placed_By_Tag(int tag) const { return Placed(tag - First_Tag); }

    std::array<engine::Sprite*, Count> AV_Object_Thumb{}, AV_Object_Hidden_Thumb{};
    int AV_Selected_Object = 0;   // 0 none, else 1..15; cleared at every touch end
    int AV_Picked_Object_Tag = 0; // 0 none, else a placed add-on's tag
    int AV_Object_Count = 0;      // placed in this visit; never decreases
    engine::Sprite* AV_Last_Object = nullptr;

  private:
    Acce_Car* m_car = nullptr;
    // Every add-on placed in the visit at its index (tag - First_Tag); null
    // once dragged off. A touch finds one at once instead of searching the
    // layer's children for each tag.
    std::vector<engine::Sprite*> m_placed;
};
