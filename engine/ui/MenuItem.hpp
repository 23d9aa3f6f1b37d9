#pragma once
// Menu items: nodes a Menu hit-tests and activates. An item's rectangle is its
// bounding box in the menu's space. activate() runs the callback when the item
// is enabled, holding a reference to the item for the call (the callback may
// remove the menu or replace the scene).
#include "engine/scene/Sprite.hpp"

#include <functional>

namespace engine
{

class MenuItem : public Node
{
  public:
    using Callback = std::function<void(MenuItem* sender)>;

    static RefPtr<MenuItem> create(Callback callback = {});
    const char* typeName() const override { return "MenuItem"; }
    bool supportsOpacity() const override { return true; }

    virtual void activate();
    // Highlight while a finger is on the item.
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }
    bool hasCallback() const { return bool(m_callback); }
    // Bounding box in the parent's (menu's) space.
    Rect rect() const { return getBoundingBox(); }

  protected:
    MenuItem() { setAnchorPoint(Vec2(0.5f, 0.5f)); }
    Callback m_callback;
    bool m_selected = false;
    bool m_enabled = true;
};

// An item shown by sprites: the normal image, and optionally a selected image
// (shown while selected) and a disabled image (shown while disabled). The
// images are children at the item's origin; the item's content size is the
// normal image's. Opacity and colour set on the item pass on to its images.
// Dumps name the normal image's picture.
class MenuItemSprite : public MenuItem
{
  public:
    static RefPtr<MenuItemSprite> create(Sprite* normal, Sprite* selected = nullptr,
                                         Sprite* disabled = nullptr, Callback callback = {});
    static RefPtr<MenuItemSprite> create(Sprite* normal, Sprite* selected, Callback callback);
    const char* typeName() const override { return "MenuItemSprite"; }
    std::string textureFileName() const override;

    // Replaces an image (null removes it; the normal image must stay set).
    void setNormalImage(Sprite* image);
    void setSelectedImage(Sprite* image);
    void setDisabledImage(Sprite* image);
    Sprite* getNormalImage() const { return m_normal; }
    Sprite* getSelectedImage() const { return m_selectedImage; }
    Sprite* getDisabledImage() const { return m_disabled; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setOpacity(uint8_t opacity) override;
    void setColor(Color3B color) override;

  protected:
    MenuItemSprite() = default;
    void replaceImage(Sprite*& slot, Sprite* image, int z);
    void updateImagesVisibility();
    Sprite* m_normal = nullptr; // children of this item
    Sprite* m_selectedImage = nullptr;
    Sprite* m_disabled = nullptr;
};

// MenuItemSprite made from picture files.
class MenuItemImage : public MenuItemSprite
{
  public:
    static RefPtr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                        Callback callback = {});
    static RefPtr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                        const std::string& disabledFile, Callback callback);
    const char* typeName() const override { return "MenuItemImage"; }

  protected:
    MenuItemImage() = default;
};

} // namespace engine
