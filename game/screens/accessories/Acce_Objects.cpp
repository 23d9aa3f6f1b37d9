/*
 * Turns a thumbnail drag into a looping add-on on the car, and lets placed add-ons be moved or
 * dragged off. A touch first records what it hit, either a thumbnail number or a placed add-on's
 * tag; Touch_Moved then acts on both records, and Touch_Ended tries the drop. The finger carries a
 * separate picture, so the thumbnail itself never leaves its page and is only hidden meanwhile.
 * Create must run first, as it attaches the stage and supplies the car that the overlap tests ask.
 */
#include "game/screens/accessories/Acce_Objects.hpp"

#include "game/app/GameState.hpp"
#include "game/screens/accessories/Acce_Car.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/base/Log.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

#include <string>
#include <vector>

using namespace engine;

namespace
{

constexpr int kAddOnZ = 15;
constexpr Vec2 kHiddenThumbPark{4654564.0f, 646465.0f};

struct Add_On_Frames {
    std::vector<std::string> frames; // the first frame first
    float seconds;                   // per frame
};

// Add-on n (1..15): its looping frames.
Add_On_Frames Frames_Of(int n)
{
    // Add-ons 4 and 10 have frame names that fit no numbered pattern, so they return before the
    // table is read. Their empty table entries only keep the index at n - 1.
    if (n == 4) return {{"AV_AOBJ_SWORD_IPAD.png", "AV_AOBJ_BLOOD_IPAD.png"}, 0.5f};
    if (n == 10)
        return {{"AV_AOBJ_CAR SCRACH_IPAD3.png", "AV_AOBJ_HAND2_IPAD3.png", "AV_AOBJ_HAND_IPAD3.png"}, 0.1f};
    // The others are numbered: stem + 1..frames + suffix.
    struct Numbered {
        const char* stem;
        const char* suffix;
        int frames;
        float seconds;
    };
    static constexpr Numbered kNumbered[15] = {
        {"AV_AOBJ_BOOSTER", "_IPAD.png", 5, 0.05f},  {"AV_AOBJ_BOOSTER", "_IPAD2.png", 3, 0.03f},
        {"AV_AOBJ_BOOSTER", "_IPAD3.png", 7, 0.05f}, {},
        {"AV_AOBJ_FIRE", "_IPAD.png", 5, 0.1f},      {"AV_AOBJ_HAND", "_IPAD.png", 3, 0.1f},
        {"AV_AOBJ_HORN", "_IPAD.png", 2, 0.1f},      {"AV_AOBJ_MONSTER", "_IPAD.png", 3, 0.1f},
        {"AV_AOBJ_EYE", "_IPAD.png", 2, 0.1f},       {},
        {"AV_AOBJ_HAND", "_IPAD2.png", 2, 0.1f},     {"AV_AOBJ_NAIL", "_IPAD.png", 2, 0.1f},
        {"AV_AOBJ_WING", "_IPAD.png", 6, 0.1f},      {"AV_AOBJ_NAIL", "_IPAD2.png", 5, 0.1f},
        {"AV_AOBJ_TANK", "_IPAD.png", 5, 0.1f},
    };
    // n must be 1 to 15, as the index is not checked. For n = 2 the loop builds
    // AV_AOBJ_BOOSTER1_IPAD2.png to AV_AOBJ_BOOSTER3_IPAD2.png at 0.03 s each, a cycle of 0.09 s.
    const Numbered& a = kNumbered[n - 1];
    Add_On_Frames result{{}, a.seconds};
    for (int i = 1; i <= a.frames; ++i)
        result.frames.push_back(a.stem + std::to_string(i) + a.suffix);
    return result;
}

} // namespace

void Acce_Objects::Create(const Acce_Stage& stage, Acce_Car& car)
{
    Attach(stage);
    m_car = &car;
    for (int i = 0; i < Count; ++i) {
        Begin_Item();
        AV_Object_Thumb[i] = Add_Thumb_Layer("Animated_Object_Thumb_" + std::to_string(i + 1) + ".png");
    }
    // The dragged pictures are no layers of the items: paging leaves them be.
    Begin_Item();
    for (int i = 0; i < Count; ++i) {
        AV_Object_Hidden_Thumb[i] =
            Add_Thumb_Layer("AV_Hidden_Thumb_Object_" + std::to_string(i + 1) + ".png");
        AV_Object_Hidden_Thumb[i]->setVisible(false);
    }
    // Add_Thumb_Layer needs an open item, so the dragged pictures used a temporary one. Dropping
    // it discards just the list of pointers; the sprites stay reachable through
    // AV_Object_Hidden_Thumb.
    Items.pop_back();
    Create_Page_Buttons();
}

