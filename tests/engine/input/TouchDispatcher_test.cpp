/*
 * Checks how touches and back key presses reach their handlers, mostly by having handlers write
 * each call into a shared `Log` and comparing the whole sequence, order included. Touches go in as
 * batches of {id, {x, y}} in view coordinates. Targeted handlers are asked first, one touch at a
 * time, and may claim a touch; all-at-once handlers then get what was not swallowed, as one batch.
 * The later tests use real layers, which become handlers through the scene, and one test builds a
 * dispatcher of its own instead of using the director's.
 */
#include "engine/input/TouchDispatcher.hpp"

#include "engine/scene/Layer.hpp"
#include "engine/support/SceneSupport.hpp"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testsupport::SceneTest;

namespace
{

// Logs "name:phase:id,id" for every call.
struct Log {
    std::vector<std::string> lines;
    // One call makes one line, however many touches it carries, so "1,2" proves that both touches
    // came in the same call and "1" followed by "2" on separate lines that they did not.
    void add(const std::string& who, const char* phase, const std::vector<Touch*>& ts)
    {
        std::string s = who + ":" + phase + ":";
        for (size_t i = 0; i < ts.size(); ++i) {
            if (i) s += ",";
            s += std::to_string(ts[i]->getId());
        }
        lines.push_back(s);
    }
};

// A one-touch handler whose answer to a began comes from `claim`. The began is logged first, then
// the hook runs, and only then is the claim decided, so a refused touch still leaves a "began"
// line and a hook can change the dispatcher while this call is in progress.
class Targeted : public Ref, public TargetedTouchDelegate
{
  public:
    Targeted(Log* log, std::string name, std::function<bool(Touch*)> claim)
        : m_log(log), m_name(std::move(name)), m_claim(std::move(claim))
    {
    }
    bool touchBegan(Touch* t) override
    {
        m_log->add(m_name, "began", {t});
        if (onBegan) onBegan();
        return m_claim(t);
    }
    void touchMoved(Touch* t) override { m_log->add(m_name, "moved", {t}); }
    void touchEnded(Touch* t) override { m_log->add(m_name, "ended", {t}); }
    void touchCancelled(Touch* t) override { m_log->add(m_name, "cancelled", {t}); }
    // Optional: an empty function is skipped, so a test can set it to nullptr to stop the hook
    // between touches.
    std::function<void()> onBegan;

  private:
    Log* m_log;
    std::string m_name;
    std::function<bool(Touch*)> m_claim;
};

// The all-at-once counterpart of `Targeted`: it gets a whole batch per call and returns nothing,
// so it cannot claim a touch.
class Standard : public Ref, public StandardTouchDelegate
{
  public:
    Standard(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void touchesBegan(const std::vector<Touch*>& t) override
    {
        m_log->add(m_name, "began", t);
        if (onBegan) onBegan();
    }
    void touchesMoved(const std::vector<Touch*>& t) override { m_log->add(m_name, "moved", t); }
    void touchesEnded(const std::vector<Touch*>& t) override { m_log->add(m_name, "ended", t); }
    void touchesCancelled(const std::vector<Touch*>& t) override { m_log->add(m_name, "cancelled", t); }
    std::function<void()> onBegan;

  private:
    Log* m_log;
    std::string m_name;
};

auto claimAll = [](Touch*) { return true; };
auto claimNone = [](Touch*) { return false; };
// Claims touches in the left half of a 1024-point-wide window.
auto claimLeft = [](Touch* t) { return t->getLocationInView().x < 512; };

// Handlers keep a raw pointer to `log`, which works because the fixture outlives the handlers'
// calls made in a test body.
class TouchDispatchTest : public SceneTest
{
  protected:
    TouchDispatcher& td() { return director().getTouchDispatcher(); }
    Log log;
};

TEST_F(TouchDispatchTest, TargetedHandlersRunByPriorityThenAllAtOnce)
{
    auto late = makeRef<Targeted>(&log, "late", claimNone);
    auto early = makeRef<Targeted>(&log, "early", claimNone);
    auto sameA = makeRef<Targeted>(&log, "sameA", claimNone);
    auto sameB = makeRef<Targeted>(&log, "sameB", claimNone);
    auto layer = makeRef<Standard>(&log, "layer");
    // Registered first but expected last: targeted handlers go before all-at-once ones whatever
    // the order of registration. Among the targeted ones the lower number goes first (-128, 0, 0,
    // 10), and the two at 0 keep the order in which they were added. Nobody claims the touch, so
    // it passes through all five.
    td().addStandardDelegate(layer.get());
    td().addTargetedDelegate(late.get(), 10, true);
    td().addTargetedDelegate(sameA.get(), 0, true);
    td().addTargetedDelegate(early.get(), -128, true);
    td().addTargetedDelegate(sameB.get(), 0, true);
    td().handleTouchesBegan({{1, {10, 10}}});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"early:began:1", "sameA:began:1", "sameB:began:1",
                                                   "late:began:1", "layer:began:1"}));
}

