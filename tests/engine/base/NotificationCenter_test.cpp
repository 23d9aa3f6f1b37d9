#include "engine/base/NotificationCenter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace
{

struct NotificationTest : ::testing::Test {
    void TearDown() override { nc().clear(); }
    NotificationCenter& nc() { return NotificationCenter::instance(); }
};

TEST_F(NotificationTest, PostReachesObserversOfThatNameInOrder)
{
    std::vector<std::string> log;
    nc().addObserver("event_come_to_foreground", [&](Ref*) { log.push_back("a"); });
    nc().addObserver("other", [&](Ref*) { log.push_back("other"); });
    nc().addObserver("event_come_to_foreground", [&](Ref*) { log.push_back("b"); });
    nc().postNotification("event_come_to_foreground");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(nc().postCount("event_come_to_foreground"), 1);
    EXPECT_EQ(nc().postCount("never"), 0);
}

TEST_F(NotificationTest, RemoveByIdAndByOwner)
{
    int a = 0, b = 0;
    int owner = 0;
    int id = nc().addObserver("n", [&](Ref*) { ++a; });
    nc().addObserver(
        "n", [&](Ref*) { ++b; }, &owner);
    nc().addObserver(
        "m", [&](Ref*) { ++b; }, &owner);
    nc().removeObserver(id);
    nc().postNotification("n");
    nc().removeAllObservers(&owner);
    nc().postNotification("n");
    nc().postNotification("m");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(nc().observerCount("n"), 0);
}

TEST_F(NotificationTest, ObserversChangedDuringAPost)
{
    std::vector<std::string> log;
    int second = 0;
    nc().addObserver("n", [&](Ref*) {
        log.push_back("first");
        nc().removeObserver(second);
        nc().addObserver("n", [&](Ref*) { log.push_back("late"); });
    });
    second = nc().addObserver("n", [&](Ref*) { log.push_back("second"); });
    nc().postNotification("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    nc().postNotification("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "late"}));
}

TEST_F(NotificationTest, ObjectIsPassedAndHeld)
{
    struct Payload : Ref {
        int v = 42;
    };
    RefPtr<Payload> p(new Payload());
    int seen = 0;
    nc().addObserver("n", [&](Ref* o) { seen = static_cast<Payload*>(o)->v; });
    nc().postNotification("n", p.get());
    EXPECT_EQ(seen, 42);
    EXPECT_EQ(p->refCount(), 1);
}

} // namespace
