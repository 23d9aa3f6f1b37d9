// The start screen: its layout and idle motion, the shutter, play, sound, back key.
#include "engine/scene/Sprite.hpp"
#include "game/app/GameState.hpp"
#include "game/host/Host_Back_Key.hpp"
#include "game/screens/front/Car_Select.hpp"
#include "game/screens/front/Main_Screen.hpp"
#include "tests/game/support/GameHarness.hpp"

#include <gtest/gtest.h>

namespace
{

using engine::Vec2;

// Each test gets a new fixture, and so a freshly booted game. The `start` pointer does not own the
// screen and serves only while that screen runs; after a scene change the tests fetch the new one
// with `game.screen`.
class MainScreenTest : public ::testing::Test
{
  protected:
    // The members are built before this body runs, so the game is already up when the screen is
    // looked up.
    MainScreenTest() { start = game.screen<Main_Screen>(); }

    // The ASSERT inside returns only from this helper: when it fails the test is marked failed,
    // but the calling test still runs on.
    void openShutter()
    {
        game.tap(start->Shutter);
        // The flag is expected to clear at about 2.5 s, so 2.6 s leaves a margin of 0.1 s.
        game.wait(2.6);
        ASSERT_FALSE(start->Shutter_Closed);
    }

    GameHarness game;
    Main_Screen* start = nullptr;
};

TEST_F(MainScreenTest, LayoutInDrawingOrder)
{
    struct Expected {
        const char* picture;
        Vec2 position;
        Vec2 anchor;
    };
    // Rows stand in the order the children are drawn, back to front, so moving a row changes what
    // the test demands. The shutter must stay at index 8 for the pointer check below.
    const Expected layout[] = {
        {"MAINSCREEN_Bg.png", {512, 384}, {0.5f, 0.5f}},
        {"MAINSCREEN_Car.png", {525, 247}, {0.5f, 0.5f}},
        {"MAINSCREEN_shower.png", {760, 304}, {0.5f, 0.5f}},
        {"MAINSCREEN_light.png", {830, 475}, {1, 1}},
        {"MAINSCREEN_light2.png", {224, 469}, {0, 1}},
        {"MAINSCREEN_upperwall.png", {518, 292}, {0.5f, 0.5f}},
        {"MAINSCREEN_Play.png", {521, 164}, {0.5f, 0.5f}},
        {"MAINSCREEN_soundon.png", {737, 171}, {0.5f, 0.5f}},
        {"MAINSCREEN_Shutter.png", {512, 395}, {0.5f, 0.5f}},
        {"touchtoopen.png", {507, 137}, {0.5f, 0.5f}},
    };
    ASSERT_NE(start, nullptr);
    const auto children = start->sortedChildren();
    // ASSERT, not EXPECT: with more children than rows the loop would read past the table.
    ASSERT_EQ(children.size(), std::size(layout));
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(layout[i].picture);
        EXPECT_EQ(children[i]->textureFileName(), layout[i].picture);
        EXPECT_EQ(children[i]->getPosition(), layout[i].position);
        EXPECT_EQ(children[i]->getAnchorPoint(), layout[i].anchor);
        // With every z order at 0, z values do not separate the pictures; raising one would lift
        // it over its neighbours.
        EXPECT_EQ(children[i]->getZOrder(), 0);
    }
    EXPECT_EQ(children[8], start->Shutter);
    EXPECT_TRUE(start->Shutter_Closed);
}

TEST_F(MainScreenTest, IdleLampsSwingCarBreathesLabelBlinks)
{
    // Waits add up through the test. The label is sampled at 0.25 s and 0.75 s, half a second
    // apart, and must show a different picture each time.
    game.wait(0.25);
    EXPECT_EQ(start->Touch_To_Open->textureFileName(), "touchtoopen.png");
    game.wait(0.5);
    EXPECT_EQ(start->Touch_To_Open->textureFileName(), "touchtoopen2.png");

    game.wait(0.25); // t = 1 s
    EXPECT_NEAR(start->Main_Car->getScaleY(), 1.01f, 1e-3);
    EXPECT_FLOAT_EQ(start->Main_Car->getScaleX(), 1.0f);
    game.wait(1.0); // t = 2 s
    EXPECT_NEAR(start->Main_Car->getScaleY(), 0.99f, 1e-3);

    game.wait(1.0); // t = 3 s
    // The lamps mirror each other. The right one reads 20 degrees at 3 s, -20 at 6 s and 20 again
    // at 9 s, so a full swing takes 6 s.
    EXPECT_NEAR(start->Lamp_Right->getRotation(), 20, 0.1);
    EXPECT_NEAR(start->Lamp_Left->getRotation(), -20, 0.1);
    game.wait(3.0); // t = 6 s
    EXPECT_NEAR(start->Lamp_Right->getRotation(), -20, 0.1);
    EXPECT_NEAR(start->Lamp_Left->getRotation(), 20, 0.1);
    game.wait(3.0);
    EXPECT_NEAR(start->Lamp_Right->getRotation(), 20, 0.1);
}