Sprite* Acce_Objects::Placed(int index) const
{
    // Tag 0 arrives here as index -10000 and gives null like an index past the end.
    if (index < 0 || size_t(index) >= m_placed.size()) return nullptr;
    return m_placed[size_t(index)];
}

void Acce_Objects::Touch_Began_On_Thumbs(Vec2 p)
{
    for (int i = 0; i < Count; ++i)
        if (Stage_Hit(AV_Object_Thumb[i], p)) AV_Selected_Object = i + 1;
}

void Acce_Objects::Touch_Began_On_Placed(Vec2 p)
{
    // Of overlapping add-ons the one placed last wins.
    for (size_t k = 0; k < m_placed.size(); ++k)
        if (Stage_Hit(m_placed[k], p)) AV_Picked_Object_Tag = First_Tag + int(k);
}

void Acce_Objects::Touch_Moved(Vec2 p)
{
    if (AV_Selected_Object >= 1 && AV_Selected_Object <= Count) {
        const size_t i = size_t(AV_Selected_Object - 1);
        AV_Object_Hidden_Thumb[i]->setVisible(true);
        AV_Object_Hidden_Thumb[i]->setPosition(p);
        AV_Object_Thumb[i]->setVisible(false);
    }
    if (AV_Picked_Object_Tag == 0) return;
    Sprite* addOn = Placed_By_Tag(AV_Picked_Object_Tag);
    if (addOn == nullptr) {
        AV_Picked_Object_Tag = 0;
        return;
    }
    // The test uses the add-on's position from before this move. A move that carries it off the
    // body still succeeds, and the next one finds it clear of the car and removes it.
    if (m_car->Touches_Body(addOn)) {
        addOn->setPosition(p);
        if (Which_Car == 1) logDebug("%d", AV_Picked_Object_Tag);
        return;
    }
    // Off the car it can never be picked again: it leaves the layer rather
    // than animating out of view for the rest of the visit.
    m_placed[size_t(AV_Picked_Object_Tag - First_Tag)] = nullptr;
    if (AV_Last_Object == addOn) AV_Last_Object = nullptr;
    addOn->removeFromParent();
    AV_Picked_Object_Tag = 0;
}

void Acce_Objects::Touch_Ended(Vec2 p)
{
    for (int j = 0; j < Count; ++j) {
        AV_Object_Hidden_Thumb[j]->setVisible(false);
        AV_Object_Thumb[j]->setVisible(true);
        // The box test comes before the picture is parked, because parking would take it off the
        // car and no drop could be found.
        if (m_car->Touches_Body(AV_Object_Hidden_Thumb[j])) {
            AV_Animated_object_Create(p);
            continue;
        }
        AV_Object_Hidden_Thumb[j]->setPosition(kHiddenThumbPark);
        for (Sprite* thumb : AV_Object_Thumb)
            thumb->setVisible(true);
    }
}

void Acce_Objects::AV_Animated_object_Create(Vec2 at)
{
    const int n = AV_Selected_Object;
    if (n < 1 || n > Count) return;
    // The dragged picture is put away before the zone test, so a refused drop also restores the
    // thumbnail.
    AV_Object_Hidden_Thumb[size_t(n - 1)]->setVisible(false);
    AV_Object_Hidden_Thumb[size_t(n - 1)]->setPosition(kHiddenThumbPark);
    AV_Object_Thumb[size_t(n - 1)]->setVisible(true);

    // Only where the finger lifts inside the placement zone.
    const Acce_Stage& stage = Stage();
    // The limits are design coordinates scaled to the window and exclude their edges: at scaleX
    // 0.5, x must lie between 583.5 and 965.
    const bool inZone = at.x > 1167 * stage.scaleX && at.x < 1930 * stage.scaleX &&
                        at.y > 80 * stage.scaleY && at.y < 600 * stage.scaleY;
    if (!inZone) return;

    const Add_On_Frames frames = Frames_Of(n);
    Sprite* addOn = stage.Add_Sprite(frames.frames.front(), kAddOnZ);
    addOn->setPosition(at);
    // The tag must match the slot that push_back fills below: the third add-on gets tag 10002 and
    // slot 2. Slots of removed add-ons are therefore emptied and not erased, and the count never
    // goes down.
    addOn->setTag(First_Tag + AV_Object_Count);
    AV_Last_Object = addOn;
    m_placed.push_back(addOn);
    Run(addOn,
        RepeatForever::create(Animate::create(Animation::create(frames.frames, frames.seconds).get()).get()));
    ++AV_Object_Count;
}
