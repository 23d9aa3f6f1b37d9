// The ten celebration stars.
#include "tests/game/care/CareFixture.hpp"

using engine::Sprite;
using engine::Vec2;

namespace
{

class CareSparkles : public CareFixture
{
  protected:
    bool allInWindow() const
    {
        for (Sprite* star : care->Star_Sprites) {
            const Vec2 p = star->getPosition();
            if (p.x < 0 || p.x > 1024 || p.y < 0 || p.y > 768) return false;
        }
        return true;
    }
    bool allGone() const
    {
        for (Sprite* star : care->Star_Sprites)
            if (star->getPosition() != Car_CareView::Star_Leave_Point) return false;
        return true;
    }
};

TEST_F(CareSparkles, StarsAreMadeOnceAndWaitOutsideTheWindowAboveEverything)
{
    open(2);
    for (Sprite* star : care->Star_Sprites) {
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->getPosition(), Car_CareView::Star_Park_Point);
        EXPECT_EQ(star->getZOrder(), 50);
        EXPECT_EQ(star->textureFileName(), "Star_1.png");
    }
}

TEST_F(CareSparkles, OverTheCarTheStarsTakeTheCarsPointsForFiveSeconds)
{
    open(4);
    care->Washing_Star_Particle();
    EXPECT_EQ(care->Star_Sprites[0]->getPosition(), Vec2(248.38f, 449.82f));
    EXPECT_EQ(care->Star_Sprites[9]->getPosition(), Vec2(526.92f, 339.98f));
    game.wait(4.9);
    EXPECT_TRUE(allInWindow());
    game.wait(0.3);
    EXPECT_TRUE(allGone());
}

TEST_F(CareSparkles, TheTwinkleSpinsAndPulsesBetweenItsLevels)
{
    open(1);
    care->Washing_Star_Particle();
    Sprite* star = care->Star_Sprites[3];
    int lo = 255, hi = 0;
    float smallest = 10, largest = 0;
    for (int i = 0; i < 120; ++i) {
        game.frames(1);
        lo = std::min<int>(lo, star->getOpacity());
        hi = std::max<int>(hi, star->getOpacity());
        smallest = std::min(smallest, star->getScaleX());
        largest = std::max(largest, star->getScaleX());
    }
    EXPECT_LE(lo, 105);
    EXPECT_GE(lo, 100);
    EXPECT_GE(hi, 250);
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
    game.wait(2.2);
    EXPECT_TRUE(allGone());
}

TEST_F(CareSparkles, AnywhereInTheWindowMeansRandomPointsInsideIt)
{
    open(5);
    std::vector<Vec2> first;
    care->InnerView_Star_Animation();
    for (Sprite* star : care->Star_Sprites)
        first.push_back(star->getPosition());
    EXPECT_TRUE(allInWindow());
    care->InnerView_Star_Animation();
    int moved = 0;
    for (int i = 0; i < 10; ++i)
        moved += care->Star_Sprites[i]->getPosition() != first[i];
    EXPECT_GE(moved, 8);
}

TEST_F(CareSparkles, ARandomWindowPointTakesTheLowTenBitsAndThenModulo768)
{
    open(1);
    std::vector<uint32_t> draws{0xFFFFF7FFu, 769u, 1023u, 767u};
    size_t next = 0;
    engine::Random::setGenerator([&] { return draws[next++]; });
    EXPECT_EQ(care->Random_Window_Point(), Vec2(1023, 1));
    EXPECT_EQ(care->Random_Window_Point(), Vec2(1023, 767));
    engine::Random::setSeed(1);
}

TEST_F(CareSparkles, PressingAnActivityButtonStopsAndParksTheStars)
{
    open(6);
    care->Washing_Star_Particle();
    game.tap(care->Air_Pump_Button);
    for (Sprite* star : care->Star_Sprites) {
        EXPECT_TRUE(parked(star));
        EXPECT_EQ(star->getNumberOfRunningActions(), 0);
    }
}

} // namespace
