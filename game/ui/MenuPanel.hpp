#pragma once
// MenuPanel: the menu that holds the top-menu buttons of the care and
// accessories screens. It is an engine menu that registers at priority 0 and
// does not swallow, so the screen's own touch handlers still see touches that
// land on its buttons. Like every menu it sits at the window centre of its
// parent's space and its items are placed relative to that centre.
//
// Where items overlap, the touch goes to the one drawn on top. The top menu's
// buttons spring out from under the toggle and fold back under it, so while
// they pass beneath it a quick second tap on the toggle still reverses the
// menu instead of pressing a button the child cannot see.
#include "engine/ui/Menu.hpp"

#include <initializer_list>
#include <vector>

class MenuPanel : public engine::Menu
{
  public:
    static constexpr int Touch_Priority = 0;

    // No items.
    static engine::RefPtr<MenuPanel> create();
    // The items in order; nullptr entries end the list (what follows is ignored).
    template <class... Ts> static engine::RefPtr<MenuPanel> create(Ts&&... items)
    {
        return createWithArray(untilNull({static_cast<engine::MenuItem*>(items)...}));
    }
    // A first item and the rest, as the variable-argument form did.
    static engine::RefPtr<MenuPanel> createWithItems(engine::MenuItem* item,
                                                     std::initializer_list<engine::MenuItem*> rest);
    // All the others end here: null when the menu's initialisation fails.
    static engine::RefPtr<MenuPanel> createWithArray(const std::vector<engine::MenuItem*>& items);

    const char* typeName() const override { return "MenuPanel"; }
    void registerWithTouchDispatcher() override;

  protected:
    MenuPanel() = default;
    // The topmost enabled, visible item under the touch (the last drawn).
    engine::MenuItem* itemForTouch(engine::Touch* touch) override;

  private:
    static std::vector<engine::MenuItem*> untilNull(std::initializer_list<engine::MenuItem*> items);
};
