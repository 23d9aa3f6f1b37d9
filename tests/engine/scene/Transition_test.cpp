/*
 * Checks scene changes frame by frame. A transition is itself a scene given to replaceScene(); the
 * swap happens on the next tick, both scenes then run under it, and when its time is up the
 * incoming scene takes over alone. The fixture resets the director around each test and puts an
 * input-counting layer in both scenes, so tests can see who runs, who gets input and who is still
 * referenced.
 */
#include "engine/scene/Transition.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/support/SceneSupport.hpp"

using namespace engine;
using testsupport::RecordingRenderer;

namespace
{

constexpr float kFrame = 1.0f / 60.0f;

class CountingLayer : public Layer
{
  public:
    static RefPtr<CountingLayer> create()
    {
        RefPtr<CountingLayer> l(new CountingLayer());
        l->init();
        // Both kinds of input have to be switched on, or the counters would stay at zero and the
        // test for blocked input would prove nothing.
        l->setTouchEnabled(true);
        l->setKeypadEnabled(true);
        return l;
    }
    void touchesBegan(const std::vector<Touch*>&) override { ++touches; }
    void backKeyPressed() override { ++backs; }
    int touches = 0, backs = 0;
};

class TransitionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Director::reset();
        m_old = Scene::create();
        m_oldLayer = CountingLayer::create();
        m_old->addChild(m_oldLayer);
        m_new = Scene::create();
        m_newLayer = CountingLayer::create();
        m_new->addChild(m_newLayer);
        d().runWithScene(m_old);
    }
    void TearDown() override
    {
        // The test's own references go before the director is reset, so the reset can release the
        // scenes for good.
        m_old = m_new = nullptr;
        m_oldLayer = m_newLayer = nullptr;
        Director::reset();
    }
    Director& d() { return Director::instance(); }
    void step(int n)
    {
        for (int i = 0; i < n; ++i)
            d().tick(kFrame);
    }
    // A whole tap: the press is followed by a release with the same id, so no touch stays open for
    // later steps.
    void touch(int id)
    {
        d().getTouchDispatcher().handleTouchesBegan({{id, {10, 10}}});
        d().getTouchDispatcher().handleTouchesEnded({{id, {10, 10}}});
    }

    RefPtr<Scene> m_old, m_new;
    RefPtr<CountingLayer> m_oldLayer, m_newLayer;
};

TEST_F(TransitionTest, MoveInFromTheRightRunsItsDurationThenLeavesOnlyTheNewScene)
{
    auto t = TransitionMoveInR::create(0.2f, m_new);
    d().replaceScene(t);
    step(1); // the swap: the transition starts
    EXPECT_TRUE(d().isInTransition());
    EXPECT_EQ(d().getRunningScene(), t.get());
    EXPECT_TRUE(m_new->isRunning());
    EXPECT_TRUE(m_old->isRunning()) << "the outgoing scene runs until the end";
    // The first frame swaps but adds no time, so the scene still stands a full 1024 wide screen to
    // the right.
    EXPECT_EQ(m_new->getPositionX(), 1024);
    // Six of twelve frames: half of 1024 is left to travel.
    step(6);
    EXPECT_NEAR(m_new->getPositionX(), 512, 0.5f);
    // Eleven frames in, one short of the end.
    step(5);
    EXPECT_TRUE(d().isInTransition());
    step(1); // 12 frames = 0.2 s after the start
    EXPECT_FALSE(d().isInTransition());
    EXPECT_EQ(d().getRunningScene(), m_new.get());
    EXPECT_EQ(m_new->getPosition(), Vec2(0, 0));
    EXPECT_FALSE(m_old->isRunning());
    EXPECT_EQ(m_old->refCount(), 1) << "only this test still holds the old scene";
    EXPECT_EQ(t->refCount(), 1);
}

TEST_F(TransitionTest, NoTouchOrBackKeyWhileItRuns)
{
    d().replaceScene(TransitionMoveInR::create(0.2f, m_new).get());
    step(1);
    touch(1);
    d().getTouchDispatcher().dispatchBackKey();
    // Runs past the end before counting, so input held back and delivered late would show up as
    // well.
    step(12);
    EXPECT_EQ(m_oldLayer->touches + m_newLayer->touches, 0);
    EXPECT_EQ(m_oldLayer->backs + m_newLayer->backs, 0);
    // Input works again afterwards, and just for the scene that stayed.
    touch(2);
    d().getTouchDispatcher().dispatchBackKey();
    EXPECT_EQ(m_newLayer->touches, 1);
    EXPECT_EQ(m_newLayer->backs, 1);
    EXPECT_EQ(m_oldLayer->touches, 0);
}

