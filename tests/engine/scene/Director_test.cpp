/*
 * Steps the Director singleton by hand with tick and checks when scenes enter, leave and are
 * released, how time is counted and how window points convert. Tests that run a scene start it
 * with runWithScene. A later replaceScene only queues the next scene, and the swap comes during a
 * tick, after that frame's updates. ProbeScene keeps a shared count of living instances, which
 * shows the moment the last reference goes. The fixture resets the singleton around each test, so
 * no scene or clock carries over.
 */
#include "engine/scene/Director.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/support/SceneSupport.hpp"

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;
using testsupport::RecordingRenderer;
using testsupport::SceneTest;

namespace
{

// A scene that reports its life.
class ProbeScene : public Scene
{
  public:
    // Raised by the constructor and lowered by the destructor, so it tells whether a scene the
    // test no longer holds still exists.
    static int alive;
    static RefPtr<ProbeScene> create()
    {
        RefPtr<ProbeScene> s(new ProbeScene());
        s->init();
        return s;
    }
    ~ProbeScene() override { --alive; }
    void onEnter() override
    {
        ++enters;
        // Read before the base call, at the moment of entry. A value of 2 means the outgoing scene
        // has not been destroyed yet.
        aliveAtEnter = alive;
        Scene::onEnter();
    }
    void onExit() override
    {
        ++exits;
        Scene::onExit();
    }
    int enters = 0, exits = 0, aliveAtEnter = 0;

  private:
    ProbeScene() { ++alive; }
};
int ProbeScene::alive = 0;

class DirectorTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The reset comes before the count is zeroed: a scene destroyed afterwards would take the
        // count below zero.
        Director::reset();
        ProbeScene::alive = 0;
    }
    void TearDown() override { Director::reset(); }
    // Looked up on each call rather than stored, because reset leaves no current director and the
    // next instance() makes a new one.
    Director& d() { return Director::instance(); }
};

TEST_F(DirectorTest, RunWithSceneEntersAtOnce)
{
    auto s = ProbeScene::create();
    d().runWithScene(s);
    EXPECT_EQ(d().getRunningScene(), s.get());
    EXPECT_TRUE(s->isRunning());
    EXPECT_EQ(s->enters, 1);
}

TEST_F(DirectorTest, ReplacedSceneStaysValidUntilTheEndOfTheFrame)
{
    auto first = ProbeScene::create();
    d().runWithScene(first);
    // With the RefPtr cleared, the test no longer keeps the scene alive, so the count shows when
    // the director lets go of it.
    ProbeScene* old = first.get();
    first = nullptr;
    // A touch handler (between frames) asks for a new scene and goes on using its own.
    auto next = ProbeScene::create();
    d().replaceScene(next);
    EXPECT_EQ(d().getRunningScene(), old);
    EXPECT_TRUE(old->isRunning());
    old->setPosition(1, 1);

    int updatesOfOld = 0;
    // Scheduled after the replacement was requested, yet it must still fire once, since the swap
    // comes after the updates of the frame.
    old->schedule("u", [&](float) { ++updatesOfOld; });
    d().tick(1.0f / 60);
    EXPECT_EQ(updatesOfOld, 1) << "the old scene still runs its frame before the swap";
    EXPECT_EQ(next->aliveAtEnter, 2) << "the old scene exists while the new one enters";
    EXPECT_EQ(d().getRunningScene(), next.get());
    EXPECT_EQ(ProbeScene::alive, 1) << "released at the end of that frame";
}

