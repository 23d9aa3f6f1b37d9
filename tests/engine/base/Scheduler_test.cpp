/*
 * Tests the Scheduler, mostly through nodes in a running scene: per-frame updates with a priority,
 * and custom calls under a key with interval, repeats and delay. step(n) runs n frames of 1/60 s,
 * so times are checked as frame counts. Within a frame the actions come first, then the updates by
 * priority, then the custom calls. A node's entries run only while it is in the scene and not
 * paused, and they go when the node does.
 */
#include "engine/base/Scheduler.hpp"

#include "engine/actions/ActionInstant.hpp"
#include "engine/scene/Node.hpp"
#include "engine/support/SceneSupport.hpp"

#include <string>
#include <vector>

using namespace engine;
using testsupport::SceneTest;

namespace
{

constexpr float kFrame = 1.0f / 60.0f;

// A node that logs its per-frame update.
class Updater : public Node
{
  public:
    // The log is not owned, so it has to be there for as long as the node can be updated.
    static RefPtr<Updater> create(std::vector<std::string>* log, std::string name)
    {
        RefPtr<Updater> u(new Updater());
        u->m_log = log;
        u->m_name = std::move(name);
        return u;
    }
    void update(float dt) override
    {
        m_log->push_back(m_name);
        m_dts.push_back(dt);
    }
    std::vector<float> m_dts;

  private:
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
};

using SchedulerTest = SceneTest;

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeCustomCallsAfterActions)
{
    std::vector<std::string> log;
    auto late = Updater::create(&log, "update+5");
    auto early = Updater::create(&log, "update-5");
    auto zeroA = Updater::create(&log, "update0a");
    auto zeroB = Updater::create(&log, "update0b");
    for (auto* n : {late.get(), early.get(), zeroA.get(), zeroB.get()})
        m_scene->addChild(n);
    // Scheduled before all the updates and still run last, so the kind of call decides, not the
    // order of scheduling. Among equal priorities that order does count: zeroA comes before zeroB.
    zeroA->schedule("custom", [&](float) { log.push_back("custom"); });
    late->scheduleUpdate(5);
    zeroA->scheduleUpdate(0);
    early->scheduleUpdate(-5);
    zeroB->scheduleUpdate(0);
    zeroB->runAction(CallFunc::create([&] { log.push_back("action"); }).get());
    step(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"action", "update-5", "update0a", "update0b", "update+5", "custom"}));
    EXPECT_FLOAT_EQ(early->m_dts.at(0), kFrame);
}

TEST_F(SchedulerTest, IntervalCallsKeepTheirRhythmWithoutDrift)
{
    auto n = Node::create();
    m_scene->addChild(n);
    int calls = 0;
    std::vector<float> args;
    n->schedule(
        "tick",
        [&](float dt) {
            ++calls;
            args.push_back(dt);
        },
        0.5f);
    // 29 frames are 0.483 s, just short of the interval; the 30th completes it.
    step(29);
    EXPECT_EQ(calls, 0);
    step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(args[0], 0.5f, 1e-4) << "the call gets the time since the previous one";
    // 10000 frames hold 333 intervals of 30 frames and a third of another. If rounding made each
    // call one frame late, there would be only 10000 / 31 = 322.
    step(10000 - 30);
    EXPECT_EQ(calls, 333); // 166.67 s
}

TEST_F(SchedulerTest, ZeroIntervalMeansEveryFrame)
{
    auto n = Node::create();
    m_scene->addChild(n);
    int calls = 0;
    n->schedule("each", [&](float) { ++calls; });
    step(7);
    EXPECT_EQ(calls, 7);
}

TEST_F(SchedulerTest, RepeatAndDelay)
{
    auto n = Node::create();
    m_scene->addChild(n);
    std::vector<uint64_t> frames;
    // First after 1 s, then every 0.5 s, 2 more times.
    n->schedule(
        "r", [&](float) { frames.push_back(director().getFrameCount()); }, 0.5f, 2, 1.0f);
    step(300);
    // The delay of 1 s is 60 frames and each interval 30. The repeat count of 2 comes on top of
    // the first call, making three, after which the entry removes itself.
    EXPECT_EQ(frames, (std::vector<uint64_t>{60, 90, 120}));
    EXPECT_FALSE(n->isScheduled("r"));
}

TEST_F(SchedulerTest, OneShotFiresOnceAfterItsDelay)
{
    auto n = Node::create();
    m_scene->addChild(n);
    std::vector<uint64_t> frames;
    n->scheduleOnce(
        "once", [&](float) { frames.push_back(director().getFrameCount()); }, 0.25f);
    EXPECT_TRUE(n->isScheduled("once"));
    step(100);
    // 0.25 s at 60 frames per second is 15 frames.
    EXPECT_EQ(frames, (std::vector<uint64_t>{15}));
    EXPECT_FALSE(n->isScheduled("once"));

    n->scheduleOnce(
        "now", [&](float) { frames.push_back(director().getFrameCount()); }, 0);
    step(3);
    // 100 frames have passed by now, so the next is the 101st.
    EXPECT_EQ(frames.back(), 101u) << "delay 0: the next frame";
}

