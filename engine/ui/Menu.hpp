#pragma once
// A layer of menu items. By default it covers the window and sits at the window
// centre (items are placed relative to that centre), and registers, while in
// the running scene, as a targeted one-touch handler at priority
// kMenuHandlerPriority (-128) that swallows the touches it claims.
//
// Touch handling (overridable; subclasses reuse itemForTouch and the state):
// - began: not claimed when already tracking a touch, when the menu is
//   disabled or invisible, when an ancestor is invisible, or when no item is
//   under the touch. Else the item is remembered as m_selectedItem, selected
//   (highlighted), and the touch is claimed.
// - moved: the remembered item is highlighted only while the touch is on it.
// - ended: the item is unselected and activated if the touch is still on it.
// - cancelled: the item is unselected; nothing fires.
// Opacity and colour set on the menu pass on to its items.
#include "engine/scene/Layer.hpp"
#include "engine/ui/MenuItem.hpp"

#include <initializer_list>
#include <vector>

namespace engine
{

constexpr int kMenuHandlerPriority = -128;

enum class MenuState { Waiting, TrackingTouch };

class Menu : public Layer
{
  public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> create(std::initializer_list<MenuItem*> items);
    // Raw pointers or RefPtrs of items; nullptr entries are skipped.
    template <class... Ts> static RefPtr<Menu> create(Ts&&... items)
    {
        return createWithArray({static_cast<MenuItem*>(items)...});
    }
    static RefPtr<Menu> createWithArray(const std::vector<MenuItem*>& items);
    const char* typeName() const override { return "Menu"; }
    bool supportsOpacity() const override { return true; }

    // Sets up the menu with items (z 0, in order); false on failure.
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    MenuState getState() const { return m_state; }
    MenuItem* getSelectedItem() const { return m_selectedItem.get(); }

    void setOpacity(uint8_t opacity) override;
    void setColor(Color3B color) override;
    void removeChild(Node* child, bool cleanup = true) override;

    // Lays the items out in a column / row centred on the menu's origin.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    void onExit() override;

  protected:
    Menu() = default;
    // First enabled, visible item (in the order added) whose rectangle holds
    // the touch; null if none.
    virtual MenuItem* itemForTouch(Touch* touch);
    // True when this menu and all its ancestors are visible.
    bool isVisibleInHierarchy() const;

    MenuState m_state = MenuState::Waiting;
    RefPtr<MenuItem> m_selectedItem;
    bool m_enabled = true;
};

} // namespace engine
