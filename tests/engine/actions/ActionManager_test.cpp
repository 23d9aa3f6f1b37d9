/*
 * Checks who owns and steps running actions: starting, finding, pausing and stopping them, and
 * what happens when a call-back changes the scene in the middle of a frame. Nodes start and stop
 * actions through their own methods, and step then advances whatever is running. The later tests
 * use CallFunc to remove nodes, stop actions or replace the scene while that step is under way.
 * Instance counters show when a node or scene is destroyed, and step counters show which actions
 * still ran.
 */
#include "engine/actions/ActionInstant.hpp"
#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/ActionManager.hpp"
#include "engine/support/SceneSupport.hpp"

using namespace engine;
using testsupport::SceneTest;

namespace
{

// Counts live instances, to see exactly when a node is released.
class Tracked : public Node
{
  public:
    // Shared by the whole class, so a test sets it to 0 before it creates anything to count.
    static int alive;
    static RefPtr<Tracked> create() { return RefPtr<Tracked>(new Tracked()); }
    ~Tracked() override { --alive; }

  private:
    // Private, so that objects come from create and are held by reference count, never on the
    // stack.
    Tracked() { ++alive; }
};
int Tracked::alive = 0;

class TrackedScene : public Scene
{
  public:
    static int alive;
    static RefPtr<TrackedScene> create()
    {
        RefPtr<TrackedScene> s(new TrackedScene());
        // Setting up is a separate call after construction, so create does both and hands out a
        // scene ready to run.
        s->init();
        return s;
    }
    ~TrackedScene() override { --alive; }

  private:
    TrackedScene() { ++alive; }
};
int TrackedScene::alive = 0;

using ActionManagerTest = SceneTest;

TEST_F(ActionManagerTest, StopAllActionsStopsEveryKindAtOnce)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    int calls = 0;
    s->runAction(MoveBy::create(1, Vec2(100, 0)).get());
    s->runAction(RepeatForever::create(RotateBy::create(1, 90).get()).get());
    s->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })).get());
    // A tenth of a second: the actions are under way, but the call due at 0.5 s has not been made.
    step(6);
    EXPECT_EQ(s->getNumberOfRunningActions(), 3);
    s->stopAllActions();
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
    Vec2 p = s->getPosition();
    float r = s->getRotation();
    step(60);
    EXPECT_EQ(s->getPosition(), p);
    EXPECT_EQ(s->getRotation(), r);
    // The 60 frames after the stop run well past 0.5 s, so a sequence that had survived would have
    // made its call.
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionManagerTest, ActionRunningOnAnotherNodeIsCopied)
{
    auto a = makeSprite(), b = makeSprite();
    m_scene->addChild(a);
    m_scene->addChild(b);
    auto move = MoveBy::create(1, Vec2(100, 0));
    move->setTag(9);
    // runAction returns the action that really runs, which need not be the one passed in. A caller
    // who wants to stop or inspect it later should keep this pointer.
    Action* onA = a->runAction(move);
    step(30);
    Action* onB = b->runAction(move);
    EXPECT_EQ(onA, move.get());
    EXPECT_NE(onB, move.get());
    // The copy takes over the tag but gets its own target.
    EXPECT_EQ(onB->getTag(), 9);
    EXPECT_EQ(onB->getTarget(), b.get());
    step(30);
    EXPECT_EQ(a->getPositionX(), 100);
    // The copy started half a second later and from the beginning, so it is half way when the
    // original is done.
    EXPECT_NEAR(b->getPositionX(), 50, 1e-3);
    step(30);
    EXPECT_EQ(b->getPositionX(), 100);
}

TEST_F(ActionManagerTest, FinishedActionRunsAgainAsItself)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    auto move = MoveBy::create(0.5f, Vec2(10, 0));
    s->runAction(move);
    step(30);
    EXPECT_FALSE(move->isRunning());
    // No longer running, so the same object is used again and no copy is made.
    EXPECT_EQ(s->runAction(move), move.get());
    step(30);
    // The second run starts with fresh progress and adds 10 to the 10 already reached.
    EXPECT_EQ(s->getPositionX(), 20);
}

TEST_F(ActionManagerTest, TagsFindAndStopOneAction)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    auto a = MoveBy::create(1, Vec2(10, 0));
    a->setTag(1);
    auto b = RotateBy::create(1, 10);
    b->setTag(2);
    s->runAction(a);
    s->runAction(b);
    EXPECT_EQ(s->getActionByTag(2), b.get());
    s->stopActionByTag(1);
    EXPECT_EQ(s->getActionByTag(1), nullptr);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1);
    s->stopAction(b);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

