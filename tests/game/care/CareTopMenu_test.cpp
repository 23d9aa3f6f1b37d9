// The care screen's top menu and the share snapshot, driven by taps.
#include "tests/game/care/CareFixture.hpp"

#include "game/app/Sounds.hpp"
#include "game/ui/MenuPanel.hpp"
#include "game/ui/Sharing_Screen.hpp"

#include "engine/render/Image.hpp"
#include "engine/ui/MenuItem.hpp"

#include <filesystem>
#include <fstream>

using engine::MenuItemImage;
using engine::Vec2;

namespace
{

// Drives the folding top menu by taps and checks its state, sprite positions, sounds and the
// screen it leads to. SetUp opens car 1 with the menu closed; openMenu brings it to the settled
// open state that many tests start from. Top_Menu_State changes with the tap, while the sprites
// follow over time, so the tests look both right after a tap and after a wait. The sharing tests
// then compare the saved picture with the screen and check who gets the touches while the overlay
// is up.
class CareTopMenu : public CareFixture
{
  protected:
    void SetUp() override { open(1); }

    // Item positions are relative to the menu's centre.
    static Vec2 world(Vec2 relative) { return Vec2(512, 384) + relative; }

    // This is tag order, 5001 to 5004, not the order on screen, where the open row reads share,
    // car selection, home, sound from left to right.
    std::vector<MenuItemImage*> hidden() const
    {
        return {care->Home_Item, care->Car_Selection_Item, care->Share_Item, care->Sound_Item};
    }
    // The wait lets the panel and the row come to rest. A failed assertion here ends only this
    // helper, not the test that called it.
    void openMenu()
    {
        game.tap(care->Top_Toggle_Item);
        game.wait(1.5);
        ASSERT_EQ(care->Top_Menu_State, Top_Menu_Mode::Open);
    }
    // Looks through the direct children by type and returns null when no overlay is open, which is
    // how the tests see that it was closed.
    Sharing_Screen* overlay() const
    {
        for (const auto& child : care->getChildren())
            if (auto* s = dynamic_cast<Sharing_Screen*>(child.get())) return s;
        return nullptr;
    }
};

TEST_F(CareTopMenu, ItStartsFoldedIntoTheToggleWithTheOthersHiddenAndOff)
{
    EXPECT_EQ(care->Top_Menu_State, Top_Menu_Mode::Closed);
    EXPECT_EQ(care->Top_Panel->getPosition(), Vec2(-120, 515));
    EXPECT_EQ(care->Top_Menu->getPosition(), Vec2(512, 384));
    EXPECT_EQ(care->Top_Toggle_Item->getTag(), 5000);
    EXPECT_EQ(care->Top_Toggle_Item->textureFileName(), "CV_MM_PANEL_CLOSE.png");
    int tag = 5001;
    for (MenuItemImage* item : hidden()) {
        EXPECT_EQ(item->getTag(), tag++);
        // The folded items lie exactly on the toggle, at (62, 574) in the window. Opacity 0 hides
        // them and being disabled keeps them from taking its taps.
        EXPECT_EQ(item->getPosition(), Vec2(-450, 190));
        EXPECT_EQ(item->getOpacity(), 0);
        EXPECT_FALSE(item->isEnabled());
    }
    EXPECT_EQ(care->Top_Toggle_Item->getOpacity(), 255);
}

TEST_F(CareTopMenu, OpeningSlidesThePanelInAndSpringsTheRowOut)
{
    // The mark limits the counts below to sounds played from here on, leaving out those of opening
    // the screen.
    const size_t mark = game.audioMark();
    openMenu();
    EXPECT_EQ(clicks(mark), 1);
    EXPECT_EQ(played(mark, "HORN.m4a"), 1);
    EXPECT_EQ(care->Top_Toggle_Item->textureFileName(), "CV_MM_PANEL_OPEN.png");
    EXPECT_EQ(care->Top_Panel->getPosition(), Vec2(280, 515));
    // The toggle stays in place and the row opens to its right in steps of 100 points.
    EXPECT_EQ(care->Top_Toggle_Item->getPosition(), Vec2(-450, 190));
    EXPECT_EQ(care->Share_Item->getPosition(), Vec2(-350, 190));
    EXPECT_EQ(care->Car_Selection_Item->getPosition(), Vec2(-250, 190));
    EXPECT_EQ(care->Home_Item->getPosition(), Vec2(-150, 190));
    EXPECT_EQ(care->Sound_Item->getPosition(), Vec2(-50, 190));
    for (MenuItemImage* item : hidden()) {
        EXPECT_EQ(item->getOpacity(), 255);
        EXPECT_TRUE(item->isEnabled());
    }
}

TEST_F(CareTopMenu, TheClickAndTheHornOfTheOpeningAreHeardToTheirEnd)
{
    // The toggle fires on the finger's lift; the screen's own touch-end runs
    // right after it in the same frame and stops only the drag loops.
    const size_t mark = game.audioMark();
    game.tap(care->Top_Toggle_Item);
    const auto plays = game.audioSince(mark, "playEffect");
    // This must stop the test on failure, since the next lines index both entries. Their order
    // matters too: the click comes before the horn.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].file, "Button_LevelSelect.mp3");
    EXPECT_EQ(plays[1].file, "HORN.m4a");
    EXPECT_TRUE(game.audioSince(mark, "stopAllEffects").empty());
    // Stops are matched by the id of the playing effect, so stopping some other sound in the same
    // frame is allowed.
    for (const auto& stop : game.audioSince(mark, "stopEffect"))
        for (const auto& play : plays)
            EXPECT_NE(stop.id, play.id) << play.file << " was cut";
}

TEST_F(CareTopMenu, ClosingFoldsItBackSilently)
{
    openMenu();
    const size_t mark = game.audioMark();
    game.tap(care->Top_Toggle_Item);
    // The state flips with the tap, before a sprite has moved; the checks after the waits cover
    // the animation.
    EXPECT_EQ(care->Top_Menu_State, Top_Menu_Mode::Closed);
    EXPECT_EQ(played(mark, "HORN.m4a"), 0);
    game.wait(0.4);
    EXPECT_EQ(care->Top_Panel->getPosition(), Vec2(280, 515)) << "the panel waits half a second";
    // Together with the 0.4 s before, 1.6 s have passed: the half second of waiting plus time for
    // the slide.
    game.wait(1.2);
    EXPECT_EQ(care->Top_Panel->getPosition(), Vec2(-120, 515));
    for (MenuItemImage* item : hidden()) {
        EXPECT_EQ(item->getPosition(), Vec2(-450, 190));
        EXPECT_EQ(item->getOpacity(), 0);
    }
    EXPECT_EQ(care->Top_Toggle_Item->textureFileName(), "CV_MM_PANEL_CLOSE.png");
}

TEST_F(CareTopMenu, ItemsAreDisabledTheMomentTheMenuCloses)
{
    openMenu();
    game.tap(care->Top_Toggle_Item);
    // The row still shows where it was open (the moves wait), but home is off.
    const Vec2 home = world(care->Home_Item->getPosition());
    // Guards the point of the test. If the row had already moved, the tap would miss the item and
    // the screen would stay for the wrong reason.
    ASSERT_EQ(home, world(Vec2(-150, 190)));
    game.tap(home);
    game.frames(2);
    EXPECT_EQ(game.screenName(), "Car_CareView");
}

TEST_F(CareTopMenu, ASecondTapMidwayReversesFromWhereTheSpritesAre)
{
    game.tap(care->Top_Toggle_Item);
    game.wait(0.35);
    const float panelX = care->Top_Panel->getPositionX();
    const Vec2 share = care->Share_Item->getPosition();
    // The panel must be strictly between its two ends, or the second tap would not be a reversal
    // midway.
    ASSERT_GT(panelX, -120);
    ASSERT_LT(panelX, 280);
    game.tap(care->Top_Toggle_Item);
    EXPECT_EQ(care->Top_Menu_State, Top_Menu_Mode::Closed);
    // The new animation begins where the old one stopped (the tap itself
    // takes two frames, 13.3 points of the panel's slide each).
    EXPECT_NEAR(care->Top_Panel->getPositionX(), panelX, 27.0f);
    EXPECT_LT(std::abs(care->Share_Item->getPositionX() - share.x), 30);
    // Read again after the tap, because the panel may have moved during its two frames. The 0.4 s
    // that follow lie inside the half second for which closing waits.
    const float stopped = care->Top_Panel->getPositionX();
    game.wait(0.4);
    EXPECT_FLOAT_EQ(care->Top_Panel->getPositionX(), stopped) << "it waits where it was";
    game.wait(1.5);
    EXPECT_EQ(care->Top_Panel->getPosition(), Vec2(-120, 515));
    for (MenuItemImage* item : hidden())
        EXPECT_EQ(item->getPosition(), Vec2(-450, 190));
    EXPECT_EQ(care->Top_Menu_State, Top_Menu_Mode::Closed);
}

TEST_F(CareTopMenu, AQuickDoubleTapOnTheToggleNeverPressesAButtonBeneathIt)
{
    // Right after opening, the four buttons still lie under the toggle, enabled.
    for (double gap : {0.0, 0.1, 0.2, 0.3, 0.5}) {
        SCOPED_TRACE(gap);
        // Opening again gives each gap a freshly closed menu. It also replaces care, so pointers
        // to items of the previous round must not be kept.
        open(1);
        game.tap(care->Top_Toggle_Item);
        game.wait(gap);
        // Aims at the toggle's fixed place instead of asking an item where it is, since the other
        // items are moving away from that spot.
        game.tap(world(Vec2(-450, 190)));
        game.frames(1);
        EXPECT_EQ(game.screenName(), "Car_CareView");
        EXPECT_EQ(care->Top_Menu_State, Top_Menu_Mode::Closed);
        EXPECT_EQ(care->Current_Activity, Car_CareView::Activity::None);
    }
}

TEST_F(CareTopMenu, HomeAndCarSelectionLeaveTheScreenWithAClick)
{
    const struct {
        // A pointer to member rather than to an item: each round opens a new screen, and the item
        // has to be looked up in that one.
        MenuItemImage* Car_CareView::*item;
        const char* screen;
    } cases[] = {{&Car_CareView::Home_Item, "Main_Screen"},
                 {&Car_CareView::Car_Selection_Item, "Car_Select"}};
    for (const auto& c : cases) {
        open(1);
        openMenu();
        const size_t mark = game.audioMark();
        game.tap(care->*c.item);
        game.frames(1);
        EXPECT_EQ(game.screenName(), c.screen);
        EXPECT_EQ(clicks(mark), 1);
    }
}

TEST_F(CareTopMenu, TheSoundSwitchClicksSilentlyWhenTurnedOff)
{
    openMenu();
    size_t mark = game.audioMark();
    game.tap(care->Sound_Item);
    EXPECT_EQ(music, 0);
    EXPECT_EQ(care->Sound_Item->textureFileName(), "CV_MM_sound_OFF.png");
    EXPECT_EQ(game.audioSince(mark, "pauseBackgroundMusic").size(), 1u);
    auto clicksNow = game.audioSince(mark, "playEffect");
    ASSERT_EQ(clicksNow.size(), 1u);
    EXPECT_EQ(clicksNow[0].file, "Button_LevelSelect.mp3");
    // The click is still requested, so the count stays at one; the volume at that moment is what
    // makes it silent. This shows that the volume is lowered before the click is played.
    EXPECT_EQ(clicksNow[0].effectsVolume, 0.0f) << "the click after switching off is silent";

    // A new mark keeps the first click out of the second half's counts.
    mark = game.audioMark();
    game.tap(care->Sound_Item);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(care->Sound_Item->textureFileName(), "CV_MM_sound_ON.png");
    EXPECT_EQ(game.audioSince(mark, "resumeBackgroundMusic").size(), 1u);
    clicksNow = game.audioSince(mark, "playEffect");
    ASSERT_EQ(clicksNow.size(), 1u);
    EXPECT_GT(clicksNow[0].effectsVolume, 0.0f);
}

TEST_F(CareTopMenu, AMenuBuiltWithSoundOffShowsItAndSilencesEffects)
{
    // SetUp has already opened one screen, so the switch is cleared first and open(2) then builds
    // a second menu that has to read it.
    music = 0;
    const size_t mark = game.audioMark();
    open(2);
    EXPECT_EQ(care->Sound_Item->textureFileName(), "CV_MM_sound_OFF.png");
    EXPECT_EQ(game.audioSince(mark, "pauseBackgroundMusic").size(), 1u);
    // Searches the log from its start and takes the last entry, which is the volume in force now.
    EXPECT_EQ(game.audioSince(0, "setEffectsVolume").back().volume, 0.0f);
}

TEST_F(CareTopMenu, ShareWritesTheSnapshotWithoutTheMenuAndOpensTheOverlay)
{
    openMenu();
    // Taken before the tap, so it shows the menu that the snapshot must leave out.
    const std::string before = game.shot("with_menu");
    game.tap(care->Share_Item);
    const std::string file = game.dataDir() + "/Image_Save.png";
    ASSERT_TRUE(std::filesystem::exists(file));

    // An RGB PNG (colour type 2): no alpha channel.
    std::ifstream png(file, std::ios::binary);
    // 26 bytes reach just as far as the colour type at index 25: 8 of signature, 8 of chunk length
    // and name, 4 each of width and height, then the bit depth.
    unsigned char header[26] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    EXPECT_EQ(header[25], 2);

    auto snapshot = engine::Image::createFromFile(file);
    auto screen = engine::Image::createFromFile(before);
    ASSERT_TRUE(snapshot && screen);
    EXPECT_EQ(snapshot->width(), 1024);
    EXPECT_EQ(snapshot->height(), 768);
    // Rows top-down: design y maps to row 767 - y.
    auto distance = [&](Vec2 p) {
        // Four bytes per pixel, rows from the top. The toggle's centre (62, 574) lies in row 193,
        // so its pixel starts at (193 * 1024 + 62) * 4 = 790776. The loop below reads three of the
        // four bytes and leaves out alpha.
        const size_t at = (size_t(767 - int(p.y)) * 1024 + size_t(p.x)) * 4;
        int most = 0;
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(snapshot->data()[at + c] - screen->data()[at + c]));
        return most;
    };
    // The two limits lie well apart: more than 40 in one channel means something else is drawn
    // there, less than 8 means the same picture.
    auto differs = [&](Vec2 p) { return distance(p) > 40; };
    for (auto* item : {care->Top_Toggle_Item, care->Home_Item, care->Car_Selection_Item, care->Share_Item,
                       care->Sound_Item})
        EXPECT_TRUE(differs(GameHarness::centreOf(item))) << "no menu in the snapshot: " << item->getTag();
    EXPECT_TRUE(differs(GameHarness::centreOf(care->Next_Button))) << "no NEXT in the snapshot";
    EXPECT_LT(distance(GameHarness::centreOf(care->Chain_Sprite)), 8) << "the chain stays in the picture";
    EXPECT_LT(distance(GameHarness::centreOf(care->Wash_Button)), 8) << "so do the activity buttons";

