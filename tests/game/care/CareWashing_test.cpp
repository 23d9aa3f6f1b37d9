// Washing: foam from the brush, rinsing with the shower, their sounds.
#include "tests/game/care/CareFixture.hpp"

using engine::Sprite;
using engine::Vec2;

namespace
{

// Plays through washing by finger: the brush raises foam bubbles, the shower lowers foam and dirt,
// and each has its own looping sound. SetUp opens car 1 and enters the washing activity. A drag
// must begin with a touch on the tool itself; the moves then carry it and do the work, and lifting
// the finger ends the sound. Opacity is the measure throughout: bubbles start at 0, dirt at 255,
// and both change in steps of ten. One test calls Rinse_Pass directly to see single steps that a
// drag would hide.
class CareWashing : public CareFixture
{
  protected:
    void SetUp() override
    {
        open(1);
        game.tap(care->Wash_Button);
        ASSERT_EQ(care->Current_Activity, Car_CareView::Activity::Washing);
    }
    // Both centres are worked out at the moment of the call, because the tools move and get parked
    // during a test.
    Vec2 showerButton() const { return GameHarness::centreOf(care->Washing.Shower_Button); }
    Vec2 brush() const { return GameHarness::centreOf(care->Washing.Washing_Brush); }
    // A finger on the car, below the shower's height limit; the spray lands
    // 110 to the right of it.
    static constexpr Vec2 kOnCar{420, 320};
};

TEST_F(CareWashing, BubblesSitOnTheCarAndStartInvisible)
{
    int placed = 0;
    for (int i = 0; i < 100; ++i) {
        Sprite* bubble = care->Washing.Shampoo_Bubbles[i];
        EXPECT_EQ(bubble->getTag(), 1000 + i);
        EXPECT_EQ(bubble->getOpacity(), 0);
        if (!parked(bubble)) ++placed;
    }
    // Car 1 uses 54 of the 100 bubbles; the other 46 stay parked but keep their tags.
    EXPECT_EQ(placed, 54);
    EXPECT_EQ(care->Washing.Shampoo_Bubbles[0]->getPosition(), Vec2(325.23f, 511.68f));
    EXPECT_EQ(care->Washing.Shampoo_Bubbles[4]->getPosition(), Vec2(245.46f, 291.1f));
}

TEST_F(CareWashing, ScrubbingRaisesABubbleByTenUpToFull)
{
    Sprite* bubble = care->Washing.Shampoo_Bubbles[10];
    const Vec2 at = bubble->getPosition();
    const Vec2 from = brush();
    game.down(from.x, from.y);
    // Set after the touch and close to the top, so two moves show both cases: 240 becomes 250, and
    // the next step would give 260 but stops at 255.
    bubble->setOpacity(240);
    game.move(at.x, at.y);
    EXPECT_EQ(bubble->getOpacity(), 250);
    // One point further is a new move that still keeps the brush on the bubble.
    game.move(at.x + 1, at.y);
    EXPECT_EQ(bubble->getOpacity(), 255);
    game.move(at.x + 2, at.y);
    EXPECT_EQ(bubble->getOpacity(), 255);
    game.up(at.x + 2, at.y);
    EXPECT_EQ(care->Washing.Washing_Brush->getPosition(), Vec2(at.x + 2, at.y))
        << "the brush stays where it was left";
    EXPECT_EQ(care->Car.Dirt_Mask->getOpacity(), 255) << "the brush never cleans the dirt";
}

TEST_F(CareWashing, ARinsePassLowersByTenAndStopsAtZero)
{
    Sprite* bubble = care->Washing.Shampoo_Bubbles[20];
    bubble->setOpacity(255);
    // Puts the spray on the bubble without a touch, so nothing but the calls below can rinse it.
    care->Washing.Shower_Touch_Area->setPosition(bubble->getPosition());
    std::vector<int> seen;
    while (bubble->getOpacity() > 0) {
        care->Washing.Rinse_Pass();
        seen.push_back(bubble->getOpacity());
        // Ends the loop if the opacity stops falling. Going from 255 to 0 takes 26 passes, so 30
        // leaves a little room.
        ASSERT_LE(seen.size(), 30u);
    }
    std::vector<int> want;
    for (int v = 245; v >= 5; v -= 10)
        want.push_back(v);
    // The last step starts at 5 and would go to -5, so it ends at 0 instead.
    want.push_back(0);
    EXPECT_EQ(seen, want);
}

TEST_F(CareWashing, ThirteenMovesOfAShowerDragClearFullDirt)
{
    ASSERT_EQ(care->Car.Dirt_Mask->getOpacity(), 255);
    const Vec2 b = showerButton();
    game.down(b.x, b.y);
    // The x position alternates by one point, so successive moves differ while the spray stays
    // over the car. Twelve moves of two passes take off 240, leaving 15.
    for (int i = 0; i < 12; ++i)
        game.move(kOnCar.x + (i % 2), kOnCar.y);
    EXPECT_EQ(care->Car.Dirt_Mask->getOpacity(), 15) << "two rinse passes per move";
    game.move(kOnCar.x, kOnCar.y);
    // The thirteenth move takes 15 to 5 and then to 0.
    EXPECT_EQ(care->Car.Dirt_Mask->getOpacity(), 0);
    game.up(kOnCar.x, kOnCar.y);
}

TEST_F(CareWashing, AboveTheHeightLimitTheShowerStaysAndKeepsRinsingThere)
{
    const Vec2 b = showerButton();
    game.down(b.x, b.y);
    game.move(kOnCar.x, kOnCar.y);
    const Vec2 head = care->Washing.Shower_Head->getPosition();
    const Vec2 spray = care->Washing.Shower_Touch_Area->getPosition();
    EXPECT_EQ(head, kOnCar);
    EXPECT_EQ(spray, Vec2(kOnCar.x + 110, kOnCar.y));
    EXPECT_EQ(care->Washing.Shower_Particle->getPosition(), Vec2(kOnCar.x + 50, kOnCar.y + 30));
    EXPECT_FALSE(care->Washing.Shower_Button->isVisible());

    // Read after the first move has already rinsed, so the difference below belongs only to the
    // two moves above the limit: two moves, two passes each, ten per pass, 40 in all.
    const int dirt = care->Car.Dirt_Mask->getOpacity();
    game.move(kOnCar.x, 500); // the limit itself is above it
    game.move(kOnCar.x + 100, 650);
    EXPECT_EQ(care->Washing.Shower_Head->getPosition(), head);
    EXPECT_EQ(care->Washing.Shower_Touch_Area->getPosition(), spray);
    EXPECT_EQ(care->Car.Dirt_Mask->getOpacity(), dirt - 40);

    game.up(kOnCar.x + 100, 650);
    EXPECT_TRUE(parked(care->Washing.Shower_Head));
    EXPECT_TRUE(parked(care->Washing.Shower_Touch_Area));
    EXPECT_TRUE(parked(care->Washing.Shower_Particle));
    EXPECT_TRUE(care->Washing.Shower_Button->isVisible());
}

TEST_F(CareWashing, DragSoundsStartOncePerTouchAndStopWhenTheFingerLifts)
{
    struct Case {
        const char* name;
        const char* file;
        bool shower;
    };
    for (const Case& c :
         {Case{"shower", "Water_Shower.m4a", true}, Case{"brush", "Bubble_Brush.m4a", false}}) {
        SCOPED_TRACE(c.name);
        // The second touch shows that lifting the finger clears the state, so the sound can start
        // again.
        for (int touch = 0; touch < 2; ++touch) {
            const Vec2 from = c.shower ? showerButton() : brush();
            // Over the foam: the brush plays only when it touches a bubble.
            const Vec2 to = c.shower ? kOnCar : care->Washing.Shampoo_Bubbles[5]->getPosition();
            const size_t mark = game.audioMark();
            game.down(from.x, from.y);
            for (int i = 0; i < 8; ++i)
                game.move(to.x + i, to.y);
            const auto plays = game.audioSince(mark, "playEffect");
            int n = 0;
            for (const auto& p : plays)
                if (p.file == c.file) {
                    ++n;
                    EXPECT_TRUE(p.loop);
                }
            // Eight moves but one start: the loop must not be started again while it is playing.
            EXPECT_EQ(n, 1);
            const size_t beforeUp = game.audioMark();
            game.up(to.x, to.y);
            EXPECT_EQ(game.audioSince(beforeUp, "stopEffect").size(), 1u);
            EXPECT_TRUE(game.audio().loopingEffects().empty());
        }
        game.tap(care->Wash_Button); // the brush back at its place after the shower parked it
    }
}

TEST_F(CareWashing, ATouchOnTheShowerNeverGrabsTheBrush)
{
    // Puts both tools under the same finger, so the touch has to choose between them.
    care->Washing.Washing_Brush->setPosition(care->Washing.Shower_Button->getPosition());
    const Vec2 b = showerButton();
    game.down(b.x, b.y);
    EXPECT_EQ(care->Washing.Is_Brush_Touched, false);
    EXPECT_EQ(care->Washing.Is_Shower_Touched, true);
    game.move(kOnCar.x, kOnCar.y);
    EXPECT_TRUE(parked(care->Washing.Washing_Brush)) << "the shower puts the brush away";
    game.up(kOnCar.x, kOnCar.y);
}

TEST_F(CareWashing, RinsingTakesFoamAndDirtUnderTheSprayOnly)
{
    for (Sprite* bubble : care->Washing.Shampoo_Bubbles)
        bubble->setOpacity(255);
    const Vec2 b = showerButton();
    game.down(b.x, b.y);
    game.move(kOnCar.x, kOnCar.y);
    int rinsed = 0, untouched = 0;
    for (Sprite* bubble : care->Washing.Shampoo_Bubbles) {
        if (parked(bubble)) continue;
        // The overlap is measured while the finger is still down, because lifting it parks the
        // spray. One move makes two passes, so a bubble under the spray goes from 255 to 235.
        const bool under = Stage_Overlap(bubble, care->Washing.Shower_Touch_Area);
        EXPECT_EQ(bubble->getOpacity(), under ? 235 : 255);
        (under ? rinsed : untouched) += 1;
    }
    // Without bubbles on both sides, the loop could pass while testing only one case.
    EXPECT_GT(rinsed, 0);
    EXPECT_GT(untouched, 0);
    game.up(kOnCar.x, kOnCar.y);
}

TEST_F(CareWashing, TheShowerFromItsButtonInAnotherActivitySpraysButRinsesNothing)
{
    // Leaves washing, so the shower is picked up while another activity is current.
    game.tap(care->Air_Pump_Button);
    ASSERT_EQ(care->Current_Activity, Car_CareView::Activity::Tyre_Inflation);
    const Vec2 b = showerButton();
    const size_t mark = game.audioMark();
    game.down(b.x, b.y);
    game.move(kOnCar.x, kOnCar.y);
    game.move(kOnCar.x + 5, kOnCar.y);
    EXPECT_EQ(care->Washing.Shower_Head->getPosition(), Vec2(kOnCar.x + 5, kOnCar.y));
    // Two moves over the car would take 40 off the dirt while washing; here it stays full although
    // the tool and its sound work as usual.
    EXPECT_EQ(care->Car.Dirt_Mask->getOpacity(), 255);
    EXPECT_EQ(played(mark, "Water_Shower.m4a"), 1);
    EXPECT_TRUE(parked(care->Tyre.Air_Pump_Sprite)) << "the other tools are put away";
    game.up(kOnCar.x + 5, kOnCar.y);
}

} // namespace