TEST_F(DirectorTest, TheScenesReleasedHookRunsOnceTheOldSceneIsGone)
{
    // The test keeps its reference to second, so the hook should see exactly 1 alive: the old
    // scene already destroyed, the new one running.
    auto first = ProbeScene::create(), second = ProbeScene::create();
    d().runWithScene(first.get());
    first = nullptr;
    std::vector<int> aliveAtHook;
    d().setScenesReleasedHook([&] { aliveAtHook.push_back(ProbeScene::alive); });
    d().tick(1.0f / 60);
    EXPECT_TRUE(aliveAtHook.empty()) << "no scene left in that frame";
    d().replaceScene(second.get());
    d().tick(1.0f / 60);
    // One more frame without a swap shows that the hook is tied to a release and does not fire on
    // every tick.
    d().tick(1.0f / 60);
    EXPECT_EQ(aliveAtHook, std::vector<int>{1}) << "once, with only the new scene left";
}

TEST_F(DirectorTest, OldSceneLeavesWithCleanup)
{
    auto first = ProbeScene::create();
    d().runWithScene(first);
    auto n = Node::create();
    first->addChild(n);
    // Ten seconds long against a tick of 0.1, so the action cannot have ended by itself. A count
    // of zero afterwards means cleanup stopped it.
    n->runAction(MoveBy::create(10, Vec2(1, 0)).get());
    d().replaceScene(ProbeScene::create().get());
    d().tick(0.1f);
    EXPECT_EQ(first->exits, 1);
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(DirectorTest, LastReplacementBeforeTheSwapWins)
{
    auto first = ProbeScene::create();
    d().runWithScene(first);
    auto a = ProbeScene::create(), b = ProbeScene::create();
    d().replaceScene(a);
    // Both requests come before any tick. The second takes the place of the first, so a never
    // enters at all.
    d().replaceScene(b);
    d().tick(0.1f);
    EXPECT_EQ(d().getRunningScene(), b.get());
    EXPECT_EQ(a->enters, 0);
}

TEST_F(DirectorTest, ReplaceFromInsideAFrameSwapsInThatFrame)
{
    auto first = ProbeScene::create();
    d().runWithScene(first);
    auto next = ProbeScene::create();
    // With a delay of 0 the callback fires during the next tick. The swap is handled later in that
    // same tick, so one call is enough.
    first->scheduleOnce(
        "go", [&](float) { d().replaceScene(next); }, 0);
    d().tick(0.1f);
    EXPECT_EQ(d().getRunningScene(), next.get());
}

TEST_F(DirectorTest, FrameTimesThatAreNoTimeAtAllCountAsZero)
{
    auto s = ProbeScene::create();
    d().runWithScene(s);
    auto n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1, Vec2(60, 0)).get());
    // A negative step would run time backwards, and a NaN added to the total would stay there for
    // good. Each must leave both the clock and the action untouched.
    for (float bad : {-1.0f, std::nanf(""), std::numeric_limits<float>::infinity()})
        d().tick(bad);
    EXPECT_EQ(d().getTotalTime(), 0);
    EXPECT_EQ(n->getPositionX(), 0);
    for (int i = 0; i < 60; ++i)
        d().tick(1.0f / 60);
    EXPECT_EQ(n->getPositionX(), 60); // the action went on as if nothing happened
}

TEST_F(DirectorTest, StoppedAnimationTicksNothing)
{
    auto s = ProbeScene::create();
    d().runWithScene(s);
    auto n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1, Vec2(60, 0)).get());
    d().stopAnimation();
    for (int i = 0; i < 30; ++i)
        d().tick(1.0f / 60);
    EXPECT_EQ(d().getFrameCount(), 0u);
    EXPECT_EQ(n->getPositionX(), 0);
    // The 30 ticks made while stopped are not caught up. Only the next 30 count: 30/60 = 0.5 s,
    // which is half of the 60-unit move.
    d().startAnimation();
    for (int i = 0; i < 30; ++i)
        d().tick(1.0f / 60);
    EXPECT_EQ(d().getFrameCount(), 30u);
    EXPECT_NEAR(d().getTotalTime(), 0.5, 1e-5);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
}

