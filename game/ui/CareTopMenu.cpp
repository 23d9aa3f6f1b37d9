// The care screen's top menu: a toggle in the upper left corner that slides a
// panel in and springs home, car selection, share and the sound switch out of
// itself in a row; the toggle folds them back again.
#include "game/app/GameState.hpp"
#include "game/app/Sounds.hpp"
#include "game/screens/care/Car_CareView.hpp"
#include "game/screens/front/Car_Select.hpp"
#include "game/screens/front/Main_Screen.hpp"
#include "game/ui/MenuPanel.hpp"
#include "game/ui/Sharing_Screen.hpp"

#include "engine/actions/ActionEase.hpp"
#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/MenuItem.hpp"

using namespace engine;

namespace
{

// All items share one callback, and CV_Top_Menu_Touch() tells them apart by these tags, so they
// must stay distinct.
constexpr int kToggleTag = 5000;
constexpr int kHomeTag = 5001;
constexpr int kCarSelectionTag = 5002;
constexpr int kShareTag = 5003;
constexpr int kSoundTag = 5004;

// Item positions relative to the menu's centre (design (512, 384)).
constexpr Vec2 kFolded{-450, 190};
// Open, the row reads toggle, share, car selection, home, sound from left to right, 100 units
// apart at one height.
constexpr Vec2 kOpenShare{-350, 190};
constexpr Vec2 kOpenCarSelection{-250, 190};
constexpr Vec2 kOpenHome{-150, 190};
constexpr Vec2 kOpenSound{-50, 190};

// Both pictures of an item become `file` (fresh sprites, through the cache).
void setItemPicture(MenuItemImage* item, const char* file)
{
    // Each state needs its own sprite, since a node can have only one parent.
    item->setNormalImage(Sprite::create(file).get());
    item->setSelectedImage(Sprite::create(file).get());
}

// Moves to an absolute target in 1 s after the delay, bouncing on arrival. Different delays make
// the items follow one another.
void springTo(MenuItem* item, float delay, Vec2 target)
{
    item->runAction(
        Sequence::create(DelayTime::create(delay), EaseBounceOut::create(MoveTo::create(1.0f, target).get()))
            .get());
}

} // namespace

void Car_CareView::CV_Top_Menu_Create()
{
    auto panel = Sprite::create("MM_PANEL.png");
    panel->setPosition(Design(280, 515));
    panel->setScale(Scale_X, Scale_Y);
    addChild(panel.get(), 25);
    // The panel starts 400 design units left of its open place: 280 - 400 = -120, the x that
    // CV_Top_Menu_Close() slides it back to.
    panel->setPositionX(panel->getPositionX() - 400 * Win_Size.width / 1024);
    Top_Panel = panel.get();

    const float avg = Avg_Scale();
    auto makeItem = [this, avg](const char* file, int tag) {
        auto item =
            MenuItemImage::create(file, file, [this](MenuItem* sender) { CV_Top_Menu_Touch(sender); });
        item->setPosition(kFolded);
        item->setScale(avg);
        item->setTag(tag);
        return item;
    };
    auto toggle = makeItem("CV_MM_PANEL_CLOSE.png", kToggleTag);
    auto home = makeItem("CV_MM_HOME.png", kHomeTag);
    auto carSelection = makeItem("CV_MM_CAR_SELECTION.png", kCarSelectionTag);
    auto share = makeItem("CV_MM_SHARE.png", kShareTag);
    auto sound = makeItem("CV_MM_sound_ON.png", kSoundTag);
    // Plain pointers for the later open, close and picture changes; the menu holds the items as
    // long as the layer holds the menu.
    Top_Toggle_Item = toggle.get();
    Home_Item = home.get();
    Car_Selection_Item = carSelection.get();
    Share_Item = share.get();
    Sound_Item = sound.get();

    auto menu = MenuPanel::create(home, carSelection, share, sound, toggle);
    addChild(menu.get(), 25);
    Top_Menu = menu.get();

    // The sound may already be off from an earlier screen, so the picture given at creation is
    // replaced to match.
    const bool on = Sounds::Apply_Sound_Switch(true);
    setItemPicture(Sound_Item, on ? "CV_MM_sound_ON.png" : "CV_MM_sound_OFF.png");

    // Folded: only the toggle shows; the others cannot be pressed.
    for (MenuItemImage* item : {Home_Item, Car_Selection_Item, Share_Item, Sound_Item}) {
        // Fading alone only changes the opacity. All items lie folded on the toggle's spot, where
        // an enabled but unseen one could take its taps.
        item->setEnabled(false);
        item->runAction(Sequence::create(DelayTime::create(0.0f), FadeOut::create(0.001f)).get());
    }
}