TEST_F(TouchDispatchTest, SwallowedTouchesReachNobodyElseForTheirWholeLife)
{
    auto menu = makeRef<Targeted>(&log, "menu", claimLeft);
    auto other = makeRef<Targeted>(&log, "other", claimAll);
    auto layer = makeRef<Standard>(&log, "layer");
    td().addTargetedDelegate(menu.get(), -128, true);
    td().addTargetedDelegate(other.get(), 0, false);
    td().addStandardDelegate(layer.get());
    // Touch 1 at x = 100 is under 512, so `menu` claims and swallows it and no other handler hears
    // of it. Touch 2 at x = 900 is refused by `menu` and claimed by `other`, which was added
    // without swallowing, so `layer` gets it too. The moves and ends below follow the same split.
    td().handleTouchesBegan({{1, {100, 10}}, {2, {900, 10}}});
    td().handleTouchesMoved({{1, {110, 10}}, {2, {910, 10}}});
    td().handleTouchesEnded({{1, {120, 10}}, {2, {920, 10}}});
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"menu:began:1", "menu:began:2", "other:began:2", "layer:began:2",
                                        "menu:moved:1", "other:moved:2", "layer:moved:2", "menu:ended:1",
                                        "other:ended:2", "layer:ended:2"}));
    // Ended touches are dropped from the dispatcher's books, the swallowed one as well as the
    // shared one.
    EXPECT_EQ(td().activeTouchCount(), 0);
}

TEST_F(TouchDispatchTest, NotSwallowingClaimantSharesTheTouch)
{
    auto pedal = makeRef<Targeted>(&log, "pedal", claimAll);
    auto layer = makeRef<Standard>(&log, "layer");
    // The last argument turns swallowing off, so the claim gives `pedal` the rest of the touch
    // without taking it away from `layer`.
    td().addTargetedDelegate(pedal.get(), 0, false);
    td().addStandardDelegate(layer.get());
    td().handleTouchesBegan({{4, {1, 1}}});
    td().handleTouchesEnded({{4, {1, 1}}});
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"pedal:began:4", "layer:began:4", "pedal:ended:4", "layer:ended:4"}));
}

TEST_F(TouchDispatchTest, AllAtOnceHandlersAreNeverCalledWithNothing)
{
    auto menu = makeRef<Targeted>(&log, "menu", claimAll);
    auto layer = makeRef<Standard>(&log, "layer");
    td().addTargetedDelegate(menu.get(), -128, true);
    td().addStandardDelegate(layer.get());
    td().handleTouchesBegan({{1, {1, 1}}});
    td().handleTouchesMoved({{1, {2, 2}}});
    td().handleTouchesEnded({{1, {3, 3}}});
    td().handleTouchesMoved({{99, {3, 3}}}); // unknown id: ignored
    // `rfind` with position 0 can match only at the start of the line, which makes this a test for
    // the prefix "layer". Since `menu` swallows the only touch, a "layer" line here would mean a
    // call with an empty batch.
    for (auto& l : log.lines)
        EXPECT_EQ(l.rfind("layer", 0), std::string::npos) << l;
}

TEST_F(TouchDispatchTest, OnlyTheClaimantGetsTheRestOfATouch)
{
    auto a = makeRef<Targeted>(&log, "a", claimLeft);
    auto b = makeRef<Targeted>(&log, "b", [](Touch* t) { return t->getLocationInView().x >= 512; });
    td().addTargetedDelegate(a.get(), 0, false);
    td().addTargetedDelegate(b.get(), 1, false);
    // At x = 100 `a` claims the touch and `b` refuses it. Swallowing is off for both, so it is the
    // refusal, not swallowing, that keeps `b` out afterwards.
    td().handleTouchesBegan({{1, {100, 0}}});
    // Both handlers logged this began; clearing leaves just the calls that follow the claim.
    log.lines.clear();
    td().handleTouchesMoved({{1, {800, 0}}}); // moved into b's half: still a's touch
    td().handleTouchesCancelled({{1, {800, 0}}});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a:moved:1", "a:cancelled:1"}));
}

