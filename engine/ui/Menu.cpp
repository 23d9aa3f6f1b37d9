/*
 * Leads one touch at a time to the items of a menu. touchBegan claims a touch that lands on an
 * item and starts tracking; touchMoved updates the highlight, and the end or cancelling of the
 * touch, removal of the item or leaving the scene brings the state back to Waiting. State and
 * m_selectedItem have to change together, since a state left at TrackingTouch makes touchBegan
 * refuse later touches. The align methods place the children around the menu's origin.
 */
#include "engine/ui/Menu.hpp"

#include "engine/base/Log.hpp"
#include "engine/scene/Director.hpp"

#include <algorithm>

namespace engine
{

RefPtr<Menu> Menu::create() { return createWithArray({}); }

RefPtr<Menu> Menu::create(std::initializer_list<MenuItem*> items)
{
    return createWithArray(std::vector<MenuItem*>(items));
}

RefPtr<Menu> Menu::createWithArray(const std::vector<MenuItem*>& items)
{
    RefPtr<Menu> m(new Menu());
    if (!m->initWithArray(items)) return nullptr;
    return m;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items)
{
    if (!Layer::init()) return false;
    m_touchEnabled = true; // registers when it enters the running scene
    m_touchMode = TouchMode::OneByOne;
    m_touchPriority = kMenuHandlerPriority;
    m_swallowsTouches = true;
    m_enabled = true;
    m_state = MenuState::Waiting;
    // At the window centre; items are placed relative to it.
    Size win = Director::instance().getWinSize();
    // With the anchor ignored, the position sets the menu's origin. Were the anchor used, the
    // half-window offset would put that origin back at the window's corner.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
    for (MenuItem* item : items)
        if (item) addChild(item, 0);
    return true;
}

void Menu::registerWithTouchDispatcher()
{
    Director::instance().getTouchDispatcher().addTargetedDelegate(this, kMenuHandlerPriority, true);
}

bool Menu::isVisibleInHierarchy() const
{
    // Hiding a parent does not change this node's own flag, so the whole chain has to be asked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch)
{
    // Item rectangles are in the menu's space.
    Vec2 p = convertToNodeSpace(touch->getLocation());
    for (auto& child : m_children) {
        // Other kinds of node may sit in the menu too; the cast passes them over.
        auto* item = dynamic_cast<MenuItem*>(child.get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch)
{
    // The state test keeps a second finger from taking over m_selectedItem during a press.
    if (m_state != MenuState::Waiting || !m_enabled || !isVisibleInHierarchy()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    m_selectedItem = item;
    m_state = MenuState::TrackingTouch;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch)
{
    if (m_state != MenuState::TrackingTouch) {
        logDebug("Menu::touchMoved: invalid state");
        return;
    }
    if (!m_selectedItem) return;
    // Highlight the pressed item only while the finger is on it.
    bool on = itemForTouch(touch) == m_selectedItem.get();
    // Called only on a change, not on each move. An item hidden or disabled during the press fails
    // the hit test and loses its highlight here.
    if (on && !m_selectedItem->isSelected())
        m_selectedItem->selected();
    else if (!on && m_selectedItem->isSelected())
        m_selectedItem->unselected();
}

void Menu::touchEnded(Touch* touch)
{
    if (m_state != MenuState::TrackingTouch) {
        logDebug("Menu::touchEnded: invalid state");
        return;
    }
    // The item moves to a local and the state is reset before the callback can run, so the
    // callback finds a menu ready for the next touch. The local also keeps the item alive if it is
    // removed.
    RefPtr<MenuItem> item = std::move(m_selectedItem);
    m_state = MenuState::Waiting;
    if (!item) return;
    item->unselected();
    // Activation comes last: the callback may release this menu, so no member may be used after
    // it.
    if (itemForTouch(touch) == item.get()) item->activate();
}

void Menu::touchCancelled(Touch*)
{
    if (m_state != MenuState::TrackingTouch) {
        logDebug("Menu::touchCancelled: invalid state");
        return;
    }
    RefPtr<MenuItem> item = std::move(m_selectedItem);
    m_state = MenuState::Waiting;
    if (item) item->unselected();
}

void Menu::setOpacity(uint8_t opacity)
{
    Layer::setOpacity(opacity);
    // Reaches the children present at the call.
    for (auto& c : m_children)
        if (c->supportsOpacity()) c->setOpacity(opacity);
}

void Menu::setColor(Color3B color)
{
    Layer::setColor(color);
    for (auto& c : m_children)
        if (c->supportsOpacity()) c->setColor(color);
}

void Menu::removeChild(Node* child, bool cleanup)
{
    // Dropping the pressed item also ends the tracking, so later events of that touch stop at the
    // state checks.
    if (child && child == m_selectedItem.get()) {
        m_selectedItem = nullptr;
        m_state = MenuState::Waiting;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsVertically(float padding)
{
    // Starts one padding short because the loop adds one per child, while the gaps are one fewer.
    // Heights 20 and 40 with padding 5 give 65, and the centres land at y = 22.5 and y = -12.5.
    float height = -padding;
    for (auto& c : m_children)
        height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2.0f;
    for (auto& c : m_children) {
        float h = c->getContentSize().height * c->getScaleY();
        // This is the centre of the item's slot, which fits the middle anchor that MenuItem sets.
        c->setPosition(Vec2(0, y - h / 2.0f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding)
{
    float width = -padding;
    for (auto& c : m_children)
        width += c->getContentSize().width * c->getScaleX() + padding;
    // The row runs from the left edge to the right, where the column runs from the top down.
    // Widths 30 and 50 with padding 10 give 90, so x starts at -45 and the centres are -30 and 20.
    float x = -width / 2.0f;
    for (auto& c : m_children) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Vec2(x + w / 2.0f, 0));
        x += w + padding;
    }
}

void Menu::onExit()
{
    // A touch in progress ends here without firing.
    if (m_state == MenuState::TrackingTouch) {
        if (m_selectedItem) m_selectedItem->unselected();
        m_selectedItem = nullptr;
        m_state = MenuState::Waiting;
    }
    Layer::onExit();
}

} // namespace engine
