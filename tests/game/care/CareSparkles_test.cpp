// The ten celebration stars.
#include "tests/game/care/CareFixture.hpp"

using engine::Sprite;
using engine::Vec2;

namespace
{

// Checks the ten stars of a celebration, from where they wait to when they are gone. A test opens
// the screen through the fixture, starts a celebration with Washing_Star_Particle (fixed points
// for the car) or InnerView_Star_Animation (random window points), then lets game time run and
// looks at the same ten sprites again. allInWindow and allGone stand for the two ends of that run.
// The last test skips the fixture and builds a bare view for each car, since it needs only the
// positions set by the call itself.
class CareSparkles : public CareFixture
{
  protected:
    // The edges count as inside, so a star drawn at (0, 0) or (1023, 767) passes. One star outside
    // is enough to fail.
    bool allInWindow() const
    {
        for (Sprite* star : care->Sparkles.Star_Sprites) {
            const Vec2 p = star->getPosition();
            if (p.x < 0 || p.x > 1024 || p.y < 0 || p.y > 768) return false;
        }
        return true;
    }
    // One star still short of Star_Leave_Point makes this false, so it proves that the whole set
    // has ended, not just the first star.
    bool allGone() const
    {
        for (Sprite* star : care->Sparkles.Star_Sprites)
            if (star->getPosition() != Star_Leave_Point) return false;
        return true;
    }
};

TEST_F(CareSparkles, StarsAreMadeOnceAndWaitOutsideTheWindowAboveEverything)
{
    // No celebration is started here, so the sprites checked below must come from building the
    // screen.
    open(2);
    for (Sprite* star : care->Sparkles.Star_Sprites) {
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->getPosition(), Star_Park_Point);
        EXPECT_EQ(star->getZOrder(), 50);
        EXPECT_EQ(star->textureFileName(), "Star_1.png");
    }
}

TEST_F(CareSparkles, OverTheCarTheStarsTakeTheCarsPointsForFiveSeconds)
{
    open(4);
    care->Washing_Star_Particle();
    // Stars 0 and 9 are the first and last entries of car 4's row in the table at the end of this
    // file. They are read before any frame runs, so the call itself must place them.
    EXPECT_EQ(care->Sparkles.Star_Sprites[0]->getPosition(), Vec2(248.38f, 449.82f));
    EXPECT_EQ(care->Sparkles.Star_Sprites[9]->getPosition(), Vec2(526.92f, 339.98f));
    // The two waits bracket the five seconds: 4.9 s is just before the end and 5.2 s just after
    // it.
    game.wait(4.9);
    EXPECT_TRUE(allInWindow());
    game.wait(0.3);
    EXPECT_TRUE(allGone());
}

TEST_F(CareSparkles, TheTwinkleSpinsAndPulsesBetweenItsLevels)
{
    open(1);
    care->Washing_Star_Particle();
    Sprite* star = care->Sparkles.Star_Sprites[3];
    // The extremes start on the wrong side, so the first sample replaces them.
    int lo = 255, hi = 0;
    float smallest = 10, largest = 0;
    // Sampling frame by frame catches both ends of the pulse; a single reading could land anywhere
    // between them.
    for (int i = 0; i < 120; ++i) {
        game.frames(1);
        lo = std::min<int>(lo, star->getOpacity());
        hi = std::max<int>(hi, star->getOpacity());
        smallest = std::min(smallest, star->getScaleX());
        largest = std::max(largest, star->getScaleX());
    }
    // The lowest level is 100, but a frame may fall slightly beside the turning point, so up to
    // 105 is accepted. The upper bound and the scales get similar slack.
    EXPECT_LE(lo, 105);
    EXPECT_GE(lo, 100);
    EXPECT_GE(hi, 250);
    // The scale is relative to the car's own Avg_Scale, pulsing between 80% and 100% of it.
    EXPECT_NEAR(smallest, 0.8f * care->Avg_Scale(), 0.02f);
    EXPECT_NEAR(largest, care->Avg_Scale(), 0.02f);
    EXPECT_NE(star->getRotation(), 0.0f);
}

TEST_F(CareSparkles, ASecondCelebrationRestartsTheStarsWithFreshTimers)
{
    open(3);
    care->Washing_Star_Particle();
    game.wait(3.0);
    care->InnerView_Star_Animation();
    EXPECT_TRUE(allInWindow());
    game.wait(3.0); // 6 s after the first: the first timers would have ended
    EXPECT_TRUE(allInWindow());
    // Now 5.2 s after the second celebration, so its own five seconds have run out.
    game.wait(2.2);
    EXPECT_TRUE(allGone());
}

TEST_F(CareSparkles, AnywhereInTheWindowMeansRandomPointsInsideIt)
{
    open(5);
    std::vector<Vec2> first;
    care->InnerView_Star_Animation();
    for (Sprite* star : care->Sparkles.Star_Sprites)
        first.push_back(star->getPosition());
    EXPECT_TRUE(allInWindow());
    care->InnerView_Star_Animation();
    int moved = 0;
    for (int i = 0; i < 10; ++i)
        moved += care->Sparkles.Star_Sprites[i]->getPosition() != first[i];
    // Eight of ten is enough, because a random draw may repeat a point.
    EXPECT_GE(moved, 8);
}

