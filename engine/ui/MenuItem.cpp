/*
 * Gives menu items their action and their pictures. activate runs the stored callback, while
 * changes of image, selection or enabled state in a sprite item end in updateImagesVisibility,
 * which shows one image and hides the rest. The image slots are plain pointers to children of the
 * item, so they should change only through replaceImage, which keeps slots and child list in step.
 * Items made from files create their sprites and go through the same setters.
 */
#include "engine/ui/MenuItem.hpp"

#include <cassert>

namespace engine
{

RefPtr<MenuItem> MenuItem::create(Callback callback)
{
    RefPtr<MenuItem> item(new MenuItem());
    item->m_callback = std::move(callback);
    return item;
}

void MenuItem::activate()
{
    if (!m_enabled) return;
    // The callback may remove this item or its menu, or replace the scene.
    RefPtr<MenuItem> hold(this);
    // Copied because the callback may call setCallback on this item, which would otherwise replace
    // the function while it runs.
    Callback cb = m_callback;
    if (cb) cb(this);
}

// [MenuItemSprite]

RefPtr<MenuItemSprite> MenuItemSprite::create(Sprite* normal, Sprite* selected, Sprite* disabled,
                                              Callback callback)
{
    assert(normal && "MenuItemSprite: the normal image is required");
    RefPtr<MenuItemSprite> item(new MenuItemSprite());
    item->m_callback = std::move(callback);
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    return item;
}

RefPtr<MenuItemSprite> MenuItemSprite::create(Sprite* normal, Sprite* selected, Callback callback)
{
    return create(normal, selected, nullptr, std::move(callback));
}

std::string MenuItemSprite::textureFileName() const
{
    return m_normal ? m_normal->textureFileName() : std::string();
}

void MenuItemSprite::replaceImage(Sprite*& slot, Sprite* image, int z)
{
    // Without this, setting the same image again would add it and then remove it as the old one.
    if (slot == image) return;
    if (image) {
        // Images sit at the item's origin, drawn with the item's opacity and colour.
        image->removeFromParent();
        // A sprite's usual middle anchor would shift the picture by half its size; the corner
        // anchor lines it up with the item's content rectangle.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        image->setOpacity(m_opacity);
        image->setColor(m_color);
        addChild(image, z);
    }
    // Removal may free the old sprite, so the slot must not be read between this line and the
    // next.
    if (slot) removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Sprite* image)
{
    assert(image && "MenuItemSprite: the normal image is required");
    if (!image) return;
    replaceImage(m_normal, image, 0);
    // Copied at this moment and from the normal image alone: a larger selected image does not
    // widen the touch area, and later size changes of the sprite do not reach the item.
    setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Sprite* image)
{
    replaceImage(m_selectedImage, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Sprite* image)
{
    replaceImage(m_disabled, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility()
{
    // Which image shows: disabled (if any) when disabled, selected (if any)
    // while selected, else the normal one.
    Sprite* shown = m_normal;
    // A disabled item without a disabled image shows the normal one, even while m_selected is set.
    if (!m_enabled && m_disabled)
        shown = m_disabled;
    else if (m_enabled && m_selected && m_selectedImage)
        shown = m_selectedImage;
    for (Sprite* s : {m_normal, m_selectedImage, m_disabled})
        if (s) s->setVisible(s == shown);
}

void MenuItemSprite::selected()
{
    // The base call comes first because it sets the flag that updateImagesVisibility reads.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    // m_selected is left alone, so an item enabled again shows its selected image if nothing has
    // unselected it meanwhile.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(uint8_t opacity)
{
    MenuItem::setOpacity(opacity);
    // Covers the images already set; replaceImage gives the same values to those set later.
    for (Sprite* s : {m_normal, m_selectedImage, m_disabled})
        if (s) s->setOpacity(opacity);
}

void MenuItemSprite::setColor(Color3B color)
{
    MenuItem::setColor(color);
    for (Sprite* s : {m_normal, m_selectedImage, m_disabled})
        if (s) s->setColor(color);
}

// [MenuItemImage]

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                            Callback callback)
{
    return create(normalFile, selectedFile, std::string(), std::move(callback));
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                            const std::string& disabledFile, Callback callback)
{
    RefPtr<MenuItemImage> item(new MenuItemImage());
    item->m_callback = std::move(callback);
    // The temporary RefPtr lives to the end of the statement, long enough for the item to take the
    // sprite as a child. Keeping only the raw pointer in a variable would lose that hold.
    item->setNormalImage(Sprite::create(normalFile).get());
    // A name left empty keeps the slot null, and the normal image then stands in for that state.
    if (!selectedFile.empty()) item->setSelectedImage(Sprite::create(selectedFile).get());
    if (!disabledFile.empty()) item->setDisabledImage(Sprite::create(disabledFile).get());
    return item;
}

} // namespace engine
