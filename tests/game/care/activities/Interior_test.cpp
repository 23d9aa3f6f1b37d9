// Interior cleaning: how the vacuum pipe follows, stops and takes dust, and how
// the overlay opens and closes.
#include "game/care/activities/ActivityFixture.hpp"

using engine::Sprite;
using engine::Vec2;

class Interior : public ActivityFixture
{
  protected:
    void SetUp() override
    {
        open(1);
        press(care->Inside_Clean_Button, Car_CareView::Activity::Interior);
    }

    // Where a finger holds the pipe (its anchor, or higher up).
    Vec2 grip(float above = 0) const { return care->Interior.Cleaner_Pipe->getPosition() + Vec2(0, above); }

    // Holds the pipe high and drags it so its anchor goes to `to`; finger lifts.
    void dragPipeTo(Vec2 to)
    {
        const float above = gripHeight();
        const Vec2 from = grip(above);
        game.down(from.x, from.y);
        const Vec2 end = slide(from, to + Vec2(0, above));
        game.up(end.x, end.y);
    }

    int dustLeft() const
    {
        int n = 0;
        for (Sprite* dust : care->Interior.Dust_Sprites)
            n += dust->isVisible();
        return n;
    }
};

TEST_F(Interior, OpensOverTheScreenWithItsDustAndVacuum)
{
    EXPECT_EQ(care->Panel_State, Car_CareView::Panel::Overlay_Open);
    EXPECT_EQ(care->Interior.Inside_View_BG->getPosition(), Vec2(512, 384));
    EXPECT_EQ(care->Interior.Cleaner_Pipe->getPosition(), Vec2(788, 296));
    EXPECT_EQ(care->Interior.Cleaner_Head->getPosition(), Vec2(808, 296));
    EXPECT_EQ(care->Interior.Cleaner_Tip->getPosition(), Vec2(808, 296));
    // Raw window pixels on top of design heights: dust 6 hangs from above the window.
    EXPECT_EQ(care->Interior.Dust_Sprites[0]->getPosition(), Vec2(120, 54 + 75));
    EXPECT_EQ(care->Interior.Dust_Sprites[5]->getPosition(), Vec2(730, 45 + 750));
    EXPECT_EQ(dustLeft(), 7);
}

TEST_F(Interior, ThePipeFollowsTheFingerThatHoldsIt)
{
    const Vec2 start = care->Interior.Cleaner_Pipe->getPosition();
    const Vec2 finger = grip(10);
    game.down(finger.x, finger.y);
    game.move(finger.x - 12, finger.y - 8);
    // It keeps the offset at which it was taken.
    EXPECT_EQ(care->Interior.Cleaner_Pipe->getPosition(), start + Vec2(-12, -8));
    const Vec2 pipe = care->Interior.Cleaner_Pipe->getPosition();
    EXPECT_EQ(care->Interior.Cleaner_Head->getPosition(), pipe + Vec2(20, 0));
    EXPECT_EQ(care->Interior.Cleaner_Tip->getPosition(), pipe + kTipOffset);
    game.up(finger.x - 12, finger.y - 8);
}

TEST_F(Interior, ADragBesideThePipeDoesNothingAndSlidingOffLetsGo)
{
    const Vec2 start = care->Interior.Cleaner_Pipe->getPosition();
    const engine::Rect box = care->Interior.Cleaner_Pipe->getBoundingBox();
    const Vec2 beside(box.minX() - 40, box.midY());
    game.down(beside.x, beside.y);
    game.move(beside.x - 20, beside.y);
    game.up(beside.x - 20, beside.y);
    EXPECT_EQ(care->Interior.Cleaner_Pipe->getPosition(), start);

    // A jump that leaves the pipe's box in one move is not followed.
    const Vec2 held = grip();
    game.down(held.x, held.y);
    game.move(box.minX() - 100, held.y);
    EXPECT_EQ(care->Interior.Cleaner_Pipe->getPosition(), start);
    game.up(box.minX() - 100, held.y);
}