TEST_F(MainScreenTest, ShutterRollsUpAndButtonsWakeAfterTwoAndAHalfSeconds)
{
    const size_t mark = game.audioMark();
    game.tap(start->Shutter);
    // Comparing the whole list also proves that the tap played one effect and no more.
    EXPECT_EQ(game.effectsSince(mark), (std::vector<std::string>{"Button_StartScreen.mp3"}));
    EXPECT_EQ(start->Touch_To_Open->getPosition(), Main_Screen::Label_Gone);

    game.wait(1.5 - 2.0 / 60); // the tap took two frames
    // Half of the climb: 395 + 325 = 720, on the way to 395 + 650 = 1045.
    EXPECT_NEAR(start->Shutter->getPositionY(), 395 + 325, 2);
    EXPECT_EQ(start->Shutter->getPositionX(), 512);
    // The next two checks bracket the moment the flag clears: still set at 2.4 s, cleared by 2.55
    // s.
    game.wait(2.4 - 1.5);
    EXPECT_TRUE(start->Shutter_Closed);
    game.wait(0.15);
    EXPECT_FALSE(start->Shutter_Closed);
    game.wait(1.0);
    EXPECT_EQ(start->Shutter->getPosition(), Vec2(512, 395 + 650));
}

TEST_F(MainScreenTest, PlayWhileShutIsIgnored)
{
    const Vec2 play = GameHarness::centreOf(start->Play_Button);
    const bool playUnderShutter = start->Shutter->getBoundingBox().containsPoint(play);
    // Also a corner of the button that the shutter does not cover.
    const engine::Rect box = start->Play_Button->getBoundingBox();
    // Two points inside the lower left corner, so the tap lands on the button and not on its edge.
    // The box is in the parent's space, which matches tap coordinates as long as the screen layer
    // itself is not moved or scaled.
    const Vec2 corner{box.minX() + 2, box.minY() + 2};
    const bool cornerOutside = !start->Shutter->getBoundingBox().containsPoint(corner);

    const size_t mark = game.audioMark();
    // A point is tapped only if the shutter leaves it free, because a tap on the shutter would
    // open it and play a click, breaking the checks below.
    if (cornerOutside) game.tap(corner);
    if (!playUnderShutter) game.tap(play);
    game.frames(2);
    EXPECT_EQ(game.screenName(), "Main_Screen");
    EXPECT_TRUE(game.effectsSince(mark).empty());
    EXPECT_TRUE(start->Shutter_Closed);
    // Keeps the test from passing without having tapped anything.
    EXPECT_TRUE(cornerOutside || !playUnderShutter) << "the art leaves no part of play outside the shutter";
}

TEST_F(MainScreenTest, SecondShutterTouchDuringTheOpeningDoesNothing)
{
    game.tap(start->Shutter);
    game.wait(1.0);
    const size_t mark = game.audioMark();
    // The node's centre is worked out at the moment of the tap, so this follows the moving
    // shutter.
    game.tap(start->Shutter); // where the shutter is now
    EXPECT_TRUE(game.effectsSince(mark).empty());
    // A second climb added by this tap would show up as a second running action.
    EXPECT_EQ(start->Shutter->getNumberOfRunningActions(), 1);
    // Two taps of two frames each plus 1.0 s and 1.3 s make about 2.37 s since the first touch,
    // still short of 2.5 s.
    game.wait(1.3);
    EXPECT_TRUE(start->Shutter_Closed) << "the first touch's timer alone counts";
    game.wait(3.0);
    EXPECT_EQ(start->Shutter->getPosition(), Vec2(512, 395 + 650));
}

TEST_F(MainScreenTest, TouchesOutsideTheShutterDuringTheOpeningDoNothing)
{
    game.tap(start->Shutter);
    game.wait(0.5);
    const size_t mark = game.audioMark();
    // Corner and centre of both buttons are tried. With the last tap and the extra frames this
    // ends about 0.73 s after the shutter was touched, well before the buttons wake.
    for (const engine::Sprite* button : {start->Play_Button, start->Sound_Button}) {
        const engine::Rect box = button->getBoundingBox();
        game.tap(box.minX() + 2, box.minY() + 2);
        game.tap(GameHarness::centreOf(button));
    }
    game.tap(20, 20);
    game.frames(2);
    EXPECT_EQ(game.screenName(), "Main_Screen");
    // `music` is a process-wide game global, 1 while sound is on; a tap that reached the sound
    // button would turn it to 0.
    EXPECT_EQ(music, 1);
    EXPECT_TRUE(game.effectsSince(mark).empty());
}

