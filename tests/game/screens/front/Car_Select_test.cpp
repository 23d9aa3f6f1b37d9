// The car selection: paging, the choice and its page-to-car mapping, back, sound.
#include "engine/scene/Sprite.hpp"
#include "game/app/GameState.hpp"
#include "game/app/Sounds.hpp"
#include "game/screens/care/Car_CareView.hpp"
#include "game/screens/front/Car_Select.hpp"
#include "game/screens/front/Main_Screen.hpp"
#include "tests/game/support/GameHarness.hpp"

#include <gtest/gtest.h>

namespace
{

using engine::Vec2;

// The three resting places of a car are one screen width of 1024 apart: 512 in view, -512 waiting
// on the left and 1536 already passed on the right.
const Vec2 kMiddle{512, 320};
const Vec2 kLeft{-512, 320};
const Vec2 kRight{1536, 320};

class CarSelectTest : public ::testing::Test
{
  protected:
    CarSelectTest()
    {
        // A value other than 1, so that the test of the first page can see the selection replace
        // it.
        Which_Car = 7; // whatever was chosen before
        game.runScene(Car_Select::scene().get());
        select = game.screen<Car_Select>();
    }

    engine::Sprite* car(int page) const { return select->Car_Sprites[page]; }
    void next() { game.tap(select->Next_Arrow); }
    void previous() { game.tap(select->Prev_Arrow); }
    void settle() { game.wait(0.3); }
    // Goes forward only. The page number changes with the tap itself, so the taps need not wait
    // for the slides, and one settle at the end brings the last car to rest.
    void goToPage(int page)
    {
        while (select->Car_Page < page)
            next();
        settle();
        ASSERT_EQ(select->Car_Page, page);
    }

    // The harness is built before the constructor's body runs the scene in it. The selection is
    // only borrowed from it.
    GameHarness game;
    Car_Select* select = nullptr;
};

TEST_F(CarSelectTest, StartsOnPageOneWithCarThreeChosenAsOne)
{
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->Car_Page, 1);
    EXPECT_EQ(Which_Car, 1);
    EXPECT_EQ(car(1)->getPosition(), kMiddle);
    // Cars not yet reached wait on the left, and each shows the picture of its page, not of its
    // car number.
    for (int page = 2; page <= 10; ++page) {
        EXPECT_EQ(car(page)->getPosition(), kLeft) << "page " << page;
        EXPECT_EQ(car(page)->textureFileName(), "LevelSelection_Car_" + std::to_string(page) + ".png");
    }
    // An opacity of 50 marks an arrow that leads nowhere. At the start that is only the one going
    // back.
    EXPECT_EQ(select->Prev_Arrow->getOpacity(), 50);
    EXPECT_EQ(select->Next_Arrow->getOpacity(), 255);
    EXPECT_EQ(select->Select_Bg->textureFileName(), "LevelSelection_bg.png");
    EXPECT_EQ(select->Back_Button->getPosition(), Vec2(106, 628));
    EXPECT_EQ(select->Sound_Button->getPosition(), Vec2(915, 628));
    EXPECT_EQ(select->Next_Arrow->getPosition(), Vec2(894, 160));
    EXPECT_EQ(select->Prev_Arrow->getPosition(), Vec2(133, 160));
}

TEST_F(CarSelectTest, PageToCarTable)
{
    // Only pages 1 and 3 are swapped. The entry at index 0 merely lets the page serve as the
    // index.
    const int expected[11] = {0, 3, 2, 1, 4, 5, 6, 7, 8, 9, 10};
    for (int page = 1; page <= 10; ++page)
        EXPECT_EQ(Car_Select::Car_For_Page(page), expected[page]);
}