TEST_F(Interior, PushedUpToItsLimitThePipeDropsBackAndWaitsForTheFingerToLift)
{
    Vec2 finger = grip();
    game.down(finger.x, finger.y);
    // Up in small steps until the head has passed design y 400.
    while (care->Interior.Cleaner_Head->getPositionY() < 400) {
        finger.y += 6;
        game.move(finger.x, finger.y);
    }
    const float x = care->Interior.Cleaner_Pipe->getPositionX();
    EXPECT_EQ(care->Interior.Pipe_Drag_State, Care_Interior::Pipe_Drag::Follows);

    // The next move is judged on the head's old height.
    finger.y += 6;
    game.move(finger.x, finger.y);
    EXPECT_EQ(care->Interior.Pipe_Drag_State, Care_Interior::Pipe_Drag::Held_At_Limit);
    EXPECT_EQ(care->Interior.Cleaner_Pipe->getPosition(), Vec2(x + 2, 300));
    EXPECT_EQ(care->Interior.Cleaner_Head->getPosition(), Vec2(x + 22, 300));
    EXPECT_EQ(care->Interior.Cleaner_Tip->getPosition(), Vec2(x + 22, 300));

    // Frozen for the rest of this touch, wherever the finger goes on the pipe.
    const Vec2 onPipe = grip();
    game.move(onPipe.x, onPipe.y);
    game.move(onPipe.x - 5, onPipe.y - 5);
    EXPECT_EQ(care->Interior.Cleaner_Pipe->getPosition(), Vec2(x + 2, 300));
    game.up(onPipe.x - 5, onPipe.y - 5);
    EXPECT_EQ(care->Interior.Pipe_Drag_State, Care_Interior::Pipe_Drag::Follows);

    // A new touch takes it again.
    dragPipeTo(Vec2(600, 250));
    EXPECT_EQ(care->Interior.Cleaner_Pipe->getPosition(), Vec2(600, 250));
}

TEST_F(Interior, OneMoveNeverTakesTwoPieces)
{
    // Two pieces under one spot (dust 5 and 6, within the nozzle's easy reach).
    Sprite* first = care->Interior.Dust_Sprites[4];
    Sprite* second = care->Interior.Dust_Sprites[5];
    const Vec2 spot = first->getPosition();
    second->setPosition(spot);

    // The first move brings the nozzle out above both; the second lands it on
    // both at once.
    const Vec2 finger = grip();
    game.down(finger.x, finger.y);
    game.move(finger.x, finger.y + 1);
    ASSERT_FALSE(Stage_Overlap(first, care->Interior.Cleaner_Tip) ||
                 Stage_Overlap(second, care->Interior.Cleaner_Tip));
    const Vec2 onBoth = spot - kTipOffset; // the finger holds the pipe at its anchor
    game.move(onBoth.x, onBoth.y);
    ASSERT_EQ(care->Interior.Cleaner_Tip->getPosition(), spot);
    EXPECT_EQ(care->Interior.Dust_Cleaned_Count, 1);
    EXPECT_FALSE(first->isVisible()) << "the first in order goes first";
    EXPECT_TRUE(parked(first));
    EXPECT_TRUE(second->isVisible());

    game.move(onBoth.x + 1, onBoth.y);
    EXPECT_EQ(care->Interior.Dust_Cleaned_Count, 2);
    EXPECT_FALSE(second->isVisible());
    game.up(onBoth.x + 1, onBoth.y);
}

TEST_F(Interior, TheVacuumSoundsOncePerTouchAndStopsWhenTheFingerLifts)
{
    Vec2 finger = grip();
    for (int touch = 0; touch < 2; ++touch) {
        const size_t mark = game.audioMark();
        game.down(finger.x, finger.y);
        finger = slide(finger, finger + Vec2(-40, -30));
        EXPECT_EQ(played(mark, "Cleaner_Sound.m4a"), 1);
        game.up(finger.x, finger.y);
        EXPECT_FALSE(game.audioSince(mark, "stopEffect").empty());
        EXPECT_TRUE(game.audio().loopingEffects().empty());
    }
}