TEST_F(SchedulerTest, PauseStopsTheClockAndResumeGoesOn)
{
    auto n = Node::create();
    m_scene->addChild(n);
    int calls = 0, updates = 0;
    n->schedule(
        "t", [&](float) { ++calls; }, 1.0f);
    // Goes to the scheduler directly with a function of its own, as a plain Node has no update to
    // count.
    director().getScheduler().scheduleUpdate(n.get(), 0, [&](float) { ++updates; });
    step(30);
    n->pauseSchedulerAndActions();
    step(120);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(updates, 30);
    n->resumeSchedulerAndActions();
    // The 30 frames from before the pause still count, so the 1 s interval is complete after 30
    // more; the 120 paused ones add nothing.
    step(29);
    EXPECT_EQ(calls, 0);
    step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(updates, 60);
}

TEST_F(SchedulerTest, UnscheduleAllStopsUpdateAndCustomCalls)
{
    std::vector<std::string> log;
    auto n = Updater::create(&log, "u");
    m_scene->addChild(n);
    n->scheduleUpdate();
    n->schedule("a", [&](float) { log.push_back("a"); });
    n->scheduleOnce(
        "b", [&](float) { log.push_back("b"); }, 1);
    step(1);
    n->unscheduleAllCallbacks();
    // Long enough for "b", due after 60 frames, to have shown up had it survived.
    step(100);
    EXPECT_EQ(log, (std::vector<std::string>{"u", "a"}));
    EXPECT_EQ(director().getScheduler().entryCount(n.get()), 0);
}

TEST_F(SchedulerTest, CallsMayUnscheduleAndScheduleDuringAFrame)
{
    auto n = Node::create();
    m_scene->addChild(n);
    std::vector<std::string> log;
    n->schedule("a", [&](float) {
        log.push_back("a");
        // The entry removes itself here, yet the closure goes on using what it captured, so the
        // scheduler has to keep it alive until the call returns.
        n->unschedule("a");
        n->unschedule("b");                                   // later in this frame: must not run
        n->schedule("c", [&](float) { log.push_back("c"); }); // starts next frame
    });
    n->schedule("b", [&](float) { log.push_back("b"); });
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    step(2);
    // "c" runs once in each of the two frames; "a" and "b" are gone.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "c"}));
}

TEST_F(SchedulerTest, ACallMayRemoveItsOwnNode)
{
    // A plain pointer, so the closure holds no reference. Once the block ends, the scene alone
    // keeps the node alive.
    Node* raw = nullptr;
    {
        auto n = Node::create();
        raw = n.get();
        m_scene->addChild(n);
        n->schedule("bye", [raw](float) {
            raw->removeFromParent(); // cleanup unschedules; the node dies after the call
            raw->setPosition(3, 4);  // still valid here
        });
    }
    // The node goes in the first frame; the other two show that nothing still refers to it.
    step(3);
    EXPECT_TRUE(m_scene->getChildren().empty());
    EXPECT_EQ(director().getScheduler().entryCount(), 0);
}

TEST_F(SchedulerTest, RescheduleSameKeyReplacesIt)
{
    auto n = Node::create();
    m_scene->addChild(n);
    int a = 0, b = 0;
    n->schedule("k", [&](float) { ++a; });
    step(1);
    n->schedule(
        "k", [&](float) { ++b; }, 0.5f);
    step(30);
    EXPECT_EQ(a, 1);
    // The new entry starts its clock at zero, so 30 frames bring exactly one call, and the old
    // function is not called again.
    EXPECT_EQ(b, 1);
    EXPECT_EQ(director().getScheduler().entryCount(n.get()), 1);
}

TEST_F(SchedulerTest, ScheduledBeforeEnteringWaitsForTheScene)
{
    int calls = 0;
    auto n = Node::create();
    n->schedule("x", [&](float) { ++calls; });
    step(5);
    // Until the node enters the scene its entry exists but stands still. The five frames before
    // that are not made up for later.
    EXPECT_EQ(calls, 0);
    m_scene->addChild(n);
    step(5);
    EXPECT_EQ(calls, 5);
}

// The node never enters a scene, so it is its destruction alone that has to remove the entries.
// The steps after it would call into a dead node if one were left.
TEST_F(SchedulerTest, DestroyedNodeLeavesNoEntries)
{
    {
        auto n = Node::create();
        n->schedule("x", [](float) {});
        n->scheduleUpdate();
    }
    EXPECT_EQ(director().getScheduler().entryCount(), 0);
    step(2);
}

TEST(SchedulerPlain, GlobalCallsWithoutTarget)
{
    // A scheduler of its own, driven by hand, with no director or scene. The null target stands
    // for a call that belongs to no node.
    Scheduler s;
    int calls = 0;
    s.schedule(
        nullptr, "g", [&](float) { ++calls; }, 0.1f, kRepeatForever, 0);
    for (int i = 0; i < 10; ++i)
        s.update(0.05f);
    // Two updates of 0.05 s make one interval of 0.1 s, so ten give five calls.
    EXPECT_EQ(calls, 5);
    s.unscheduleAll();
    s.update(1);
    EXPECT_EQ(calls, 5);
}

} // namespace
