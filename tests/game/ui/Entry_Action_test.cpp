// Entrance and attention motions: start points, end points and timing.
#include "engine/actions/ActionEase.hpp"
#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/ui/Entry_Action.hpp"
#include "tests/game/support/GameHarness.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace
{

using engine::Vec2;

// Where the slides must end. An offset of {0, 1024} therefore starts at (300, 1224).
constexpr Vec2 kHome{300, 200};

// An engine-only harness with one sprite at kHome; time is stepped with exact
// frame lengths through the director.
class EntryActionTest : public ::testing::Test
{
  protected:
    // Only the engine is booted, so no game screen adds motion of its own. The local handles end
    // with this constructor; `parent` and `sprite` stay usable because the running scene's tree
    // holds the nodes.
    EntryActionTest() : game(engineOnly())
    {
        auto scene = engine::Scene::create();
        auto parentNode = engine::Node::create();
        auto s = engine::Sprite::create();
        s->setContentSize(engine::Size(80, 60));
        s->setPosition(kHome);
        parentNode->addChild(s.get());
        scene->addChild(parentNode.get());
        parent = parentNode.get();
        sprite = s.get();
        game.runScene(scene.get());
    }

    static GameHarness::Options engineOnly()
    {
        GameHarness::Options o;
        o.launch = false;
        return o;
    }

    // Runs whole frames, rounded to the nearest count: 0.48 s is 28.8 frames and becomes 29, or
    // about 0.483 s. Times that are not a multiple of `dt` can thus run slightly over or under.
    void advance(float seconds, float dt = 1.0f / 60.0f)
    {
        int frames = int(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine::Director::instance().tick(dt);
    }

    GameHarness game;
    engine::Node* parent = nullptr;
    engine::Sprite* sprite = nullptr;
};

void expectAt(const engine::Node* node, Vec2 p, float tolerance = 1e-3f)
{
    EXPECT_NEAR(node->getPositionX(), p.x, tolerance);
    EXPECT_NEAR(node->getPositionY(), p.y, tolerance);
}

struct SlideCase {
    int kind;
    Vec2 offset; // start point relative to home
    bool bounce; // bounce-out easing (else linear)
    float duration;
    float delay;
};
// gtest finds this by name lookup to describe a failing case, so it must stay in the same
// namespace as `SlideCase`.
void PrintTo(const SlideCase& c, std::ostream* os)
{
    *os << "kind " << c.kind << ", duration " << c.duration << ", delay " << c.delay;
}

class EntrySlide : public EntryActionTest, public ::testing::WithParamInterface<SlideCase>
{
};

TEST_P(EntrySlide, StartsOffsetWaitsThenArrivesHomeAfterTheDuration)
{
    const SlideCase& c = GetParam();
    Entry_Action::EntryAction(sprite, c.duration, c.delay, c.kind);
    const Vec2 start = kHome + c.offset;
    // The sprite must jump to its start point in the call itself, before a frame has run, even
    // when there is a delay.
    expectAt(sprite, start);

    // With a delay of 0 this runs no frame and the check after it repeats the first.
    advance(c.delay);
    expectAt(sprite, start); // still waiting off-screen

    advance(c.duration / 2);
    // Share of the way covered at half time. For the linear kind 7 the start is (-724, 200) and
    // half way is (-212, 200).
    const float p = c.bounce ? engine::ease::bounceOut(0.5f) : 0.5f;
    expectAt(sprite, start + (kHome - start) * p, 0.05f);

    advance(c.duration / 2);
    expectAt(sprite, kHome);
    // Nothing may stay attached to the sprite once the slide is over.
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EntrySlide,
                         ::testing::Values(SlideCase{0, {0, 1024}, true, 1.0f, 0.25f}, // drops from above
                                           SlideCase{0, {0, 1024}, true, 1.0f, 0.0f},
                                           SlideCase{3, {1024, 0}, true, 1.0f, 0.3f}, // from the right
                                           SlideCase{
                                               7, {-1024, 0}, false, 5.0f, 0.0f}, // glides from the left
                                           SlideCase{7, {-1024, 0}, false, 2.0f, 0.5f}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the delay is given in hundredths: kind 0 with 0.25 s
                             // gives "kind0_delay25". Duration is not part of the name, so two
                             // cases with equal kind and delay would clash.
                             return "kind" + std::to_string(info.param.kind) + "_delay" +
                                    std::to_string(int(info.param.delay * 100));
                         });

TEST_F(EntryActionTest, KindSevenMovesAtConstantSpeed)
{
    Entry_Action::EntryAction(sprite, 5.0f, 0.0f, 7);
    float last = sprite->getPositionX();
    for (int second = 1; second <= 5; ++second) {
        advance(1.0f);
        // From -724 to 300 in 5 s is 204.8 points in each second; an eased motion would differ
        // from one second to the next.
        EXPECT_NEAR(sprite->getPositionX() - last, 1024.0f / 5.0f, 0.05f) << "second " << second;
        last = sprite->getPositionX();
    }
}

TEST_F(EntryActionTest, KindZeroBouncesOnItsPlaceBeforeResting)
{
    Entry_Action::EntryAction(sprite, 1.0f, 0.25f, 0);
    advance(0.25f);
    // The rebound counts only after a touch, since the sprite starts at y = 1224, far above the
    // limit. Touching means below 220, rebounding means above 300 afterwards.
    bool touched = false, rebounded = false;
    for (int i = 0; i < 60; ++i) {
        advance(1.0f / 60.0f);
        const float y = sprite->getPositionY();
        EXPECT_GE(y, kHome.y - 1e-3f) << "never below its place";
        if (y < kHome.y + 20.0f) // frames sample the curve: near enough counts
            touched = true;
        else if (touched && y > kHome.y + 100.0f)
            rebounded = true;
    }
    EXPECT_TRUE(rebounded) << "touches its place and bounces back up";
    expectAt(sprite, kHome);
}

TEST_F(EntryActionTest, MoveIsAbsoluteInTheParentsSpace)
{
    Entry_Action::EntryAction(sprite, 1.0f, 0.0f, 3);
    advance(0.5f);
    // Positions are relative to the parent, so moving it half way through must leave the local end
    // point at `kHome`.
    parent->setPosition(400, -100); // the parent moves meanwhile
    advance(0.5f);
    expectAt(sprite, kHome);
}

TEST_F(EntryActionTest, KindFourPopsToAUniformScale)
{
    // An uneven starting scale shows that the pop ends at fixed values on both axes and does not
    // multiply what was there.
    sprite->setScale(0.5f, 2.0f);
    Entry_Action::EntryAction(sprite, 0.2f, 0.1f, 4);
    EXPECT_EQ(sprite->getPosition(), kHome);
    // The scale holds at 0.5 through the 0.1 s delay, reaches 0.8 after a further 0.2 s and 1.0
    // after another 0.2 s, so the given duration covers each of the two stages and not the whole
    // pop.
    advance(0.1f);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f);
    advance(0.2f);
    EXPECT_NEAR(sprite->getScaleX(), 0.8f, 1e-4);
    EXPECT_NEAR(sprite->getScaleY(), 0.8f, 1e-4);
    advance(0.2f);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 1.0f);
    EXPECT_EQ(sprite->getPosition(), kHome);
}