TEST_F(TouchDispatchTest, HandlersAddedOrRemovedDuringDispatchAreSafe)
{
    auto first = makeRef<Targeted>(&log, "first", claimNone);
    auto second = makeRef<Targeted>(&log, "second", claimNone);
    auto added = makeRef<Standard>(&log, "added");
    auto layer = makeRef<Standard>(&log, "layer");
    td().addTargetedDelegate(first.get(), 0, true);
    td().addTargetedDelegate(second.get(), 1, true);
    td().addStandardDelegate(layer.get());
    // The hook runs in the middle of a dispatch. It removes `second`, whose turn has not come yet,
    // and adds `added` to a group that is still to be called. The removal counts at once, so
    // `second` is not called, while the addition waits for the next touch.
    first->onBegan = [&] {
        td().removeDelegate(static_cast<TargetedTouchDelegate*>(second.get()));
        td().addStandardDelegate(added.get(), -1);
    };
    td().handleTouchesBegan({{1, {0, 0}}});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"first:began:1", "layer:began:1"}));
    // Without this the next began would remove and add the same handlers again.
    first->onBegan = nullptr;
    log.lines.clear();
    td().handleTouchesBegan({{2, {0, 0}}});
    // `added` now comes before `layer` although it was registered later, because of its priority
    // of -1.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"first:began:2", "added:began:2", "layer:began:2"}));
}

// A screen that arrives while a finger is down (the previous screen replaced
// itself on that finger's began) must not take the finger's lift for a tap.
TEST_F(TouchDispatchTest, AllAtOnceHandlersGetOnlyTheRestOfTouchesTheySawBegin)
{
    auto before = makeRef<Standard>(&log, "before");
    auto after = makeRef<Standard>(&log, "after");
    td().addStandardDelegate(before.get());
    td().handleTouchesBegan({{1, {10, 10}}});
    // `after` joins when touch 1 is already down and so sees only touch 2 begin. The one batch of
    // moves below is therefore cut to fit each handler: "1,2" for `before`, but just "2" for
    // `after`.
    td().addStandardDelegate(after.get());
    td().handleTouchesBegan({{2, {20, 20}}});
    td().handleTouchesMoved({{1, {11, 11}}, {2, {21, 21}}});
    td().handleTouchesEnded({{1, {12, 12}}, {2, {22, 22}}});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"before:began:1", "before:began:2", "after:began:2",
                                                   "before:moved:1,2", "after:moved:2", "before:ended:1,2",
                                                   "after:ended:2"}));
}

TEST_F(TouchDispatchTest, AHandlerMayReleaseItselfDuringItsCall)
{
    auto self = makeRef<Standard>(&log, "self");
    // Keeps the handler reachable inside the hook once `self` has been set to null; it holds no
    // reference of its own.
    Standard* raw = self.get();
    td().addStandardDelegate(raw);
    raw->onBegan = [&] {
        td().removeDelegate(static_cast<StandardTouchDelegate*>(raw));
        self = nullptr; // the dispatcher still holds it for this call
        // A call on the object after both its registration and the test's reference are gone. With
        // the empty batch it logs "self:moved:", the second of the two lines expected below.
        raw->touchesMoved({});
    };
    td().handleTouchesBegan({{1, {0, 0}}});
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(TouchDispatchTest, NothingIsDispatchedWhileSuspendedOrDisabled)
{
    auto layer = makeRef<Standard>(&log, "layer");
    td().addStandardDelegate(layer.get());
    td().setSuspended(true);
    td().handleTouchesBegan({{1, {0, 0}}});
    td().dispatchBackKey();
    td().setSuspended(false);
    // Suspending does not merely delay the began: touch 1 stays unknown after dispatch resumes, so
    // its end has nobody to go to. Touch 2 repeats this with `setDispatchEvents`, for its move as
    // well as its end.
    td().handleTouchesEnded({{1, {0, 0}}}); // its began was never seen: ignored
    td().setDispatchEvents(false);
    td().handleTouchesBegan({{2, {0, 0}}});
    td().setDispatchEvents(true);
    td().handleTouchesMoved({{2, {5, 0}}});
    td().handleTouchesEnded({{2, {5, 0}}});
    EXPECT_TRUE(log.lines.empty());
    // A fresh touch gets through, which shows that the silence above came from the two switches
    // and not from a handler that was never reachable.
    td().handleTouchesBegan({{3, {0, 0}}});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"layer:began:3"}));
}

