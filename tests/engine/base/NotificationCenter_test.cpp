/*
 * Tests the NotificationCenter, which calls the observers registered under a name when that name
 * is posted. Registering returns a Subscription that owns the observer: when it is reset,
 * overwritten or destroyed, the observer goes too. Much of the code here is about the awkward
 * moments, such as changes during a post or a subscription that outlives its centre. Most tests
 * share the global centre, which is cleared after each.
 */
#include "engine/base/NotificationCenter.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

using namespace engine;
using Subscription = NotificationCenter::Subscription;

// One owner per observer: a copy would unregister it twice.
static_assert(!std::is_copy_constructible_v<Subscription>);
// With copying ruled out, a move that could throw would cost std::vector its promise that a failed
// growth leaves it unchanged.
static_assert(std::is_nothrow_move_constructible_v<Subscription>);

namespace
{

struct NotificationTest : ::testing::Test {
    void TearDown() override { nc().clear(); }
    NotificationCenter& nc() { return NotificationCenter::instance(); }
};

TEST_F(NotificationTest, PostReachesObserversOfThatNameInOrder)
{
    std::vector<std::string> log;
    auto a = nc().addObserver("event_come_to_foreground", [&](Ref*) { log.push_back("a"); });
    auto other = nc().addObserver("other", [&](Ref*) { log.push_back("other"); });
    auto b = nc().addObserver("event_come_to_foreground", [&](Ref*) { log.push_back("b"); });
    nc().postNotification("event_come_to_foreground");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // Counts posts, not deliveries: one post that reached two observers is 1.
    EXPECT_EQ(nc().postCount("event_come_to_foreground"), 1);
    EXPECT_EQ(nc().postCount("never"), 0);
}

TEST_F(NotificationTest, AnObserverLastsExactlyAsLongAsItsSubscription)
{
    // Each case gets the only subscription and an empty keeper that outlives the action, then says
    // whether a post should still be heard.
    struct Case {
        const char* name;
        std::function<void(Subscription& sub, Subscription& keeper)> act;
        bool heard;
    };
    const Case cases[] = {
        {"kept", [](Subscription&, Subscription&) {}, true},
        {"reset", [](Subscription& s, Subscription&) { s.reset(); }, false},
        {"assigned an empty one", [](Subscription& s, Subscription&) { s = Subscription(); }, false},
        {"moved into one that lives", [](Subscription& s, Subscription& k) { k = std::move(s); }, true},
        {"moved into one that goes", [](Subscription& s, Subscription&) { Subscription gone(std::move(s)); },
         false},
        {"moved on, then the moved-from one reset",
         [](Subscription& s, Subscription& k) {
             k = std::move(s);
             // The moved-from subscription no longer owns anything, so resetting it must not touch
             // the observer that `k` now has.
             s.reset();
         },
         true},
        {"its keeper assigned another observer",
         [this](Subscription& s, Subscription& k) {
             k = std::move(s);
             // Assigning over a subscription first gives up the observer it held, so the one moved
             // in just before is gone.
             k = nc().addObserver("unrelated", [](Ref*) {});
         },
         false},
    };
    for (const Case& c : cases) {
        int heard = 0;
        Subscription keeper;
        Subscription sub = nc().addObserver("n", [&](Ref*) { ++heard; });
        c.act(sub, keeper);
        nc().postNotification("n");
        EXPECT_EQ(heard, c.heard ? 1 : 0) << c.name;
        EXPECT_EQ(nc().observerCount("n"), c.heard ? 1 : 0) << c.name;
        nc().clear();
    }
}

TEST_F(NotificationTest, ObserversChangedDuringAPost)
{
    std::vector<std::string> log;
    // Declared ahead of the callbacks, which refer to them and fill or reset them during the post.
    Subscription second, late, self;
    auto first = nc().addObserver("n", [&](Ref*) {
        log.push_back("first");
        second.reset();
        // Added during the post, so it is first heard in the next one. The check keeps that next
        // post from replacing it with yet another new observer before its turn.
        if (!late.isActive()) late = nc().addObserver("n", [&](Ref*) { log.push_back("late"); });
    });
    self = nc().addObserver("n", [&](Ref*) {
        log.push_back("self");
        self.reset(); // dropped from inside its own callback
    });
    second = nc().addObserver("n", [&](Ref*) { log.push_back("second"); });
    nc().postNotification("n");
    // `second` was dropped by the first callback before its turn came, so it is never called,
    // though it was registered when the post began.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "self"}));
    nc().postNotification("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "self", "first", "late"}));
    // Left are `first` and `late`.
    EXPECT_EQ(nc().observerCount("n"), 2);
}

TEST_F(NotificationTest, SubscriptionsOutlivingAClearOrTheirCentreAreHarmless)
{
    int old = 0, fresh = 0;
    auto cleared = nc().addObserver("n", [&](Ref*) { ++old; });
    nc().clear();
    EXPECT_FALSE(cleared.isActive());
    auto after = nc().addObserver("n", [&](Ref*) { ++fresh; });
    // Both observers have the same name, so the subscription must identify its own one by more
    // than that.
    cleared.reset(); // must not take the newer observer with it
    nc().postNotification("n");
    EXPECT_EQ(old, 0);
    EXPECT_EQ(fresh, 1);
    EXPECT_TRUE(after.isActive());

    Subscription orphan;
    {
        NotificationCenter local;
        orphan = local.addObserver("n", [](Ref*) {});
        EXPECT_TRUE(orphan.isActive());
    }
    // The centre is destroyed at the end of the block; the subscription has to notice this and not
    // reach for it, neither here nor in reset().
    EXPECT_FALSE(orphan.isActive());
    orphan.reset();
}

TEST_F(NotificationTest, ObjectIsPassedAndHeld)
{
    struct Payload : Ref {
        int v = 42;
    };
    RefPtr<Payload> p(new Payload());
    int seen = 0;
    // The cast is valid because nothing but a Payload is posted under this name.
    auto sub = nc().addObserver("n", [&](Ref* o) { seen = static_cast<Payload*>(o)->v; });
    nc().postNotification("n", p.get());
    EXPECT_EQ(seen, 42);
    // Back to the test's own reference: whatever the centre held during the post has been
    // released.
    EXPECT_EQ(p->refCount(), 1);
}

} // namespace
