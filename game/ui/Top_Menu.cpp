/*
 * Builds the corner menu, runs its fold and unfold animations, and carries out a press on one of
 * its items. Top_Menu_Build creates the panel and the five items in their folded places and stores
 * raw pointers to them in Top_Menu_Parts, so it has to run before the other functions that take
 * the parts. Top_Menu_Touch picks the action by the item's tag; for the toggle it flips
 * Top_Menu_State and starts the opening or closing animation. Table points become panel positions
 * through design() and item positions through inMenu(), and opening and closing share these so
 * that both aim at the places Build used.
 */
#include "game/ui/Top_Menu.hpp"

#include "game/app/Sounds.hpp"
#include "game/ui/MenuPanel.hpp"
#include "game/ui/Sharing_Screen.hpp"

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

// Waits `delay` seconds, then moves for one second with a bounce at the end, so the item arrives
// at delay + 1.0. Callers stop the item's actions first, since two moves at once would pull it to
// two targets.
void springTo(MenuItem* item, float delay, Vec2 target)
{
    item->runAction(
        Sequence::create(DelayTime::create(delay), EaseBounceOut::create(MoveTo::create(1.0f, target).get()))
            .get());
}

// Scales each axis by itself: the point (100, 50) at scale (2, 1.5) becomes (200, 75).
Vec2 design(tables::Design_Point p, Vec2 scale) { return {float(p.x) * scale.x, float(p.y) * scale.y}; }

// An item's point relative to the menu's centre, where the menu node lies.
Vec2 inMenu(tables::Design_Point p)
{
    // No scale goes in here, unlike in design(): the result is an offset within the menu node, not
    // a place on the layer. With the centre at x 600, an item at x 700 gets x 100.
    return {float(p.x - tables::Top_Menu_Centre.x), float(p.y - tables::Top_Menu_Centre.y)};
}

} // namespace

// Lists the closed toggle picture only, as Build does not use the open one; that is first asked
// for when the menu opens.
std::vector<std::string> Top_Menu_Pictures(const Top_Menu_Layout& layout)
{
    const tables::Top_Menu_Row& row = layout.row;
    std::vector<std::string> pictures = {tables::Top_Menu_Panel, row.toggle_closed, row.home,
                                         row.car_selection, row.share};
    for (const std::string& sound : Sounds::Sound_Switch_Pictures(row.sound_on, row.sound_off))
        pictures.push_back(sound);
    return pictures;
}

void Top_Menu_Build(Layer& layer, Top_Menu_Parts& parts, const Top_Menu_Layout& layout, Vec2 scale,
                    std::function<void(MenuItem*)> onTouch)
{
    const tables::Top_Menu_Row& row = layout.row;
    auto panel = Sprite::create(tables::Top_Menu_Panel);
    panel->setFlipX(row.flip_panel);
    panel->setPosition(design(row.panel_open, scale));
    panel->setScale(scale.x, scale.y);
    layer.addChild(panel.get(), kMenuZ);
    // The panel is first set at its open place, then pushed aside by the scaled shift.
    // Top_Menu_Close works out the same sum, so a panel that has been opened and closed ends
    // exactly where it started.
    panel->setPositionX(panel->getPositionX() + float(row.panel_closed_shift) * scale.x);
    parts.Top_Panel = panel.get();

    const float avg = (scale.x + scale.y) / 2;
    // Each item starts on the toggle's point, which is the folded state. The one file serves as
    // both the normal and the pressed picture.
    auto makeItem = [&](const char* file, int tag) {
        auto item = MenuItemImage::create(file, file, onTouch);
        item->setPosition(inMenu(row.toggle));
        item->setScale(avg);
        item->setTag(tag);
        return item;
    };
    auto toggle = makeItem(row.toggle_closed, Top_Toggle_Tag);
    auto home = makeItem(row.home, Top_Home_Tag);
    auto carSelection = makeItem(row.car_selection, Top_Car_Selection_Tag);
    auto share = makeItem(row.share, Top_Share_Tag);
    auto sound = makeItem(row.sound_on, Top_Sound_Tag);
    parts.Top_Toggle_Item = toggle.get();
    parts.Home_Item = home.get();
    parts.Car_Selection_Item = carSelection.get();
    parts.Share_Item = share.get();
    parts.Sound_Item = sound.get();

    auto menu = MenuPanel::create(home, carSelection, share, sound, toggle);
    layer.addChild(menu.get(), kMenuZ);
    parts.Top_Menu = menu.get();
    parts.Top_Menu_State = Top_Menu_Mode::Closed;

    // Needs parts.Sound_Item to be set already. The sound item was created with the "on" picture;
    // this replaces it with the one for the state the switch really has.
    Top_Menu_Show_Sound(parts, layout, Sounds::Apply_Sound_Switch(true));

    // Folded: only the toggle shows; the others cannot be pressed.
    for (MenuItemImage* item :
         {parts.Home_Item, parts.Car_Selection_Item, parts.Share_Item, parts.Sound_Item}) {
        item->setEnabled(false);
        item->runAction(Sequence::create(DelayTime::create(0.0f), FadeOut::create(0.001f)).get());
    }
}