TEST_F(CareSparkles, ARandomWindowPointTakesTheLowTenBitsAndThenModulo768)
{
    open(1);
    // Two draws make one point, x first. 0xFFFFF7FF has its low ten bits set, giving x = 1023; a
    // signed remainder by 1024 would give -1 instead. 769 modulo 768 gives y = 1. The second pair,
    // 1023 and 767, holds the largest values of both axes.
    std::vector<uint32_t> draws{0xFFFFF7FFu, 769u, 1023u, 767u};
    size_t next = 0;
    // The generator refers to the local draws and next, so setSeed must replace it before the test
    // returns. The four values are used up by exactly two points.
    engine::Random::setGenerator([&] { return draws[next++]; });
    EXPECT_EQ(care->Stage.Random_Window_Point(), Vec2(1023, 1));
    EXPECT_EQ(care->Stage.Random_Window_Point(), Vec2(1023, 767));
    engine::Random::setSeed(1);
}

TEST_F(CareSparkles, PressingAnActivityButtonStopsAndParksTheStars)
{
    open(6);
    care->Washing_Star_Particle();
    game.tap(care->Air_Pump_Button);
    for (Sprite* star : care->Sparkles.Star_Sprites) {
        EXPECT_TRUE(parked(star));
        // Being parked is not enough: an action left running could still move the star later.
        EXPECT_EQ(star->getNumberOfRunningActions(), 0);
    }
}

} // namespace

namespace
{

// Each car's ten star points, stars 0 to 9, on a bare care layer.
TEST(CareStarPoints, EveryCarHasItsOwnTenPointsOverTheBody)
{
    GameHarness game{GameHarness::Options{.launch = false}};
    // clang-format off
    const Vec2 points[10][10] = {
        {{320.2f, 507.7f}, {301.4f, 418.86f}, {426.07f, 395.92f}, {466.12f, 486.71f}, {524.97f, 357.98f},
         {540.05f, 289.07f}, {634.73f, 375.89f}, {611.87f, 461.82f}, {712.71f, 475.76f}, {832.53f, 391.94f}},
        {{247.41f, 434.83f}, {391.21f, 417.88f}, {459.15f, 351.98f}, {500, 423.88f}, {558.85f, 345.98f},
         {641.86f, 330.01f}, {591.93f, 460.77f}, {677.69f, 436.85f}, {798.48f, 405.89f}, {855.39f, 361.95f}},
        {{244.33f, 470.74f}, {384.24f, 535.67f}, {415.21f, 445.85f}, {364.3f, 362.92f}, {553.99f, 396.89f},
         {535.99f, 551.64f}, {678.67f, 492.71f}, {764.6f, 502.68f}, {780.65f, 428.83f}, {648.84f, 412.86f}},
        {{248.38f, 449.82f}, {274.32f, 400.86f}, {394.13f, 516.7f}, {421.21f, 421.86f}, {533.89f, 369.98f},
         {581.88f, 454.77f}, {651.75f, 457.77f}, {791.51f, 436.85f}, {725.68f, 376.95f}, {526.92f, 339.98f}},
        {{223.41f, 448.77f}, {260.38f, 374.92f}, {395.11f, 451.77f}, {481.03f, 351.98f}, {543.94f, 533.64f},
         {617.87f, 452.82f}, {648.84f, 373.95f}, {724.71f, 459.79f}, {833.5f, 471.79f}, {898.35f, 417.88f}},
        {{264.43f, 485.74f}, {267.35f, 400.86f}, {429.15f, 465.79f}, {550.91f, 360.98f}, {576.85f, 532.67f},
         {652.73f, 487.76f}, {649.81f, 398.92f}, {736.71f, 445.85f}, {855.39f, 451.77f}, {914.4f, 357.98f}},
        {{284.37f, 451.77f}, {360.25f, 405.89f}, {442.12f, 443.83f}, {504.06f, 342.01f}, {644.78f, 340.96f},
         {582.85f, 418.86f}, {599.87f, 490.76f}, {723.58f, 434.83f}, {699.74f, 367.95f}, {859.44f, 401.92f}},
        {{278.37f, 427.86f}, {365.27f, 368.92f}, {461.09f, 346.95f}, {472.12f, 492.71f}, {594.85f, 456.8f},
         {613.82f, 506.73f}, {633.76f, 366.98f}, {542.97f, 291.1f}, {716.61f, 452.82f}, {797.51f, 387.89f}},
        {{281.29f, 457.77f}, {359.28f, 425.83f}, {452.01f, 423.88f}, {494, 513.7f}, {623.87f, 515.73f},
         {621.76f, 408.89f}, {581.88f, 327.01f}, {648.84f, 369.98f}, {700.72f, 459.79f}, {788.59f, 381.89f}},
        {{255.35f, 454.77f}, {266.38f, 355.95f}, {409.21f, 382.95f}, {441.15f, 516.7f}, {586.9f, 488.73f},
         {545.88f, 385.95f}, {523.02f, 287.05f}, {632.79f, 360.98f}, {656.78f, 454.77f}, {794.59f, 378.89f}},
    };
    // clang-format on
    for (int car = 1; car <= 10; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        // The car is chosen before the view is constructed, the same order as in the fixture's
        // open.
        Which_Car = car;
        engine::RefPtr<Car_CareView> view(new Car_CareView());
        view->Create_Inner_CleanView();
        view->Washing_Star_Particle();
        // Cars count from 1 and table rows from 0, so car 4 is compared with points[3].
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(view->Sparkles.Star_Sprites[i]->getPosition(), points[car - 1][i]) << "star " << i;
    }
}

} // namespace