TEST_F(ActionManagerTest, StoppingByTagStopsEveryActionOfThatTagAndNoOther)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    // The odd tag stands between equal ones, so a search that stops at the first match or at the
    // first other tag would be noticed.
    for (int tag : {7, 3, 7, 7}) {
        auto a = RotateBy::create(1, 10);
        a->setTag(tag);
        s->runAction(a);
    }
    s->stopAllActionsByTag(7);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1);
    EXPECT_NE(s->getActionByTag(3), nullptr);
    step(30);
    // One turn of 10 degrees is half done; four still running would have given 20.
    EXPECT_FLOAT_EQ(s->getRotation(), 5);
}

TEST_F(ActionManagerTest, NodesOutsideTheRunningSceneWaitUntilTheyEnter)
{
    auto s = makeSprite();
    // Accepted before the node is in the scene, but no time passes for the action until the node
    // enters.
    s->runAction(MoveBy::create(1, Vec2(60, 0)).get());
    step(30);
    EXPECT_EQ(s->getPositionX(), 0);
    m_scene->addChild(s);
    step(30);
    EXPECT_NEAR(s->getPositionX(), 30, 1e-3);
    s->removeFromParent(false); // leaves without cleanup: paused, kept
    step(30);
    EXPECT_NEAR(s->getPositionX(), 30, 1e-3);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1);
    m_scene->addChild(s);
    step(30);
    // Half a second before leaving and half a second after returning make up the full second; the
    // time outside did not count.
    EXPECT_EQ(s->getPositionX(), 60);
}

TEST_F(ActionManagerTest, RemovingWithCleanupStopsTheActions)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    s->runAction(RepeatForever::create(RotateBy::create(1, 10).get()).get());
    s->removeFromParent(); // cleanup
    // The local pointer keeps the sprite alive after its removal, so it can still be asked.
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

TEST_F(ActionManagerTest, PauseAndResumeATarget)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    s->runAction(MoveBy::create(1, Vec2(60, 0)).get());
    step(15);
    s->pauseSchedulerAndActions();
    step(30);
    EXPECT_NEAR(s->getPositionX(), 15, 1e-3);
    s->runAction(MoveBy::create(1, Vec2(0, 60)).get()); // joins the pause
    step(30);
    EXPECT_EQ(s->getPositionY(), 0);
    s->resumeSchedulerAndActions();
    step(15);
    // Both actions resume together: the first goes from 15 to 30, and the second starts from its
    // beginning.
    EXPECT_NEAR(s->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(s->getPositionY(), 15, 1e-3);
}

TEST_F(ActionManagerTest, CallbackRemovesItsOwnNode)
{
    Tracked::alive = 0;
    {
        auto n = Tracked::create();
        m_scene->addChild(n);
        // A raw pointer, because a counted one inside the call-back would hold the node and
        // distort the count.
        Node* raw = n.get();
        n->runAction(Sequence::create(CallFunc::create([raw] {
                                          // This drops the scene's reference while the node's
                                          // action is being stepped, so the node has to be kept
                                          // alive until that step is over.
                                          raw->removeFromParent();
                                          // Still valid for the rest of the call.
                                          raw->setPosition(1, 1);
                                      }),
                                      MoveBy::create(1, Vec2(10, 0)))
                         .get());
    }
    EXPECT_EQ(Tracked::alive, 1);
    step(1);
    // The release must not wait for a later frame, and the MoveBy behind the call-back never runs.
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_TRUE(m_scene->getChildren().empty());
    // More frames would show a leftover entry for the destroyed node.
    step(5);
}

TEST_F(ActionManagerTest, CallbackStopsAndRestartsItsOwnSequence)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    int calls = 0;
    RefPtr<Sequence> seq;
    seq = Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] {
                               // The first and second calls restart the sequence and the third
                               // lets it run on. The first move is therefore made three times,
                               // giving x 30, and the last move once, giving y 10.
                               if (++calls < 3) {
                                   // Stopping comes first, so that the old run does not carry on
                                   // beside the new one.
                                   s->stopAllActions();
                                   s->runAction(seq);
                               }
                           }),
                           MoveBy::create(0.1f, Vec2(0, 10)));
    s->runAction(seq);
    step(60);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(s->getPositionX(), 30);
    EXPECT_FLOAT_EQ(s->getPositionY(), 10);
    seq = nullptr; // break the cycle through the lambda
}

TEST_F(ActionManagerTest, CallbackStopsAnotherNodesActions)
{
    auto a = makeSprite(), b = makeSprite();
    m_scene->addChild(a);
    m_scene->addChild(b);
    b->runAction(MoveBy::create(1, Vec2(60, 0)).get());
    // The call-back gets a raw pointer so that it does not keep the sprite alive; the removal can
    // then destroy it during the step.
    Node* rb = b.get();
    a->runAction(CallFunc::create([rb] {
                     rb->stopAllActions();
                     rb->removeFromParent();
                 }).get());
    b = nullptr;
    step(2);
    EXPECT_EQ(m_scene->getChildren().size(), 1u);
}