class CarChoice : public CarSelectTest, public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(CarChoice, TappingTheMiddleCarOpensCareWithTheMappedCar)
{
    const auto [page, carNumber] = GetParam();
    goToPage(page);
    // While paging, the global holds the page. Only the tap on the car turns it into a car number,
    // so page 1 becomes car 3.
    EXPECT_EQ(Which_Car, page);
    const size_t mark = game.audioMark();
    game.tap(kMiddle);
    EXPECT_EQ(Which_Car, carNumber);
    EXPECT_EQ(game.screenName(), "Car_CareView");
    EXPECT_NE(game.screen<Car_CareView>(), nullptr);
    // The care screen may play effects of its own on arrival, so just the button's click is ruled
    // out.
    for (const auto& c : game.audioSince(mark, "playEffect"))
        EXPECT_NE(c.file, "Button_StartScreen.mp3") << "the choice itself plays no sound";
}

INSTANTIATE_TEST_SUITE_P(Pages, CarChoice,
                         ::testing::Values(std::pair{1, 3}, std::pair{3, 1}, std::pair{10, 10},
                                           std::pair{2, 2}, std::pair{6, 6}),
                         [](const auto& info) {
                             // Googletest accepts only letters, digits and underscores here, which
                             // gives names such as page1_car3.
                             return "page" + std::to_string(info.param.first) + "_car" +
                                    std::to_string(info.param.second);
                         });

TEST_F(CarSelectTest, PreviousOnPageOneStaysSilentAndMovesNothing)
{
    // The mark is set before the tap, so a click at the edge would be caught.
    const size_t mark = game.audioMark();
    previous();
    settle();
    EXPECT_EQ(select->Car_Page, 1);
    EXPECT_EQ(Which_Car, 1);
    EXPECT_TRUE(game.effectsSince(mark).empty());
    EXPECT_EQ(car(1)->getPosition(), kMiddle);
    EXPECT_EQ(car(2)->getPosition(), kLeft);
    EXPECT_EQ(select->Prev_Arrow->getOpacity(), 50);
}

TEST_F(CarSelectTest, NextOnPageTenClicksAndMovesNothing)
{
    goToPage(10);
    EXPECT_EQ(select->Next_Arrow->getOpacity(), 50);
    const size_t mark = game.audioMark();
    // Unlike going back on page one, pressing the dimmed arrow here still clicks, though neither
    // page nor cars change.
    next();
    settle();
    EXPECT_EQ(select->Car_Page, 10);
    EXPECT_EQ(Which_Car, 10);
    EXPECT_EQ(game.effectsSince(mark), (std::vector<std::string>{"Button_StartScreen.mp3"}));
    EXPECT_EQ(car(10)->getPosition(), kMiddle);
    // Paging forward leaves the passed cars on the right, ready to come back from there.
    EXPECT_EQ(car(9)->getPosition(), kRight);
}

TEST_F(CarSelectTest, PagingOneTwoOneSlidesBothCarsBothWays)
{
    // Forward: page 1 leaves to the right, page 2 comes in from the left.
    const size_t mark = game.audioMark();
    next();
    EXPECT_EQ(select->Prev_Arrow->getOpacity(), 255);
    EXPECT_EQ(Which_Car, 2);
    // The extremes are gathered frame by frame, because the end position alone would not show the
    // easing. The 18 frames are the slide's 0.3 seconds.
    float leastX2 = car(2)->getPositionX(), mostX2 = leastX2;
    for (int i = 0; i < 18; ++i) {
        game.frames(1);
        leastX2 = std::min(leastX2, car(2)->getPositionX());
        mostX2 = std::max(mostX2, car(2)->getPositionX());
    }
    EXPECT_EQ(car(1)->getPosition(), kRight);
    EXPECT_EQ(car(2)->getPosition(), kMiddle);
    EXPECT_LT(leastX2, kLeft.x) << "back-in-out pulls back first";
    EXPECT_GT(mostX2, kMiddle.x) << "and overshoots";
    EXPECT_EQ(game.effectsSince(mark).size(), 1u);

    // Back: page 2 leaves to the left, page 1 comes back from the right.
    float mostX1 = car(1)->getPositionX();
    previous();
    // Read before another frame runs: the returning car must not jump to the left side first.
    EXPECT_GT(car(1)->getPositionX(), kMiddle.x);
    for (int i = 0; i < 18; ++i) {
        game.frames(1);
        mostX1 = std::max(mostX1, car(1)->getPositionX());
        // The allowance of 200 leaves room for the overshoot past the middle, down to x 312.
        EXPECT_GE(car(1)->getPositionX(), kMiddle.x - 200) << "comes from the right";
    }
    EXPECT_GT(mostX1, kRight.x);
    EXPECT_EQ(car(1)->getPosition(), kMiddle);
    EXPECT_EQ(car(2)->getPosition(), kLeft);
    EXPECT_EQ(select->Car_Page, 1);
    EXPECT_EQ(Which_Car, 1);
    EXPECT_EQ(select->Prev_Arrow->getOpacity(), 50);
}

