/*
 * Checks easing curves first as plain functions, then through actions that move sprites in a
 * scene. The curve tests compare single points with known values and sample a whole curve for its
 * shape. The action tests wrap a one-second MoveTo in an ease, advance the scene frame by frame
 * and read the sprite's position. Sixty default frames make one second there, so step(30) is half
 * way.
 */
#include "engine/actions/ActionEase.hpp"

#include "engine/support/SceneSupport.hpp"

using namespace engine;
using testsupport::SceneTest;

namespace
{

struct CurvePoint {
    // Used in the failure message and as the start of the test name; the name generator adds the
    // index because several points share a curve and test names must be unique.
    const char* curve;
    float (*f)(float);
    float t, expected;
};

class EaseCurves : public ::testing::TestWithParam<CurvePoint>
{
};

TEST_P(EaseCurves, KnownValues)
{
    const auto& c = GetParam();
    EXPECT_NEAR(c.f(c.t), c.expected, 1e-4) << c.curve << "(" << c.t << ")";
}

// Values of the standard (Penner) curves.
INSTANTIATE_TEST_SUITE_P(
    Standard, EaseCurves,
    ::testing::Values(CurvePoint{"bounceOut", ease::bounceOut, 0, 0},
                      CurvePoint{"bounceOut", ease::bounceOut, 1, 1},
                      CurvePoint{"bounceOut", ease::bounceOut, 0.2f, 0.3025f},
                      CurvePoint{"bounceOut", ease::bounceOut, 1 / 2.75f, 1.0f}, // first touch-down
                      CurvePoint{"bounceOut", ease::bounceOut, 0.5f, 0.765625f},
                      CurvePoint{"bounceOut", ease::bounceOut, 2 / 2.75f, 1.0f},
                      CurvePoint{"bounceOut", ease::bounceOut, 0.8f, 0.94f},
                      CurvePoint{"bounceOut", ease::bounceOut, 0.95f, 0.9845313f},
                      CurvePoint{"backInOut", ease::backInOut, 0, 0},
                      CurvePoint{"backInOut", ease::backInOut, 1, 1},
                      CurvePoint{"backInOut", ease::backInOut, 0.5f, 0.5f},
                      CurvePoint{"backInOut", ease::backInOut, 0.25f, -0.0996818f},
                      CurvePoint{"backInOut", ease::backInOut, 0.75f, 1.0996818f},
                      CurvePoint{"backIn", ease::backIn, 0.5f, -0.0876975f},
                      CurvePoint{"backOut", ease::backOut, 0.5f, 1.0876975f},
                      CurvePoint{"sineInOut", ease::sineInOut, 0.5f, 0.5f},
                      CurvePoint{"sineInOut", ease::sineInOut, 0.25f, 0.1464466f}),
    [](const auto& info) { return std::string(info.param.curve) + "_" + std::to_string(info.index); });

TEST(EaseCurveShape, BackInOutDipsBelowZeroAndOvershootsOne)
{
    float lo = 1, hi = 0;
    // Dividing by 1000.0f keeps the fraction; an integer division would give 0 until the last
    // sample.
    for (int i = 0; i <= 1000; ++i) {
        float v = ease::backInOut(i / 1000.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_NEAR(lo, -0.1, 0.005);
    EXPECT_NEAR(hi, 1.1, 0.005);
}

TEST(EaseCurveShape, BounceOutNeverOvershoots)
{
    for (int i = 0; i <= 1000; ++i) {
        float v = ease::bounceOut(i / 1000.0f);
        EXPECT_GE(v, 0);
        // The slack covers float rounding where the curve touches 1, as at 1 / 2.75.
        EXPECT_LE(v, 1.0f + 1e-6f);
    }
}

using EaseActions = SceneTest;

TEST_F(EaseActions, BounceOutMoveEndsExactlyAtItsPoint)
{
    auto s = makeSprite();
    s->setPosition(0, 1024 + 100);
    m_scene->addChild(s);
    s->runAction(EaseBounceOut::create(MoveTo::create(1, Vec2(0, 100)).get()).get());
    step(30);
    // Half way the curve stands at 0.765625, so 784 of the 1024 units are covered and y is 340.
    EXPECT_NEAR(s->getPositionY(), 1124 - 1024 * 0.765625f, 0.01f);
    step(30);
    EXPECT_EQ(s->getPosition(), Vec2(0, 100));
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

TEST_F(EaseActions, BackInOutPassesTheEndAndComesBack)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    s->runAction(EaseBackInOut::create(MoveTo::create(1, Vec2(100, 0)).get()).get());
    float maxX = 0, minX = 0;
    for (int i = 0; i < 60; ++i) {
        step(1);
        maxX = std::max(maxX, s->getPositionX());
        minX = std::min(minX, s->getPositionX());
    }
    // The curve peaks near 1.1 and dips near -0.1, so x should reach about 110 and -10; the limits
    // leave room for frames that miss the extremes.
    EXPECT_GT(maxX, 105);
    EXPECT_LT(minX, -5);
    EXPECT_EQ(s->getPositionX(), 100);
}

TEST_F(EaseActions, WrappingARunningActionUsesACopy)
{
    auto a = makeSprite(), b = makeSprite();
    m_scene->addChild(a);
    m_scene->addChild(b);
    auto move = MoveTo::create(1, Vec2(50, 0));
    a->runAction(move);
    // The move already runs on the first sprite, so the ease has to drive a copy for both sprites
    // to arrive.
    b->runAction(EaseBounceOut::create(move).get());
    step(60);
    EXPECT_EQ(a->getPositionX(), 50);
    EXPECT_EQ(b->getPositionX(), 50);
}

} // namespace