TEST_F(Interior, ClosesOnlyFromATouchThatBeganOnItsBackButton)
{
    const Vec2 back = GameHarness::centreOf(care->Interior.Inside_Back_Button);

    // Began elsewhere, ends on the back button: stays open.
    game.down(500, 500);
    game.move(back.x, back.y);
    game.up(back.x, back.y);
    EXPECT_EQ(care->Panel_State, Car_CareView::Panel::Overlay_Open);
    EXPECT_EQ(care->Interior.Inside_View_BG->getPosition(), Vec2(512, 384));

    // Began on it, ends anywhere: closes with a click.
    const size_t mark = game.audioMark();
    game.down(back.x, back.y);
    game.move(600, 300);
    game.up(600, 300);
    EXPECT_EQ(clicks(mark), 1);
    EXPECT_EQ(care->Panel_State, Car_CareView::Panel::Live);
    for (Sprite* sprite :
         {care->Interior.Inside_View_BG, care->Interior.Inside_Back_Button, care->Interior.Cleaner_Pipe,
          care->Interior.Cleaner_Head, care->Interior.Cleaner_Tip})
        EXPECT_TRUE(parked(sprite)) << sprite->textureFileName();
    for (Sprite* dust : care->Interior.Dust_Sprites)
        EXPECT_TRUE(parked(dust));
}

TEST_F(Interior, APartlyCleanedInteriorReopensWithNoDustAndNoVacuum)
{
    Sprite* dust = care->Interior.Dust_Sprites[4];
    dragPipeTo(dust->getPosition() - kTipOffset);
    ASSERT_EQ(care->Interior.Dust_Cleaned_Count, 1);

    game.tap(care->Interior.Inside_Back_Button);
    ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Live);
    press(care->Inside_Clean_Button, Car_CareView::Activity::Interior);

    EXPECT_EQ(care->Panel_State, Car_CareView::Panel::Overlay_Open);
    EXPECT_EQ(care->Interior.Inside_View_BG->getPosition(), Vec2(512, 384));
    for (Sprite* piece : care->Interior.Dust_Sprites)
        EXPECT_FALSE(onScreen(piece));
    EXPECT_TRUE(parked(care->Interior.Cleaner_Pipe));
    EXPECT_EQ(care->Interior.Inside_Clean_State, Care_Interior::Clean::Dust_Left)
        << "not clean, only out of reach";
    EXPECT_EQ(care->Interior.Dust_Cleaned_Count, 1);
}

// Re-opening an interior that was cleaned before, fully or partly, runs its
// celebration and stops it in the same press: nothing is seen, but its random
// star points are drawn, so later random choices (the tank sparkles) stay in step.
TEST_F(Interior, AReopenedCleanedInteriorCelebratesOutOfSight)
{
    struct Case {
        int pieces; // taken before closing
        int draws;  // random numbers the re-opening press takes
    };
    for (const Case c : {Case{0, 0}, Case{1, 20}}) {
        SCOPED_TRACE("pieces taken " + std::to_string(c.pieces));
        open(1);
        press(care->Inside_Clean_Button, Car_CareView::Activity::Interior);
        if (c.pieces > 0) dragPipeTo(care->Interior.Dust_Sprites[4]->getPosition() - kTipOffset);
        ASSERT_EQ(care->Interior.Dust_Cleaned_Count, c.pieces);
        game.tap(care->Interior.Inside_Back_Button);
        ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Live);

        // Straight through the dispatcher: no frame runs, nothing else draws.
        int draws = 0;
        engine::Random::setGenerator([&draws] {
            ++draws;
            return 0u;
        });
        const Vec2 button = GameHarness::centreOf(care->Inside_Clean_Button);
        care->CV_Touch_Began(button);
        care->CV_Touch_Ended(button);
        engine::Random::setSeed(1);

        EXPECT_EQ(care->Current_Activity, Car_CareView::Activity::Interior);
        EXPECT_EQ(draws, c.draws);
        for (Sprite* star : care->Sparkles.Star_Sprites) {
            EXPECT_TRUE(parked(star));
            EXPECT_EQ(star->getNumberOfRunningActions(), 0);
        }
    }
}
