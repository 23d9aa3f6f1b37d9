/*
 * Activates an item as the touch begins, then only moves or clears the highlight. m_state and
 * m_selectedItem carry the touch between handlers: touchBegan sets both, touchMoved changes just
 * the item, and releaseItem resets both so that a new touch can be claimed.
 */
#include "game/ui/MenuTouchDown.hpp"

#include "engine/base/Log.hpp"
#include "engine/scene/Director.hpp"

engine::RefPtr<MenuTouchDown> MenuTouchDown::create() { return createWithArray({}); }

engine::RefPtr<MenuTouchDown> MenuTouchDown::createWithItems(engine::MenuItem* first, va_list args)
{
    std::vector<engine::MenuItem*> items;
    // Null is checked before each va_arg read, so a null first item reads nothing from args. The
    // list must end in null, or the loop reads past the arguments.
    for (engine::MenuItem* item = first; item; item = va_arg(args, engine::MenuItem*))
        items.push_back(item);
    return createWithArray(items);
}

engine::RefPtr<MenuTouchDown> MenuTouchDown::createWithArray(const std::vector<engine::MenuItem*>& items)
{
    engine::RefPtr<MenuTouchDown> menu(new MenuTouchDown());
    if (!menu->initWithArray(items)) return nullptr;
    return menu;
}

void MenuTouchDown::registerWithTouchDispatcher()
{
    engine::Director::instance().getTouchDispatcher().addTargetedDelegate(this, Touch_Priority, false);
}

bool MenuTouchDown::touchBegan(engine::Touch* touch)
{
    if (m_state != engine::MenuState::Waiting || !isVisible() || !m_enabled) return false;
    for (const engine::Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;

    engine::MenuItem* item = itemForTouch(touch);
    if (!item) return false;

    engine::RefPtr<MenuTouchDown> keepAlive(this); // the item's callback may remove the menu
    m_selectedItem = item;
    // Tracking is set before activate(), so a touchBegan arriving during the callback is refused.
    m_state = engine::MenuState::TrackingTouch;
    item->selected();
    item->activate();
    return true;
}

void MenuTouchDown::touchMoved(engine::Touch* touch)
{
    if (m_state != engine::MenuState::TrackingTouch)
        engine::logDebug("[MenuTouchDown touchMoved] -- invalid state");
    engine::MenuItem* item = itemForTouch(touch);
    // Sliding from an item to empty space unselects it and stores null; sliding back highlights it
    // again without activating it.
    if (item == m_selectedItem.get()) return;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = item;
    if (item) item->selected();
}

void MenuTouchDown::touchEnded(engine::Touch*) { releaseItem("touchEnded"); }

void MenuTouchDown::touchCancelled(engine::Touch*) { releaseItem("touchCancelled"); }

void MenuTouchDown::releaseItem(const char* handler)
{
    // A wrong state is only logged; the reset below runs all the same.
    if (m_state != engine::MenuState::TrackingTouch)
        engine::logDebug("[MenuTouchDown %s] -- invalid state", handler);
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
    m_state = engine::MenuState::Waiting;
}