// Kind 5 targets in design units: step units a = 1024 / 768, b = 768 / 1024.
constexpr float A = 1024.0f / 768.0f;
constexpr float B = 768.0f / 1024.0f;
// Each entry is an offset from home, not from the entry before it. The first is (3 * 4/3, 3 * 3/4)
// = (4, 2.25), which puts the sprite at (304, 202.25). The last is zero, so the shake ends where
// it began.
const Vec2 kShakeTargets[16] = {
    {3 * A, 3 * B}, {0, -4 * B},    {-5 * A, 0},    {3 * A, B},  {3 * A, 3 * B}, {0, -5 * B},
    {-5 * A, 0},    {3 * A, 3 * B}, {0, -4 * B},    {-5 * A, 0}, {3 * A, 3 * B}, {3 * A, 3 * B},
    {0, -4 * B},    {-5 * A, 0},    {3 * A, 3 * B}, {0, 0},
};

TEST_F(EntryActionTest, KindFivePassesItsSixteenTargetsAndEndsHome)
{
    Entry_Action::EntryAction(sprite, 9.0f, 0.0f, 5); // duration is ignored
    EXPECT_EQ(sprite->getPosition(), kHome);
    for (int step = 0; step < 16; ++step) {
        // One tick spans exactly one step, so every target is seen at the moment it is reached;
        // frames of 1/60 s would fall between them.
        engine::Director::instance().tick(Entry_Action::Shake_Step);
        expectAt(sprite, kHome + kShakeTargets[step], 2e-3f);
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0) << "0.48 s in all";
}