TEST_F(CarSelectTest, ArrowSoundsAndDimmingAlongTheWay)
{
    // One tap and what has to hold after it, so a row reads as direction, page reached, click
    // heard and the two opacities.
    struct Step {
        bool forward;
        int page;
        bool click;
        uint8_t prev, next;
    };
    const Step steps[] = {
        {true, 2, true, 255, 255},  {true, 3, true, 255, 255},
        {false, 2, true, 255, 255}, {false, 1, false, 50, 255}, // arriving on page 1 by the arrow is silent
        {true, 2, true, 255, 255},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("to page " + std::to_string(s.page));
        const size_t mark = game.audioMark();
        s.forward ? next() : previous();
        settle();
        EXPECT_EQ(select->Car_Page, s.page);
        EXPECT_EQ(Which_Car, s.page);
        EXPECT_EQ(game.effectsSince(mark).size(), s.click ? 1u : 0u);
        EXPECT_EQ(select->Prev_Arrow->getOpacity(), s.prev);
        EXPECT_EQ(select->Next_Arrow->getOpacity(), s.next);
        EXPECT_EQ(car(s.page)->getPosition(), kMiddle);
    }
    goToPage(9);
    EXPECT_EQ(select->Next_Arrow->getOpacity(), 255);
    next();
    // Read without settling, since the arrows dim with the tap and not at the end of the slide.
    EXPECT_EQ(select->Next_Arrow->getOpacity(), 50);
    previous(); // a dimmed arrow never stops the other one, and vice versa
    EXPECT_EQ(select->Car_Page, 9);
    EXPECT_EQ(select->Next_Arrow->getOpacity(), 255);
}

TEST_F(CarSelectTest, TappingDuringASlideChoosesTheCarUnderTheFinger)
{
    // No settling here: the finger lands while two cars are on the move.
    next(); // page 1 slides right, page 2 comes in
    game.down(kMiddle.x, kMiddle.y);
    int under = 0;
    // Looked up between press and lift, while the cars stand where the finger met them. The choice
    // must follow that car and not the current page.
    for (int page = 1; page <= 10 && !under; ++page)
        if (car(page)->getBoundingBox().containsPoint(kMiddle)) under = page;
    ASSERT_NE(under, 0) << "a car is in the middle";
    game.up(kMiddle.x, kMiddle.y);
    EXPECT_EQ(Which_Car, Car_Select::Car_For_Page(under));
    EXPECT_EQ(game.screenName(), "Car_CareView");
}

TEST_F(CarSelectTest, BackButtonClicksAndGoesHome)
{
    const size_t mark = game.audioMark();
    game.tap(select->Back_Button);
    EXPECT_EQ(game.effectsSince(mark), (std::vector<std::string>{"Button_StartScreen.mp3"}));
    ASSERT_EQ(game.screenName(), "Main_Screen");
    // Coming home starts the main screen afresh, with its shutter down.
    EXPECT_TRUE(game.screen<Main_Screen>()->Shutter_Closed);
}