TEST_F(TransitionTest, IncomingSceneActionsRunDuringTheTransition)
{
    auto n = Node::create();
    m_new->addChild(n);
    n->runAction(MoveBy::create(1, Vec2(60, 0)).get());
    d().replaceScene(TransitionMoveInR::create(0.2f, m_new).get());
    step(1);
    // 30 frames are half of the 1 s move, so 30 of 60 units. The transition ends after 12 of them,
    // which shows that the action goes on across the hand-over without a restart or a lost frame.
    step(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
}

TEST_F(TransitionTest, PageTurnRunsItsDurationThenLeavesOnlyTheNewScene)
{
    auto t = TransitionPageTurn::create(0.5f, m_new, false);
    EXPECT_FALSE(t->isBackwards());
    d().replaceScene(t);
    step(1);
    EXPECT_TRUE(d().isInTransition());
    // 15 frames are 0.25 s, half of the duration; 14 more stop one frame before the end.
    step(15);
    EXPECT_NEAR(t->getProgress(), 0.5f, 1e-3);
    step(14);
    EXPECT_TRUE(d().isInTransition());
    step(1);
    EXPECT_FALSE(d().isInTransition());
    EXPECT_EQ(d().getRunningScene(), m_new.get());
    EXPECT_FALSE(m_old->isRunning());
}

TEST_F(TransitionTest, ANewReplacementEndsARunningTransition)
{
    d().replaceScene(TransitionPageTurn::create(0.5f, m_new).get());
    // The swap frame and four of the 30 frames, so the page is still turning when the next
    // replacement arrives.
    step(5);
    auto third = Scene::create();
    d().replaceScene(third);
    step(1);
    EXPECT_FALSE(d().isInTransition());
    EXPECT_EQ(d().getRunningScene(), third.get());
    EXPECT_FALSE(m_new->isRunning());
    EXPECT_FALSE(m_old->isRunning());
    // The ended transition has given up the incoming scene too, leaving the test's reference
    // alone.
    EXPECT_EQ(m_new->refCount(), 1);
}

TEST_F(TransitionTest, PageTurnDrawsTheSceneBeneathThenTheDeformedPage)
{
    RecordingRenderer r;
    auto under = testsupport::SceneTest::makeSprite(1024, 768, "under.png");
    // With the anchor in the corner, a sprite at the origin covers the whole 1024 x 768 screen.
    under->setAnchorPoint(Vec2(0, 0));
    m_new->addChild(under);
    d().setRenderer(&r);
    d().replaceScene(TransitionPageTurn::create(0.5f, m_new).get());
    step(16); // half way
    d().setRenderer(nullptr);
    // Drops what the first 16 frames drew, so that the checks below see a single frame.
    r.draws.clear();
    d().setRenderer(&r);
    step(1);
    d().setRenderer(nullptr);
    ASSERT_GE(r.draws.size(), 3u);
    EXPECT_EQ(r.draws.front().texture ? r.draws.front().texture->name() : "", "under.png");
    // A mesh of many triangles textured with the page picture.
    size_t pageTriangles = 0;
    bool bent = false;
    for (auto& dr : r.draws) {
        // Leaves out untextured draws and the scene beneath; what remains is counted as the page.
        if (!dr.texture || dr.texture->name() == "under.png") continue;
        pageTriangles += dr.vertices.size() / 3;
        for (auto& v : dr.vertices) {
            // Measures how far each coordinate is from the nearest multiple of 32, taken as the
            // spacing of a flat mesh. For x = 40, 40 / 32 rounds to 1, leaving 8, so that vertex
            // is off the grid. One such vertex is enough to call the page bent.
            bool onGrid = std::fabs(v.pos.x - std::round(v.pos.x / 32) * 32) < 1e-2f &&
                          std::fabs(v.pos.y - std::round(v.pos.y / 32) * 32) < 1e-2f;
            if (!onGrid) bent = true;
        }
    }
    EXPECT_GT(pageTriangles, 100u);
    EXPECT_TRUE(bent) << "the page is deformed, not a flat picture";
}

} // namespace