// Counts its steps; long enough never to finish in a test.
class StepCounter : public ActionInterval
{
  public:
    static RefPtr<StepCounter> create(int* count) { return RefPtr<StepCounter>(new StepCounter(count)); }
    void update(float) override { ++*m_count; }
    // A copy counts into the same integer as its original.
    RefPtr<Action> clone() const override { return create(m_count); }

  private:
    explicit StepCounter(int* count) : ActionInterval(100), m_count(count) {}
    // Not owned: the integer has to outlive the action and its copies.
    int* m_count;
};

struct StopCase {
    const char* name;
    // An undisturbed action counts 2. Stopped after its turn in the first frame it counts 1, and
    // stopped before that turn 0.
    int before, after, other; // steps after two frames
};

// A call-back stops actions that run before it, after it on the same node,
// on a later node (which it may destroy) or everywhere: stopped actions never
// step again, even later in the same frame, and the rest run on.
TEST_F(ActionManagerTest, CallbackStopsOtherActionsDuringTheStep)
{
    const StopCase cases[] = {
        {"the action before it", 1, 2, 2},      {"the action after it", 2, 0, 2},
        {"all of its node's actions", 1, 0, 2}, {"a later node, destroying it", 2, 2, 0},
        {"every action everywhere", 1, 0, 0},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A string, so that the comparisons in the call-back go by text and not by pointer.
        const std::string what = c.name;
        int before = 0, after = 0, other = 0;
        auto s = makeSprite();
        RefPtr<Node> t = makeSprite();
        m_scene->addChild(s);
        m_scene->addChild(t);
        Node* rs = s.get();
        Node* rt = t.get();
        RefPtr<Action> first = StepCounter::create(&before);
        RefPtr<Action> last = StepCounter::create(&after);
        Action* rfirst = first.get();
        Action* rlast = last.get();
        // The order of these calls sets the order of the steps: the first counter, the call-back,
        // the last counter, then the other node.
        s->runAction(first);
        s->runAction(CallFunc::create([&, rs, rt, rfirst, rlast] {
                         if (what == "the action before it") rs->stopAction(rfirst);
                         if (what == "the action after it") rs->stopAction(rlast);
                         if (what == "all of its node's actions") rs->stopAllActions();
                         if (what == "a later node, destroying it") rt->removeFromParent();
                         if (what == "every action everywhere")
                             director().getActionManager().removeAllActions();
                     }).get());
        s->runAction(last);
        t->runAction(StepCounter::create(&other).get());
        t = nullptr; // the scene alone holds it
        step(2);
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(other, c.other);
        // Empties the scene before the next case, so that no action goes on using counters that
        // end with this round.
        m_scene->removeAllChildren();
    }
}

TEST_F(ActionManagerTest, ActionsRunDuringAFrameStartInTheNext)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    s->runAction(CallFunc::create([&] { s->runAction(MoveBy::create(1, Vec2(60, 0)).get()); }).get());
    step(1);
    // The call-back has run and added the move, but the move gets no time from the frame that was
    // already under way.
    EXPECT_EQ(s->getPositionX(), 0);
    step(1);
    EXPECT_NEAR(s->getPositionX(), 1, 1e-3);
}

TEST_F(ActionManagerTest, CallbackReplacesTheScene)
{
    TrackedScene::alive = 0;
    auto first = TrackedScene::create();
    auto second = TrackedScene::create();
    Scene* oldScene = first.get();
    director().replaceScene(first);
    // The replacement takes effect during a frame, so one is needed to make the scene current.
    step(1);
    // Leaves the scene to the director; a reference held here would keep it alive and spoil the
    // final count.
    first = nullptr;
    // Fatal on failure, because the lines below work on the old scene through a raw pointer.
    ASSERT_EQ(director().getRunningScene(), oldScene);
    auto n = makeSprite();
    oldScene->addChild(n);
    Node* raw = n.get();
    n = nullptr;
    // Starts as false, so a call-back that never runs fails the test too.
    bool stillThere = false;
    raw->runAction(CallFunc::create([&, raw] {
                       // The running scene owns the node whose action is being stepped, so the
                       // exchange has to wait until the stepping is over.
                       director().replaceScene(second);
                       stillThere = raw->getParent() == oldScene; // the old scene is intact
                   }).get());
    step(1);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(director().getRunningScene(), second.get());
    // The one left is the second scene, which the test still holds as well.
    EXPECT_EQ(TrackedScene::alive, 1) << "the old scene is released at the end of the frame";
}

} // namespace