TEST_F(DirectorTest, FrameIntervalAndDesignSize)
{
    EXPECT_DOUBLE_EQ(d().getAnimationInterval(), 1.0 / 60);
    d().setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(d().getAnimationInterval(), 1.0 / 30);
    EXPECT_EQ(d().getWinSize(), Size(1024, 768));
}

// One row of the table: a point in a window of size frame, y down from the top, and the same point
// in the 1024 x 768 design space, y up from the bottom.
struct ConversionCase {
    Size frame;
    Vec2 view;
    Vec2 design;
};

class ViewToDesign : public DirectorTest, public ::testing::WithParamInterface<ConversionCase>
{
};

TEST_P(ViewToDesign, StretchesEachAxisAndFlipsY)
{
    const auto& c = GetParam();
    d().setFrameSize(c.frame);
    // For the view point (480, 270) in 1920 x 1080: x = 480 / 1920 * 1024 = 256 and y = (1 - 270 /
    // 1080) * 768 = 576.
    Vec2 p = d().convertToGL(c.view);
    EXPECT_NEAR(p.x, c.design.x, 1e-3);
    EXPECT_NEAR(p.y, c.design.y, 1e-3);
    Vec2 back = d().convertToUI(p);
    EXPECT_NEAR(back.x, c.view.x, 1e-3);
    EXPECT_NEAR(back.y, c.view.y, 1e-3);
    EXPECT_EQ(d().getWinSize(), Size(1024, 768)) << "the design size never follows the window";
}

// The portrait row scales x by 1.28 and y by 0.6, so it would fail if both axes shared one scale
// or bars were added.
INSTANTIATE_TEST_SUITE_P(Windows, ViewToDesign,
                         ::testing::Values(ConversionCase{{1024, 768}, {0, 0}, {0, 768}},
                                           ConversionCase{{1024, 768}, {512, 384}, {512, 384}},
                                           ConversionCase{{1920, 1080}, {960, 540}, {512, 384}}, // 16:9
                                           ConversionCase{{1920, 1080}, {1920, 1080}, {1024, 0}},
                                           ConversionCase{{1920, 1080}, {480, 270}, {256, 576}},
                                           ConversionCase{{800, 1280}, {400, 320}, {512, 576}})); // portrait

TEST_F(DirectorTest, DrawsOnlyWithARendererAndDrawingOn)
{
    RecordingRenderer r;
    auto s = ProbeScene::create();
    d().runWithScene(s);
    s->addChild(SceneTest::makeSprite().get());
    // Without a renderer the tick must still work; it simply draws nothing, so the count of 1
    // below comes from the second tick alone.
    d().tick(0.1f);
    d().setRenderer(&r);
    d().tick(0.1f);
    EXPECT_EQ(r.draws.size(), 1u);
    d().setDrawEnabled(false);
    d().tick(0.1f);
    EXPECT_EQ(r.draws.size(), 1u);
    // Switching drawing off stops only the draw inside tick. A direct call still draws.
    d().drawScene(); // a captured frame
    EXPECT_EQ(r.draws.size(), 2u);
    EXPECT_GE(r.flushes, 2);
    // The director was given the address of a local. It must be detached here, because TearDown
    // runs after r has been destroyed.
    d().setRenderer(nullptr);
}

TEST_F(DirectorTest, ResetReleasesEverything)
{
    auto s = ProbeScene::create();
    d().runWithScene(s);
    auto n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1, Vec2(1, 0)).get());
    n->schedule("x", [](float) {});
    // The test gives up its own references, so anything still holding the scene, such as the
    // running action or the scheduled callback, would show as alive above 0.
    s = nullptr;
    n = nullptr;
    Director::reset();
    EXPECT_EQ(ProbeScene::alive, 0);
    // Checked before instance() is called below, since that call creates a fresh director.
    EXPECT_EQ(Director::current(), nullptr);
    EXPECT_EQ(Director::instance().getFrameCount(), 0u);
    EXPECT_EQ(Director::instance().getRunningScene(), nullptr);
}

} // namespace
