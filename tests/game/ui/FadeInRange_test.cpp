// FadeInRange: opacity between two levels, both ways, truncated toward zero.
#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/ui/FadeInRange.hpp"
#include "tests/game/support/GameHarness.hpp"

#include <gtest/gtest.h>

namespace
{

class FadeInRangeTest : public ::testing::Test
{
  protected:
    // The local RefPtrs end with the constructor, so root and sprite are plain pointers that stay
    // good only while the running scene keeps the tree.
    FadeInRangeTest() : game(engineOnly())
    {
        auto scene = engine::Scene::create();
        auto s = engine::Sprite::create();
        scene->addChild(s.get());
        sprite = s.get();
        game.runScene(scene.get());
        root = scene.get();
    }
    static GameHarness::Options engineOnly()
    {
        GameHarness::Options o;
        o.launch = false;
        return o;
    }
    static void tick(float dt) { engine::Director::instance().tick(dt); }

    GameHarness game;
    engine::Scene* root = nullptr;
    engine::Sprite* sprite = nullptr;
};

struct RangeCase {
    int from, to;
    // Expected opacity after 0, 0.5 and 1 second of the action.
    int atStart, atHalf, atEnd;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.from << " -> " << c.to; }

class FadeInRangeValues : public FadeInRangeTest, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(FadeInRangeValues, AtStartHalfAndEnd)
{
    const RangeCase& c = GetParam();
    // 30 is none of the expected values in the table, so a write made by runAction itself would
    // show.
    sprite->setOpacity(30);
    sprite->runAction(FadeInRange::create(1.0f, c.from, c.to).get());
    EXPECT_EQ(sprite->getOpacity(), 30) << "starting sets nothing";
    // A step of no length applies the start level without using up any of the action's second, so
    // the next step lands on exactly one half.
    tick(0.0f);
    EXPECT_EQ(sprite->getOpacity(), c.atStart);
    tick(0.5f);
    EXPECT_EQ(sprite->getOpacity(), c.atHalf);
    tick(0.5f);
    EXPECT_EQ(sprite->getOpacity(), c.atEnd);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
}

// The falling rows show that the change is truncated, not the sum: 255 to 100 at half is -77.5,
// cut to -77, which gives 178, while cutting 177.5 would give 177. The test names come from the
// two levels, so a pair may appear only once.
INSTANTIATE_TEST_SUITE_P(Ranges, FadeInRangeValues,
                         ::testing::Values(RangeCase{100, 255, 100, 177, 255}, // rising: 100 + 77.5
                                           RangeCase{255, 100, 255, 178, 100}, // falling: 255 - 77.5
                                           RangeCase{200, 255, 200, 227, 255}, RangeCase{255, 0, 255, 128, 0},
                                           RangeCase{0, 255, 0, 127, 255}, RangeCase{90, 90, 90, 90, 90}),
                         [](const auto& info) {
                             return std::to_string(info.param.from) + "_to_" + std::to_string(info.param.to);
                         });

TEST_F(FadeInRangeTest, PulsesBetweenTheLevelsWithATwoSecondPeriod)
{
    sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(FadeInRange::create(1, 100, 255),
                                                                             FadeInRange::create(1, 255, 100))
                                                        .get())
                          .get());
    // previous starts at -1 so that the first frame is not compared with anything.
    int lowest = 255, highest = 0, previous = -1, jumps = 0;
    for (int frame = 1; frame <= 60 * 6; ++frame) {
        tick(1.0f / 60.0f);
        const int o = sprite->getOpacity();
        lowest = std::min(lowest, o);
        highest = std::max(highest, o);
        // One half moves 155 levels in 60 frames, about 2.6 a frame, so a step of more than 4 is a
        // jump.
        if (previous >= 0 && std::abs(o - previous) > 4) ++jumps;
        previous = o;
        // Frames 60, 180 and 300 end a rising half. One level of slack allows for the rounding of
        // many summed 1/60 steps.
        if (frame % 120 == 60) {
            EXPECT_NEAR(o, 255, 1) << "peak at " << frame / 60.0 << " s";
        }
        if (frame % 120 == 0) {
            EXPECT_NEAR(o, 100, 1) << "trough at " << frame / 60.0 << " s";
        }
    }
    EXPECT_EQ(lowest, 100);
    EXPECT_EQ(highest, 255);
    EXPECT_EQ(jumps, 0) << "smooth, no jumps between the halves";

    // Still in step after a long run.
    for (int frame = 0; frame < 60 * 600; ++frame)
        tick(1.0f / 60.0f);
    // The total is now 606 seconds, a whole number of two-second periods, so the fade must be at
    // its low level. Time lost at each repeat would have added up over 300 periods and moved it.
    EXPECT_NEAR(sprite->getOpacity(), 100, 1);
}

// The action must leave a plain node's own opacity of 77 alone, yet still take its half second
// before it counts as finished.
TEST_F(FadeInRangeTest, NodeWithoutOpacityRunsItsTimeAndChangesNothing)
{
    auto plain = engine::Node::create();
    plain->setOpacity(77);
    root->addChild(plain.get());
    plain->runAction(FadeInRange::create(0.5f, 100, 255).get());
    tick(0.25f);
    EXPECT_EQ(plain->getOpacity(), 77);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 1);
    tick(0.25f);
    EXPECT_EQ(plain->getOpacity(), 77);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0);
}

TEST_F(FadeInRangeTest, TheSameActionOnTwoNodesFadesBothInItsRange)
{
    auto other = engine::Sprite::create();
    root->addChild(other.get());
    auto fade = FadeInRange::create(1.0f, 255, 100);
    sprite->runAction(fade.get());
    other->runAction(fade.get()); // runs a copy
    tick(0.5f);
    EXPECT_EQ(sprite->getOpacity(), 178);
    EXPECT_EQ(other->getOpacity(), 178);
}

} // namespace
