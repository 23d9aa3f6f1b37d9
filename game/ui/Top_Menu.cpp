/*
 * Builds the folded menu on a layer and animates it open and shut by giving the panel and items
 * timed engine actions. Top_Menu_Build has to run first: it fills the pointers in Top_Menu_Parts
 * that the open, close and sound functions use without a null check. Opening and closing mirror
 * each other and leave Top_Menu_State as it is, so tracking it is up to the caller.
 */
#include "game/ui/Top_Menu.hpp"

#include "game/app/Sounds.hpp"
#include "game/ui/MenuPanel.hpp"

#include "engine/actions/ActionEase.hpp"
#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/ui/MenuItem.hpp"

using namespace engine;

namespace
{

constexpr int kMenuZ = 25;

// Both pictures of an item become `file` (fresh sprites, through the cache).
void setItemPicture(MenuItemImage* item, const char* file)
{
    item->setNormalImage(Sprite::create(file).get());
    item->setSelectedImage(Sprite::create(file).get());
}

void springTo(MenuItem* item, float delay, Vec2 target)
{
    // The target is a fixed position, not an offset, so a move started halfway through another
    // still ends in the right place. A delay of 0.3 ends 1.3 seconds after the call.
    item->runAction(
        Sequence::create(DelayTime::create(delay), EaseBounceOut::create(MoveTo::create(1.0f, target).get()))
            .get());
}

// Used for the panel only; the items' positions in the layout are taken unscaled.
Vec2 design(Vec2 p, Vec2 scale) { return {p.x * scale.x, p.y * scale.y}; }

} // namespace

std::vector<std::string> Top_Menu_Pictures(const Top_Menu_Layout& layout)
{
    // Keep this list in step with what Top_Menu_Build creates. toggleOpen is not in it, because it
    // is first asked for when the menu opens.
    std::vector<std::string> pictures = {"MM_PANEL.png", layout.toggleClosed, layout.home,
                                         layout.carSelection, layout.share};
    for (const std::string& sound : Sounds::Sound_Switch_Pictures(layout.soundOn, layout.soundOff))
        pictures.push_back(sound);
    return pictures;
}

void Top_Menu_Build(Layer& layer, Top_Menu_Parts& parts, const Top_Menu_Layout& layout, Vec2 scale,
                    std::function<void(MenuItem*)> onTouch)
{
    auto panel = Sprite::create("MM_PANEL.png");
    panel->setFlipX(layout.flipPanel);
    panel->setPosition(design(layout.panelOpen, scale));
    panel->setScale(scale.x, scale.y);
    layer.addChild(panel.get(), kMenuZ);
    // The shift is in design units: 100 at a scale.x of 1.5 moves the panel 150. Top_Menu_Close
    // works out the same point, so both must change together.
    panel->setPositionX(panel->getPositionX() + layout.panelClosedShift * scale.x);
    parts.Top_Panel = panel.get();

    // One factor for both axes keeps the items undistorted where the panel stretches: a scale of
    // (1, 1.5) gives 1.25.
    const float avg = (scale.x + scale.y) / 2;
    auto makeItem = [&](const char* file, int tag) {
        auto item = MenuItemImage::create(file, file, onTouch);
        item->setPosition(layout.folded);
        item->setScale(avg);
        item->setTag(tag);
        return item;
    };
    auto toggle = makeItem(layout.toggleClosed, Top_Toggle_Tag);
    auto home = makeItem(layout.home, Top_Home_Tag);
    auto carSelection = makeItem(layout.carSelection, Top_Car_Selection_Tag);
    auto share = makeItem(layout.share, Top_Share_Tag);
    auto sound = makeItem(layout.soundOn, Top_Sound_Tag);
    // These pointers do not own the items, so they are good only as long as the menu on the layer
    // keeps the items alive.
    parts.Top_Toggle_Item = toggle.get();
    parts.Home_Item = home.get();
    parts.Car_Selection_Item = carSelection.get();
    parts.Share_Item = share.get();
    parts.Sound_Item = sound.get();

    auto menu = MenuPanel::create(home, carSelection, share, sound, toggle);
    layer.addChild(menu.get(), kMenuZ);
    parts.Top_Menu = menu.get();
    parts.Top_Menu_State = Top_Menu_Mode::Closed;

    // The item was made with the "on" picture; this swaps in the one for the switch's actual
    // state.
    Top_Menu_Show_Sound(parts, layout, Sounds::Apply_Sound_Switch(true));

    // Folded: only the toggle shows; the others cannot be pressed.
    for (MenuItemImage* item :
         {parts.Home_Item, parts.Car_Selection_Item, parts.Share_Item, parts.Sound_Item}) {
        // All five items lie on the same folded point, so an enabled hidden one could compete with
        // the toggle for a press.
        item->setEnabled(false);
        item->runAction(Sequence::create(DelayTime::create(0.0f), FadeOut::create(0.001f)).get());
    }
}