TEST_F(EntryActionTest, KindFiveWaitsForItsDelay)
{
    Entry_Action::EntryAction(sprite, 1.0f, 0.2f, 5);
    advance(0.2f);
    expectAt(sprite, kHome);
    // 29 frames, just past the 0.48 s the shake lasts.
    advance(0.48f);
    expectAt(sprite, kHome);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
}

TEST_F(EntryActionTest, TwoOverlappingShakesRunTogetherAndTheLastEndsWhereItStarted)
{
    Entry_Action::EntryAction(sprite, 0, 0, 5);
    advance(0.1f);
    // The second shake takes this displaced point as its own home, so it must differ from `kHome`
    // for the final check to mean anything.
    const Vec2 second = sprite->getPosition();
    ASSERT_NE(second, kHome);
    Entry_Action::EntryAction(sprite, 0, 0, 5);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 2) << "the first shake is not stopped";

    // 6 + 23 = 29 frames since the first shake began, which ends it; the second is only 23 frames
    // old and needs the 6 frames of the next wait.
    advance(0.38f); // the first shake is over
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1);
    advance(0.1f);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
    expectAt(sprite, second, 1e-3f);
}

TEST_F(EntryActionTest, OtherActionsOnTheSpriteKeepRunning)
{
    // Started first, so the test would fail if `EntryAction` stopped the actions already on the
    // sprite: the rotation must still reach its full 90 degrees.
    sprite->runAction(engine::RotateBy::create(1.0f, 90).get());
    Entry_Action::EntryAction(sprite, 1.0f, 0.0f, 0);
    advance(1.0f);
    EXPECT_NEAR(sprite->getRotation(), 90, 1e-3);
    expectAt(sprite, kHome);
}

class EntryNoMotion : public EntryActionTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(EntryNoMotion, LeavesTheSpriteUntouched)
{
    // Uneven values, so that even a reset of the scale to 1 would be noticed.
    sprite->setScale(0.7f, 1.3f);
    // The checks right after the call catch a jump to a start point or a queued action; those
    // after one second catch anything that acts later.
    Entry_Action::EntryAction(sprite, 1.0f, 0.0f, GetParam());
    EXPECT_EQ(sprite->getPosition(), kHome);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
    advance(1.0f);
    EXPECT_EQ(sprite->getPosition(), kHome);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 1.3f);
}

// Out of range, and the kinds inside the range that have no motion.
INSTANTIATE_TEST_SUITE_P(Kinds, EntryNoMotion, ::testing::Values(-1, 8, 100, INT_MIN, INT_MAX, 1, 2, 6),
                         [](const auto& info) {
                             const int k = info.param;
                             // A minus sign is not allowed in a test name, so -1 becomes "minus1".
                             // The value is widened before it is negated because -INT_MIN does not
                             // fit in an int.
                             return k < 0 ? "minus" + std::to_string(-(long long)k) : std::to_string(k);
                         });

} // namespace