TEST_F(CarSelectTest, BackKeyGoesHomeSilently)
{
    next();
    const size_t mark = game.audioMark();
    game.back();
    EXPECT_EQ(game.screenName(), "Main_Screen");
    // The back key differs from the button by its silence. It also stays within the game, so the
    // host is not asked for anything.
    EXPECT_TRUE(game.effectsSince(mark).empty());
    EXPECT_TRUE(game.host().calls().empty());
}

TEST_F(CarSelectTest, SoundButtonWhileOffClicksSilentlyThenSoundComesBack)
{
    game.tap(select->Sound_Button);
    ASSERT_EQ(music, 0);
    const size_t mark = game.audioMark();
    game.tap(select->Sound_Button);
    const auto calls = game.audioSince(mark);
    ASSERT_GE(calls.size(), 3u);
    // The click has to be the first call. It is played while the effects are still at volume 0,
    // and only then does the sound return, so the order makes it inaudible.
    EXPECT_EQ(calls[0].call, "playEffect");
    EXPECT_EQ(calls[0].file, "Button_StartScreen.mp3");
    EXPECT_EQ(calls[0].effectsVolume, 0.0f) << "inaudible";
    EXPECT_EQ(music, 1);
    EXPECT_EQ(select->Sound_Button->textureFileName(), "LevelSelection_soundon.png");
    EXPECT_EQ(game.audio().getEffectsVolume(), 1.0f);
}

TEST_F(CarSelectTest, ArrowClickWhileOffIsSilent)
{
    game.tap(select->Sound_Button);
    const size_t mark = game.audioMark();
    next();
    const auto played = game.audioSince(mark, "playEffect");
    // The click is still requested with the sound off. Silence comes from the volume, not from
    // leaving out the call.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].effectsVolume, 0.0f);
}

} // namespace

namespace
{

TEST(CarSelectArrival, FingerThatPressedPlayIsLiftedOverTheCarAndChoosesNothing)
{
    GameHarness game;
    auto* start = game.screen<Main_Screen>();
    game.tap(start->Shutter);
    // Gives the shutter time to open and uncover the play button.
    game.wait(2.6);
    const Vec2 play = GameHarness::centreOf(start->Play_Button);
    // The button acts on the press, so the screen changes while this finger is still down.
    game.down(play.x, play.y);
    ASSERT_EQ(game.screenName(), "Car_Select");
    // The same finger now crosses the new screen. Its press did not begin there, so lifting it
    // over the car must not count as a tap.
    game.move(kMiddle.x, kMiddle.y);
    game.up(kMiddle.x, kMiddle.y);
    game.frames(2);
    EXPECT_EQ(game.screenName(), "Car_Select");
    EXPECT_EQ(Which_Car, 1);

    game.tap(kMiddle); // a touch of its own still chooses
    EXPECT_EQ(game.screenName(), "Car_CareView");
    EXPECT_EQ(Which_Car, 3);
}

} // namespace

namespace
{

TEST_F(CarSelectTest, QuickArrowTapsWhileTheCarOvershootsOnlyPage)
{
    bool overlapped = false;
    // Nine steps lead from page 1 to page 10. Extra taps on the arrow may get there sooner, and
    // those beyond the last page change nothing.
    for (int i = 0; i < 9; ++i) {
        next();
        for (int f = 0; f < 8; ++f) {
            game.frames(1);
            const engine::Rect arrow = select->Next_Arrow->getBoundingBox();
            // A point 4 inside the arrow's left edge, the side that a car overshooting the middle
            // reaches first.
            const Vec2 tip{arrow.minX() + 4, arrow.midY()};
            // Here both the car and the arrow lie under the finger. The arrow has to win: choosing
            // the car would leave the selection, which the check after the loop would notice.
            if (car(select->Car_Page)->getBoundingBox().containsPoint(tip)) {
                overlapped = true;
                game.tap(tip);
                break;
            }
        }
        ASSERT_EQ(game.screenName(), "Car_Select");
    }
    EXPECT_EQ(select->Car_Page, 10);
    EXPECT_TRUE(overlapped) << "the slide's overshoot never reached the arrow: the case is not exercised";
}

} // namespace