void Top_Menu_Open(Top_Menu_Parts& parts, const Top_Menu_Layout& layout, Vec2 scale)
{
    setItemPicture(parts.Top_Toggle_Item, layout.toggleOpen);

    parts.Top_Panel->stopAllActions();
    parts.Top_Panel->runAction(MoveTo::create(0.5f, design(layout.panelOpen, scale)).get());

    // This must come before the new moves, which it would stop too. It also drops a fade-out still
    // waiting from a close, which would hide the reopened items.
    for (MenuItemImage* item : {parts.Top_Toggle_Item, parts.Home_Item, parts.Car_Selection_Item,
                                parts.Share_Item, parts.Sound_Item})
        item->stopAllActions();
    springTo(parts.Top_Toggle_Item, 0.1f, layout.folded);
    springTo(parts.Home_Item, 0.15f, layout.openHome);
    springTo(parts.Car_Selection_Item, 0.2f, layout.openCarSelection);
    springTo(parts.Share_Item, 0.25f, layout.openShare);
    springTo(parts.Sound_Item, 0.3f, layout.openSound);

    for (MenuItemImage* item :
         {parts.Home_Item, parts.Car_Selection_Item, parts.Share_Item, parts.Sound_Item}) {
        item->setEnabled(true);
        item->runAction(Sequence::create(DelayTime::create(0.0f), FadeIn::create(0.001f)).get());
    }
    if (layout.soundAfterOpening >= 0) Sounds::Play_Sound(layout.soundAfterOpening);
}

void Top_Menu_Close(Top_Menu_Parts& parts, const Top_Menu_Layout& layout, Vec2 scale)
{
    setItemPicture(parts.Top_Toggle_Item, layout.toggleClosed);

    const Vec2 closed = design(layout.panelOpen, scale) + Vec2(layout.panelClosedShift * scale.x, 0);
    parts.Top_Panel->stopAllActions();
    // The panel waits half a second while the items start home, and arrives at 1.0 seconds.
    parts.Top_Panel->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, closed)).get());

    for (MenuItemImage* item : {parts.Top_Toggle_Item, parts.Home_Item, parts.Car_Selection_Item,
                                parts.Share_Item, parts.Sound_Item})
        item->stopAllActions();
    // The reverse of the opening order: the sound item leaves first and the toggle last.
    springTo(parts.Sound_Item, 0.1f, layout.folded);
    springTo(parts.Share_Item, 0.15f, layout.folded);
    springTo(parts.Car_Selection_Item, 0.2f, layout.folded);
    springTo(parts.Home_Item, 0.25f, layout.folded);
    springTo(parts.Top_Toggle_Item, 0.3f, layout.folded);

    for (MenuItemImage* item :
         {parts.Home_Item, parts.Car_Selection_Item, parts.Share_Item, parts.Sound_Item}) {
        // Presses are off at once, although the items stay visible for another second. The fade
        // comes before their moves end (sound at 1.1 seconds, home at 1.25), so the last bounces
        // are not seen.
        item->setEnabled(false);
        item->runAction(Sequence::create(DelayTime::create(1.0f), FadeOut::create(0.001f)).get());
    }
}

void Top_Menu_Show_Sound(Top_Menu_Parts& parts, const Top_Menu_Layout& layout, bool on)
{
    setItemPicture(parts.Sound_Item, on ? layout.soundOn : layout.soundOff);
}
