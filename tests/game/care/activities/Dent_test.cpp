// Dent removal: the tool follows the finger, snaps onto the dent its bolt
// touches, and a tap on that dent pulls it.
#include "game/care/activities/ActivityFixture.hpp"

using engine::Sprite;
using engine::Vec2;

// Plays dent removal with a finger and checks how the tool changes between following the finger
// and sitting on a dent. A drag brings the bolt to a dent, where it snaps to the dent's point and
// stays through later moves; a new touch on that dent pulls it and frees the tool. Tests first
// call keepDents, so that only known dents are in the way, then press to start the activity, and
// only then drag. Pulling the last dent ends the activity.
class Dent : public ActivityFixture
{
  protected:
    void SetUp() override { openWithStyle(1, 1); }

    // Leaves only the given entries on the car, at the given points.
    void keepDents(std::initializer_list<std::pair<int, Vec2>> kept)
    {
        // All seven entries, numbered from 1, are parked first and the wanted ones put back. A
        // parked dent counts as gone: with only entry 3 kept, one pull ends the activity.
        for (int entry = 1; entry <= 7; ++entry)
            Care_Park(care->Car.Dent_Sprites[entry], Dent_Park_Point);
        for (const auto& [entry, at] : kept)
            care->Car.Dent_Sprites[entry]->setPosition(at);
    }

    // Finger down at `from`, slides towards `to` until the tool snaps; lifts.
    void dragTool(Vec2 from, Vec2 to)
    {
        game.down(from.x, from.y);
        // The slide stops as soon as the tool snaps, usually short of `to`, so the finger must
        // lift at the returned point.
        const Vec2 end =
            slide(from, to, [this] { return care->Dents.Bolt_State == Care_Dents::Bolt::On_Dent; });
        game.up(end.x, end.y);
    }
};

TEST_F(Dent, TheToolFollowsTheFingerUntilItsBoltTouchesADent)
{
    keepDents({{3, Vec2(400, 450)}});
    press(care->Dent_Button, Car_CareView::Activity::Dent_Removal);
    EXPECT_EQ(care->Dents.Dent_Remover->getPosition(), Vec2(768, 358));

    game.down(700, 300);
    // A short move far from the dent at (400, 450) shows plain following before any snap.
    game.move(690, 300);
    EXPECT_EQ(care->Dents.Dent_Bolt->getPosition(), Vec2(690, 300));
    EXPECT_EQ(care->Dents.Dent_Remover->getPosition(), Vec2(690, 300));
    EXPECT_EQ(care->Dents.Bolt_State, Care_Dents::Bolt::Follows_Finger);
    // About 326 units in steps of at most 8 makes up to 41 moves, fine enough for the bolt to meet
    // the dent on the way.
    slide(Vec2(690, 300), Vec2(400, 450),
          [this] { return care->Dents.Bolt_State == Care_Dents::Bolt::On_Dent; });
    EXPECT_EQ(care->Dents.Bolt_State, Care_Dents::Bolt::On_Dent);
    EXPECT_EQ(care->Dents.Dent_Bolt->getPosition(), Vec2(400, 450)) << "snapped onto the dent's point";
    EXPECT_EQ(care->Dents.Dent_Remover->getPosition(), Vec2(400, 450));

    // Stuck there until the dent is tapped.
    game.move(300, 300);
    EXPECT_EQ(care->Dents.Dent_Bolt->getPosition(), Vec2(400, 450));
    game.up(300, 300);
}

TEST_F(Dent, OverTwoTouchingDentsTheLaterOneInEntryOrderHoldsTheTool)
{
    // The dents lie only 12 units apart, so the bolt can touch both. The tool must end at x 412,
    // entry 5, although the finger heads for entry 2 at x 400.
    keepDents({{2, Vec2(400, 400)}, {5, Vec2(412, 400)}});
    press(care->Dent_Button, Car_CareView::Activity::Dent_Removal);
    // From the left, so the bolt meets entry 2 first.
    dragTool(Vec2(250, 400), Vec2(400, 400));
    ASSERT_EQ(care->Dents.Bolt_State, Care_Dents::Bolt::On_Dent);
    EXPECT_EQ(care->Dents.Dent_Bolt->getPosition(), Vec2(412, 400));
}