    // The menu is back on screen, under the overlay.
    for (engine::Node* node :
         {static_cast<engine::Node*>(care->Top_Panel), static_cast<engine::Node*>(care->Share_Item),
          static_cast<engine::Node*>(care->Next_Button)})
        EXPECT_TRUE(node->isVisible());
    Sharing_Screen* share = overlay();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->getZOrder(), 100);
}

TEST_F(CareTopMenu, TheShareOverlayBlocksTheScreenUntilItsBackButtonClosesIt)
{
    openMenu();
    game.tap(care->Share_Item);
    ASSERT_NE(overlay(), nullptr);

    game.tap(care->Wash_Button);
    EXPECT_EQ(care->Current_Activity, Car_CareView::Activity::None) << "the screen beneath gets no touches";
    game.tap(world(care->Top_Toggle_Item->getPosition()));
    EXPECT_EQ(care->Top_Menu_State, Top_Menu_Mode::Open);

    // Taps the position of the menu that holds the back button, which works because the button
    // covers its menu's origin.
    game.tap(overlay()->Back_Item->getParent()->getPosition());
    EXPECT_EQ(overlay(), nullptr);
    game.tap(care->Wash_Button);
    EXPECT_EQ(care->Current_Activity, Car_CareView::Activity::Washing) << "touches work again";
    // Wash_Button belongs to the screen and the toggle to the menu, so both ways of receiving
    // touches are tried again.
    game.tap(care->Top_Toggle_Item);
    EXPECT_EQ(care->Top_Menu_State, Top_Menu_Mode::Closed);
}

TEST_F(CareTopMenu, TheMenuSleepsWhileAnOverlayIsOpen)
{
    game.tap(care->Oil_Button);
    ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Overlay_Open);
    const size_t mark = game.audioMark();
    game.tap(care->Top_Toggle_Item);
    // Long enough for an opening to show: after 0.35 s the panel would already be on its way.
    game.wait(0.6);
    EXPECT_EQ(care->Top_Menu_State, Top_Menu_Mode::Closed);
    EXPECT_EQ(care->Top_Panel->getPosition(), Vec2(-120, 515));
    EXPECT_EQ(clicks(mark), 0);
}

} // namespace
