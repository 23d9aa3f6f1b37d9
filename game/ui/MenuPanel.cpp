/*
 * Builds menus through createWithArray, where initialisation runs and can fail, and overrides how
 * the menu receives touches and which item takes them.
 */
#include "game/ui/MenuPanel.hpp"

#include "engine/input/Touch.hpp"
#include "engine/scene/Director.hpp"

using engine::MenuItem;
using engine::RefPtr;

RefPtr<MenuPanel> MenuPanel::create() { return createWithArray({}); }

RefPtr<MenuPanel> MenuPanel::createWithItems(MenuItem* item, std::initializer_list<MenuItem*> rest)
{
    std::vector<MenuItem*> items;
    // A null first item gives an empty menu even when rest holds items; a rest of {a, null, b}
    // adds only a.
    if (item != nullptr) {
        items.push_back(item);
        for (MenuItem* more : rest) {
            if (more == nullptr) break;
            items.push_back(more);
        }
    }
    return createWithArray(items);
}

RefPtr<MenuPanel> MenuPanel::createWithArray(const std::vector<MenuItem*>& items)
{
    RefPtr<MenuPanel> panel(new MenuPanel());
    if (!panel->initWithArray(items)) return nullptr;
    return panel;
}

void MenuPanel::registerWithTouchDispatcher()
{
    engine::Director::instance().getTouchDispatcher().addTargetedDelegate(this, Touch_Priority, false);
}

MenuItem* MenuPanel::itemForTouch(engine::Touch* touch)
{
    // Item rectangles are compared in the menu's own space, so the touch is converted first.
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    const std::vector<engine::Node*> order = sortedChildren();
    // Walking the sorted children backwards meets the last drawn first. Hidden or disabled items
    // are skipped, so one beneath them can still take the touch.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(p)) return item;
    }
    return nullptr;
}

std::vector<MenuItem*> MenuPanel::untilNull(std::initializer_list<MenuItem*> items)
{
    std::vector<MenuItem*> out;
    for (MenuItem* item : items) {
        if (item == nullptr) break;
        out.push_back(item);
    }
    return out;
}