TEST_F(MainScreenTest, PlayAfterOpeningGoesToCarSelectionWithSoundOne)
{
    openShutter();
    // Marked after the opening, so the shutter's own click is not counted.
    const size_t mark = game.audioMark();
    game.tap(start->Play_Button);
    EXPECT_EQ(game.effectsSince(mark), (std::vector<std::string>{"Button_StartScreen.mp3"}));
    EXPECT_EQ(game.screenName(), "Car_Select");
}

TEST_F(MainScreenTest, HomeAgainShowsTheShutterClosedAndTheLabelBlinking)
{
    openShutter();
    game.tap(start->Play_Button);
    auto* select = game.screen<Car_Select>();
    ASSERT_NE(select, nullptr);
    game.tap(select->Back_Button);

    // Going back builds on a new lookup; `start` is not used after the scene was replaced.
    auto* home = game.screen<Main_Screen>();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->Shutter_Closed);
    EXPECT_EQ(home->Shutter->getPosition(), Vec2(512, 395));
    EXPECT_EQ(home->Touch_To_Open->getPosition(), Vec2(507, 137));
    // The phase of the blink is not known here, so the test asks only that the picture differs
    // half a second later.
    const std::string first = home->Touch_To_Open->textureFileName();
    game.wait(0.5);
    EXPECT_NE(home->Touch_To_Open->textureFileName(), first);

    game.tap(home->Shutter); // and it opens again
    EXPECT_EQ(home->Touch_To_Open->getPosition(), Main_Screen::Label_Gone);
}

TEST_F(MainScreenTest, WithSoundOffTheScreenShowsOffAndTheShutterClickIsSilent)
{
    openShutter();
    game.tap(start->Sound_Button);
    ASSERT_EQ(music, 0);
    game.tap(start->Play_Button);
    game.tap(game.screen<Car_Select>()->Back_Button);

    auto* home = game.screen<Main_Screen>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->Sound_Button->textureFileName(), "MAINSCREEN_soundoff.png");
    const size_t mark = game.audioMark();
    game.tap(home->Shutter);
    // The full call records are needed here, since the effect is still played with sound off and
    // only its volume of 0 makes it silent.
    const auto played = game.audioSince(mark, "playEffect");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].file, "Button_StartScreen.mp3");
    EXPECT_EQ(played[0].effectsVolume, 0.0f);
}

TEST_F(MainScreenTest, BackKeyCallsTheHostBetweenItsLogLinesAndStays)
{
    openShutter();
    engine::Scene* scene = game.scene();
    // Drops the boot lines, so the positions compared below come from the back key alone.
    game.log().clear();
    game.back();
    game.frames(2);

    EXPECT_EQ(game.scene(), scene);
    EXPECT_EQ(game.screen<Main_Screen>(), start);
    ASSERT_EQ(game.host().calls().size(), 1u);
    const auto& call = game.host().calls()[0];
    EXPECT_EQ(call.method.classPath, "com/Hollenby/Sprocketry/Sprocketry");
    EXPECT_EQ(call.method.name, "getInstance");
    // A JNI signature: no arguments, returning an object of the named class.
    EXPECT_EQ(call.method.signature, "()Lcom/Hollenby/Sprocketry/Sprocketry;");
    EXPECT_TRUE(call.object);

    // -1 stands for a line that was not found. Since `open` must be at least 0 and each later
    // index greater than the one before, the three checks prove both presence and order.
    int open = -1, click = -1, host = -1;
    const auto& lines = game.log().lines();
    for (int i = 0; i < int(lines.size()); ++i) {
        if (lines[i].text == "Open Web View......") open = i;
        if (lines[i].text == "Back Key Click") click = i;
        if (lines[i].text.find("getInstance") != std::string::npos) host = i;
    }
    EXPECT_GE(open, 0);
    EXPECT_GT(host, open);
    EXPECT_GT(click, host);
}

TEST_F(MainScreenTest, BackKeyWithoutTheHostClassStillOnlyLogs)
{
    game.host().markMissing(Host_Back_Key::Main_Activity.classPath);
    game.back();
    game.frames(2);
    EXPECT_EQ(game.screen<Main_Screen>(), start);
    // The attempt is recorded even though the class is missing; only `found` tells the two cases
    // apart.
    ASSERT_EQ(game.host().calls().size(), 1u);
    EXPECT_FALSE(game.host().calls()[0].found);
    EXPECT_TRUE(game.log().contains("Open Web View......"));
    EXPECT_TRUE(game.log().contains("Back Key Click"));
}

} // namespace