TEST_F(TouchDispatchTest, ARepeatedBeganCancelsTheLostTouchFirst)
{
    auto menu = makeRef<Targeted>(&log, "menu", claimAll);
    td().addTargetedDelegate(menu.get(), 0, true);
    td().handleTouchesBegan({{0, {1, 1}}});
    // The same id begins again with no end in between. The handler first gets a cancel for the old
    // touch, so each began it sees is closed before the next, and the count stays at 1 instead of
    // growing to 2.
    td().handleTouchesBegan({{0, {2, 2}}});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"menu:began:0", "menu:cancelled:0", "menu:began:0"}));
    EXPECT_EQ(td().activeTouchCount(), 1);
}

TEST_F(TouchDispatchTest, TouchLocationsConvertToDesignSpace)
{
    director().setFrameSize(Size(2048, 768)); // twice as wide as 4:3
    Vec2 seen, prev;
    // Claims touch 1 only. Touch 2 is refused here, so it goes on to the `Mover` added below in
    // spite of this handler's swallowing.
    auto t = makeRef<Targeted>(&log, "t", [&](Touch* touch) {
        seen = touch->getLocation();
        return touch->getId() == 1;
    });
    td().addTargetedDelegate(t.get(), 0, true);
    td().handleTouchesBegan({{1, {1024, 0}}});
    // The view is 2048 wide and the design space 1024, so x is halved: 1024 becomes 512. The y
    // axis is turned over: 0 at the top of the view becomes 768.
    EXPECT_EQ(seen, Vec2(512, 768));
    t->onBegan = nullptr;
    struct Mover : Ref, TargetedTouchDelegate {
        Vec2* out;
        Vec2* prev;
        bool touchBegan(Touch*) override { return true; }
        void touchMoved(Touch* t) override
        {
            *out = t->getLocation();
            *prev = t->getPreviousLocation();
        }
    };
    auto m = makeRef<Mover>();
    // `touchMoved` writes through both pointers, so they must be set before a move can arrive.
    m->out = &seen;
    m->prev = &prev;
    td().addTargetedDelegate(m.get(), 1, false);
    td().handleTouchesBegan({{2, {0, 768}}});
    // By the same conversion (2048, 384) becomes (1024, 384), and the began at (0, 768) becomes
    // the previous location (0, 0).
    td().handleTouchesMoved({{2, {2048, 384}}});
    EXPECT_EQ(seen, Vec2(1024, 384));
    EXPECT_EQ(prev, Vec2(0, 0));
}

TEST(TouchDispatcherOwnMapping, TouchesCarryTheDesignPointsOfTheirOwnersMapping)
{
    struct Case {
        bool mapped;
        Vec2 start, location, delta;
    };
    // Both cases feed the same view points, (1, 2) and then (3, 5). Unmapped, they come out as
    // they are, with a delta of (2, 3). Doubled by the mapping, they become (2, 4) and (6, 10),
    // with a delta of (4, 6).
    for (const Case& c : {Case{false, {1, 2}, {3, 5}, {2, 3}}, Case{true, {2, 4}, {6, 10}, {4, 6}}}) {
        TouchDispatcher td;
        if (c.mapped) td.setViewToDesign([](Vec2 view) { return view * 2; });
        struct Watcher : Ref, TargetedTouchDelegate {
            Vec2 start, location, delta, view;
            bool touchBegan(Touch*) override { return true; }
            void touchMoved(Touch* t) override
            {
                start = t->getStartLocation();
                location = t->getLocation();
                delta = t->getDelta();
                view = t->getLocationInView();
            }
        };
        auto w = makeRef<Watcher>();
        td.addTargetedDelegate(w.get(), 0, true);
        td.handleTouchesBegan({{1, {1, 2}}});
        td.handleTouchesMoved({{1, {3, 5}}});
        EXPECT_EQ(w->start, c.start) << "mapped " << c.mapped;
        EXPECT_EQ(w->location, c.location) << "mapped " << c.mapped;
        EXPECT_EQ(w->delta, c.delta) << "mapped " << c.mapped;
        EXPECT_EQ(w->view, Vec2(3, 5)) << "the view point is the platform's own";
        // `w` is declared after `td` and so goes first at the end of the loop body; by then the
        // dispatcher has no handler left.
        td.removeAllDelegates();
    }
}

TEST_F(TouchDispatchTest, BackKeyGoesToEveryKeypadHandler)
{
    struct Key : Ref, KeypadDelegate {
        int* count;
        void backKeyPressed() override { ++*count; }
    };
    int count = 0;
    auto a = makeRef<Key>(), b = makeRef<Key>();
    // Both handlers add to one counter. The first press gives 2, where a double registration of
    // `b` would give 3; the second press reaches `b` alone and brings it to 3.
    a->count = b->count = &count;
    td().addKeypadDelegate(a.get());
    td().addKeypadDelegate(b.get());
    td().addKeypadDelegate(b.get()); // once only
    td().dispatchBackKey();
    EXPECT_EQ(count, 2);
    td().removeKeypadDelegate(a.get());
    td().dispatchBackKey();
    EXPECT_EQ(count, 3);
}