// Does not look at Top_Menu_State; CV_Top_Menu_Touch() checks and changes it before calling.
void Car_CareView::CV_Top_Menu_Open()
{
    setItemPicture(Top_Toggle_Item, "CV_MM_PANEL_OPEN.png");

    // Each animation starts by stopping the other, so a quick second tap
    // reverses from wherever the sprites are.
    Top_Panel->stopAllActions();
    Top_Panel->runAction(MoveTo::create(0.5f, Design(280, 515)).get());

    // This also drops a fade-out still waiting from a close, which would otherwise hide the items
    // again while the menu is open. It has to come before the new actions are started.
    for (MenuItemImage* item : {Top_Toggle_Item, Home_Item, Car_Selection_Item, Share_Item, Sound_Item})
        item->stopAllActions();
    springTo(Top_Toggle_Item, 0.1f, kFolded);
    springTo(Home_Item, 0.15f, kOpenHome);
    springTo(Car_Selection_Item, 0.2f, kOpenCarSelection);
    springTo(Share_Item, 0.25f, kOpenShare);
    // The last to arrive, 0.3 + 1.0 = 1.3 s after the tap.
    springTo(Sound_Item, 0.3f, kOpenSound);

    for (MenuItemImage* item : {Home_Item, Car_Selection_Item, Share_Item, Sound_Item}) {
        // The items can be pressed at once, while still on their way. The fade runs beside the
        // spring as an action of its own.
        item->setEnabled(true);
        item->runAction(Sequence::create(DelayTime::create(0.0f), FadeIn::create(0.001f)).get());
    }
    Sounds::Play_Sound(12);
}

void Car_CareView::CV_Top_Menu_Close()
{
    setItemPicture(Top_Toggle_Item, "CV_MM_PANEL_CLOSE.png");

    Top_Panel->stopAllActions();
    // The panel waits until the items are folding, and is gone 1 s after the tap.
    Top_Panel->runAction(
        Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, Design(-120, 515))).get());

    for (MenuItemImage* item : {Top_Toggle_Item, Home_Item, Car_Selection_Item, Share_Item, Sound_Item})
        item->stopAllActions();
    // The reverse of the opening order: sound leaves first, home last.
    springTo(Sound_Item, 0.1f, kFolded);
    springTo(Share_Item, 0.15f, kFolded);
    springTo(Car_Selection_Item, 0.2f, kFolded);
    springTo(Home_Item, 0.25f, kFolded);
    springTo(Top_Toggle_Item, 0.3f, kFolded);

    for (MenuItemImage* item : {Home_Item, Car_Selection_Item, Share_Item, Sound_Item}) {
        // Presses stop at once, but the items stay visible for 1 s of the fold. They vanish just
        // before their springs end, at 1.1 to 1.25 s.
        item->setEnabled(false);
        item->runAction(Sequence::create(DelayTime::create(1.0f), FadeOut::create(0.001f)).get());
    }
}

void Car_CareView::CV_Top_Menu_Touch(MenuItem* item)
{
    // An interior, oil or fuel overlay covers the screen: the menu sleeps.
    if (Panel_State != 1) return;

    switch (item->getTag()) {
    case kToggleTag:
        Sounds::Play_Sound(2);
        // State 1 is folded, 2 is open. The state changes as the animation starts, so a tap in
        // mid-slide reverses it.
        if (Top_Menu_State == 1) {
            Top_Menu_State = 2;
            CV_Top_Menu_Open();
        } else if (Top_Menu_State == 2) {
            Top_Menu_State = 1;
            CV_Top_Menu_Close();
        }
        break;
    case kHomeTag:
        Sounds::Play_Sound(2);
        Director::instance().replaceScene(Main_Screen::scene().get());
        break;
    case kCarSelectionTag:
        Sounds::Play_Sound(2);
        Director::instance().replaceScene(Car_Select::scene().get());
        break;
    case kShareTag: {
        Sounds::Play_Sound(2);
        // Taken before the sharing overlay is added, or the overlay would be in the picture.
        Save_ScreenShot();
        // z 100 puts the overlay above the panel and menu at 25; when creation gives null, nothing
        // is added.
        if (auto overlay = Sharing_Screen::create()) addChild(overlay.get(), 100);
        break;
    }
    case kSoundTag: {
        const bool on = Sounds::Toggle_Sound_Switch();
        setItemPicture(Sound_Item, on ? "CV_MM_sound_ON.png" : "CV_MM_sound_OFF.png");
        // At the new volume: silent when just switched off.
        Sounds::Play_Sound(2);
        break;
    }
    default:
        break;
    }
}
