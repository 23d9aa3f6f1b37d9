#include "game/ui/MenuPanel.hpp"

#include "engine/scene/Director.hpp"

using engine::MenuItem;
using engine::RefPtr;

RefPtr<MenuPanel> MenuPanel::create() { return createWithArray({}); }

RefPtr<MenuPanel> MenuPanel::createWithItems(MenuItem* item, std::initializer_list<MenuItem*> rest)
{
    std::vector<MenuItem*> items;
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

std::vector<MenuItem*> MenuPanel::untilNull(std::initializer_list<MenuItem*> items)
{
    std::vector<MenuItem*> out;
    for (MenuItem* item : items) {
        if (item == nullptr) break;
        out.push_back(item);
    }
    return out;
}