TEST_F(Dent, ATapBesideTheSnappedDentRemovesNothing)
{
    keepDents({{4, Vec2(450, 420)}, {6, Vec2(600, 420)}});
    press(care->Dent_Button, Car_CareView::Activity::Dent_Removal);
    dragTool(Vec2(300, 420), Vec2(450, 420));
    ASSERT_EQ(care->Dents.Bolt_State, Care_Dents::Bolt::On_Dent);

    const engine::Rect dent = care->Car.Dent_Sprites[4]->getBoundingBox();
    // Four units past the dent's right edge, so the touch begins just outside it, and the move
    // then leads further away.
    const Vec2 beside(dent.maxX() + 4, dent.midY());
    const size_t mark = game.audioMark();
    game.down(beside.x, beside.y);
    game.move(beside.x + 30, beside.y);
    game.up(beside.x + 30, beside.y);
    EXPECT_FALSE(care->Car.Is_Dent_Removed(4));
    EXPECT_EQ(care->Dents.Bolt_State, Care_Dents::Bolt::On_Dent);
    EXPECT_EQ(care->Dents.Dent_Bolt->getPosition(), Vec2(450, 420));
    EXPECT_EQ(played(mark, "Button_Dent_Remover.mp3"), 0);
}

TEST_F(Dent, ATapOnTheDentPullsItAndTheToolFollowsAgainInTheSameTouch)
{
    // Entry 7 stays on the car, far from the drag, because pulling the only dent would end the
    // activity and park the tool.
    keepDents({{1, Vec2(450, 420)}, {7, Vec2(650, 300)}});
    press(care->Dent_Button, Car_CareView::Activity::Dent_Removal);
    dragTool(Vec2(300, 420), Vec2(450, 420));
    ASSERT_EQ(care->Dents.Bolt_State, Care_Dents::Bolt::On_Dent);

    const size_t mark = game.audioMark();
    game.down(450, 420);
    // The dent goes as the finger lands, not when it lifts, so the same touch can go on to move
    // the tool.
    EXPECT_TRUE(care->Car.Is_Dent_Removed(1));
    EXPECT_EQ(played(mark, "Button_Dent_Remover.mp3"), 1);
    EXPECT_EQ(care->Dents.Bolt_State, Care_Dents::Bolt::Follows_Finger);
    EXPECT_EQ(care->Current_Activity, Car_CareView::Activity::Dent_Removal) << "one dent is left";
    game.frames(10);
    EXPECT_NE(care->Dents.Dent_Bolt->getRotation(), 0) << "the bolt spins";

    game.move(430, 400);
    EXPECT_EQ(care->Dents.Dent_Bolt->getPosition(), Vec2(430, 400));
    game.up(430, 400);
    game.wait(0.6);
    // Taken modulo 360, so a finished turn passes whether the angle is left at 360 or set back to
    // 0.
    EXPECT_FLOAT_EQ(std::fmod(care->Dents.Dent_Bolt->getRotation(), 360.0f), 0) << "one whole turn";
}

TEST_F(Dent, TheLastDentEndsTheActivityAtTheTapAndTheButtonThenBringsNothing)
{
    keepDents({{3, Vec2(500, 400)}});
    press(care->Dent_Button, Car_CareView::Activity::Dent_Removal);
    dragTool(Vec2(300, 400), Vec2(500, 400));
    ASSERT_EQ(care->Dents.Bolt_State, Care_Dents::Bolt::On_Dent);

    game.down(500, 400);
    // Checked before the finger lifts, since the landing touch itself must end the activity.
    EXPECT_EQ(care->Current_Activity, Car_CareView::Activity::None);
    EXPECT_TRUE(parked(care->Dents.Dent_Remover));
    EXPECT_TRUE(parked(care->Dents.Dent_Bolt));
    // The sparkle stars have been brought on screen by the same touch.
    for (Sprite* star : care->Sparkles.Star_Sprites)
        EXPECT_TRUE(onScreen(star));
    game.up(500, 400);

    // Here press expects None: with no dents left, tapping the button must not start the activity.
    press(care->Dent_Button, Car_CareView::Activity::None);
    EXPECT_TRUE(parked(care->Dents.Dent_Remover));
    EXPECT_TRUE(parked(care->Dents.Dent_Bolt));
}
