#pragma once
// MenuTouchDown: a menu that fires an item the moment a finger comes down on it
// (the engine's Menu fires on release). Lifting the finger only takes the
// highlight away. The race's pedals and brake use it so pressing reacts at once.
//
// It registers as a targeted handler at priority 0 and does not swallow, so
// the layers below (the race layer's own all-at-once handlers) still get the
// same touches. One touch is tracked at a time; a second finger on another item
// is ignored until the first is lifted.
//
//   began     not claimed when already tracking, when the menu is disabled or
//             invisible, when an ancestor is invisible, or when no item is
//             under the touch; else the item is selected and activated at once
//   moved     the highlight follows the finger to the item under it (or none);
//             nothing fires
//   ended /   the highlighted item is unselected, nothing fires
//   cancelled
#include "engine/ui/Menu.hpp"

#include <cstdarg>
#include <vector>

class MenuTouchDown : public engine::Menu
{
  public:
    // An empty menu.
    static engine::RefPtr<MenuTouchDown> create();
    // The given items, up to the first null one (a trailing nullptr ends the
    // list as callers of the classic form write it).
    template <class... Ts> static engine::RefPtr<MenuTouchDown> create(engine::MenuItem* first, Ts&&... rest)
    {
        std::vector<engine::MenuItem*> items;
        bool ended = false;
        for (engine::MenuItem* item : {first, static_cast<engine::MenuItem*>(rest)...}) {
            ended = ended || item == nullptr;
            if (!ended) items.push_back(item);
        }
        return createWithArray(items);
    }
    // First item, then a variable argument list of MenuItem* ended by null.
    static engine::RefPtr<MenuTouchDown> createWithItems(engine::MenuItem* first, va_list args);
    // Null on failure.
    static engine::RefPtr<MenuTouchDown> createWithArray(const std::vector<engine::MenuItem*>& items);

    const char* typeName() const override { return "MenuTouchDown"; }

    static constexpr int Touch_Priority = 0;

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

  protected:
    MenuTouchDown() = default;

  private:
    void releaseItem(const char* handler);
};