void Top_Menu_Open(Top_Menu_Parts& parts, const Top_Menu_Layout& layout, Vec2 scale)
{
    const tables::Top_Menu_Row& row = layout.row;
    setItemPicture(parts.Top_Toggle_Item, row.toggle_open);

    // Stopping first matters when a close is still under way: its delayed move would otherwise
    // carry the panel off again after this one.
    parts.Top_Panel->stopAllActions();
    parts.Top_Panel->runAction(MoveTo::create(0.5f, design(row.panel_open, scale)).get());

    // This also drops the fade-out that Top_Menu_Close leaves waiting for a second; without it a
    // quick reopening would end with invisible items.
    for (MenuItemImage* item : {parts.Top_Toggle_Item, parts.Home_Item, parts.Car_Selection_Item,
                                parts.Share_Item, parts.Sound_Item})
        item->stopAllActions();
    springTo(parts.Top_Toggle_Item, 0.1f, inMenu(row.toggle));
    springTo(parts.Home_Item, 0.15f, inMenu(row.home_open));
    springTo(parts.Car_Selection_Item, 0.2f, inMenu(row.car_selection_open));
    springTo(parts.Share_Item, 0.25f, inMenu(row.share_open));
    springTo(parts.Sound_Item, 0.3f, inMenu(row.sound_open));

    for (MenuItemImage* item :
         {parts.Home_Item, parts.Car_Selection_Item, parts.Share_Item, parts.Sound_Item}) {
        item->setEnabled(true);
        item->runAction(Sequence::create(DelayTime::create(0.0f), FadeIn::create(0.001f)).get());
    }
    // Sounds as the animation starts, not when it has finished; a negative index means silence.
    if (layout.soundAfterOpening >= 0) Sounds::Play_Sound(layout.soundAfterOpening);
}

void Top_Menu_Close(Top_Menu_Parts& parts, const Top_Menu_Layout& layout, Vec2 scale)
{
    const tables::Top_Menu_Row& row = layout.row;
    setItemPicture(parts.Top_Toggle_Item, row.toggle_closed);

    // Taken from the table and not from the panel's present position, so closing a half-open panel
    // does not shift it too far.
    const Vec2 closed = design(row.panel_open, scale) + Vec2(float(row.panel_closed_shift) * scale.x, 0);
    parts.Top_Panel->stopAllActions();
    // The panel waits half a second for the items to head home and is away after 1.0 s, just when
    // the items fade.
    parts.Top_Panel->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, closed)).get());

    for (MenuItemImage* item : {parts.Top_Toggle_Item, parts.Home_Item, parts.Car_Selection_Item,
                                parts.Share_Item, parts.Sound_Item})
        item->stopAllActions();
    const Vec2 folded = inMenu(row.toggle);
    springTo(parts.Sound_Item, 0.1f, folded);
    springTo(parts.Share_Item, 0.15f, folded);
    springTo(parts.Car_Selection_Item, 0.2f, folded);
    springTo(parts.Home_Item, 0.25f, folded);
    springTo(parts.Top_Toggle_Item, 0.3f, folded);

    for (MenuItemImage* item :
         {parts.Home_Item, parts.Car_Selection_Item, parts.Share_Item, parts.Sound_Item}) {
        // Disabled at once, while still visible and flying, so a tap on a moving item does
        // nothing. The toggle is not in this list and can still reverse the fold.
        item->setEnabled(false);
        // At 1.0 s the items, which set off after 0.1 to 0.25 s, are in the last small bounces on
        // the toggle, so the cut to invisible hardly shows.
        item->runAction(Sequence::create(DelayTime::create(1.0f), FadeOut::create(0.001f)).get());
    }
}

void Top_Menu_Show_Sound(Top_Menu_Parts& parts, const Top_Menu_Layout& layout, bool on)
{
    setItemPicture(parts.Sound_Item, on ? layout.row.sound_on : layout.row.sound_off);
}

// beforeToggle may be empty and is tested, but saveSnapshot is called untested, so a screen has to
// supply it.
void Top_Menu_Touch(Top_Menu_Parts& parts, const Top_Menu_Layout& layout, Vec2 scale, MenuItem* item,
                    Layer& layer, const Top_Menu_Screen& screen)
{
    switch (item->getTag()) {
    case Top_Toggle_Tag:
        if (screen.beforeToggle) screen.beforeToggle();
        Sounds::Play_Sound(2);
        if (parts.Top_Menu_State == Top_Menu_Mode::Closed) {
            parts.Top_Menu_State = Top_Menu_Mode::Open;
            Top_Menu_Open(parts, layout, scale);
        } else {
            parts.Top_Menu_State = Top_Menu_Mode::Closed;
            Top_Menu_Close(parts, layout, scale);
        }
        break;
    case Top_Home_Tag:
        Sounds::Play_Sound(2);
        Screen_Flow::Go(screen.screen, Screen_Name::Main);
        break;
    case Top_Car_Selection_Tag:
        Sounds::Play_Sound(2);
        Screen_Flow::Go(screen.screen, Screen_Name::Selection);
        break;
    case Top_Share_Tag: {
        Sounds::Play_Sound(2);
        // The overlay is told when the picture could not be written: it then
        // shows that nothing was saved instead of an older snapshot.
        const bool written = screen.saveSnapshot();
        // The snapshot is taken before the overlay exists, so the overlay cannot appear in its own
        // picture.
        if (auto overlay = Sharing_Screen::create(written)) {
            overlay->setPosition(screen.overlayAt);
            layer.addChild(overlay.get(), screen.overlayZ);
        }
        break;
    }
    case Top_Sound_Tag:
        Top_Menu_Show_Sound(parts, layout, Sounds::Toggle_Sound_Switch());
        // At the new volume: silent when just switched off.
        Sounds::Play_Sound(2);
        break;
    default:
        break;
    }
}