// Layers register while in the running scene only.
class TouchLayer : public Layer
{
  public:
    static RefPtr<TouchLayer> create()
    {
        RefPtr<TouchLayer> l(new TouchLayer());
        l->init();
        return l;
    }
    // Adds the number of touches, not of calls, so one batch of two counts as 2.
    void touchesBegan(const std::vector<Touch*>& t) override { began += int(t.size()); }
    void backKeyPressed() override { ++backs; }
    int began = 0, backs = 0;
};

TEST_F(TouchDispatchTest, LayersReceiveWhileRunningAndEnabled)
{
    auto layer = TouchLayer::create();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    // The layer is enabled but not yet in the scene, so neither this touch nor the back key below
    // reaches it. `addChild` is what makes the earlier settings take effect.
    td().handleTouchesBegan({{1, {0, 0}}});
    td().dispatchBackKey();
    EXPECT_EQ(layer->began, 0);
    m_scene->addChild(layer);
    td().handleTouchesBegan({{2, {0, 0}}, {3, {5, 5}}});
    td().dispatchBackKey();
    EXPECT_EQ(layer->began, 2);
    EXPECT_EQ(layer->backs, 1);
    layer->setTouchEnabled(false);
    td().handleTouchesBegan({{4, {0, 0}}});
    EXPECT_EQ(layer->began, 2);
    // Leaving the scene ends the keypad handling even though it is still enabled. The local
    // reference keeps the layer alive so that its counter can be read.
    layer->removeFromParent();
    td().dispatchBackKey();
    EXPECT_EQ(layer->backs, 1);
}

class OneByOneLayer : public Layer
{
  public:
    static RefPtr<OneByOneLayer> create(int priority)
    {
        RefPtr<OneByOneLayer> l(new OneByOneLayer());
        l->init();
        l->setTouchMode(TouchMode::OneByOne);
        l->setTouchPriority(priority);
        l->setTouchEnabled(true);
        return l;
    }
    // Counts the touch and claims it in one expression, as the count is above 0 after the
    // increment.
    bool touchBegan(Touch*) override { return ++began > 0; }
    void touchEnded(Touch*) override { ++ended; }
    int began = 0, ended = 0;
};

TEST_F(TouchDispatchTest, OneByOneLayerClaimsAndSwallowsAheadOfAllAtOnceLayers)
{
    auto screen = TouchLayer::create();
    screen->setTouchEnabled(true);
    auto overlay = OneByOneLayer::create(-10);
    m_scene->addChild(screen);
    m_scene->addChild(overlay);
    td().handleTouchesBegan({{1, {0, 0}}});
    td().handleTouchesEnded({{1, {0, 0}}});
    EXPECT_EQ(overlay->began, 1);
    EXPECT_EQ(overlay->ended, 1);
    EXPECT_EQ(screen->began, 0);
    // Changed while the layer is already in the scene, and it holds from the next touch on:
    // `overlay` still goes first, but touch 2 now reaches `screen` too.
    overlay->setSwallowsTouches(false);
    td().handleTouchesBegan({{2, {0, 0}}});
    EXPECT_EQ(screen->began, 1);
}

// A layer that went is no longer a handler: the next touch reaches the
// layer still there and not the freed one (which the sanitizers would catch).
TEST_F(TouchDispatchTest, DestroyedLayerIsForgotten)
{
    auto stays = TouchLayer::create();
    stays->setTouchEnabled(true);
    m_scene->addChild(stays);
    // A raw pointer, so that it does not keep the layer alive. Once the block below has ended it
    // serves only as an address to ask the dispatcher about.
    const TouchLayer* gone = nullptr;
    {
        auto layer = TouchLayer::create();
        layer->setTouchEnabled(true);
        m_scene->addChild(layer);
        gone = layer.get();
        // Shows that the layer was registered to begin with; otherwise the check after the block
        // would pass without proving anything.
        EXPECT_TRUE(td().isRegistered(static_cast<const StandardTouchDelegate*>(gone)));
        // Drops the scene's reference; the end of the block then drops the local one.
        layer->removeFromParent();
    }
    EXPECT_FALSE(td().isRegistered(static_cast<const StandardTouchDelegate*>(gone)));
    td().handleTouchesBegan({{1, {0, 0}}});
    EXPECT_EQ(stays->began, 1);
}

} // namespace
