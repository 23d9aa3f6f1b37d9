/*
 * Checks that calls reserved for the game thread are noticed when another thread makes them. The
 * fixture claims the test's thread as the game thread and installs a handler that stores reports
 * in a shared, locked list. Offending calls run on a short-lived thread that is joined before the
 * list is read. The last test takes the handler away to see the program abort instead.
 */
#include "engine/base/GameThread.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/KeyValueStore.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using ::testing::HasSubstr;

namespace
{

#ifdef NDEBUG
constexpr bool kChecked = false;
#else
constexpr bool kChecked = true;
#endif

std::mutex g_caughtLock;
std::vector<std::string> g_caught;

// Runs on the offending thread, hence the lock. It returns normally, so the caught call may carry
// on, and the tests clean up after it.
void recordViolation(const char* function)
{
    std::lock_guard<std::mutex> hold(g_caughtLock);
    g_caught.emplace_back(function);
}

// The calls from other threads are recorded instead of aborting; the test's
// own thread is the game thread.
class GameThreadTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (!kChecked) GTEST_SKIP() << "a release build has no game-thread checks";
        claimGameThread();
        setGameThreadViolationHandler(recordViolation);
        forget();
    }
    // gtest runs this even after a skip in SetUp or a failed ASSERT, so neither the handler nor
    // another thread's claim carries over to the next test.
    void TearDown() override
    {
        setGameThreadViolationHandler(nullptr);
        claimGameThread();
    }
    static std::vector<std::string> caught()
    {
        std::lock_guard<std::mutex> hold(g_caughtLock);
        return g_caught;
    }
    static void forget()
    {
        std::lock_guard<std::mutex> hold(g_caughtLock);
        g_caught.clear();
    }
    // Joining makes the call finish before anything is checked, and while the locals it captured
    // by reference still exist.
    static void elsewhere(const std::function<void()>& call) { std::thread(call).join(); }
};

// Every game-thread-only entry point, called from another thread, is caught
// and named; the same call on the game thread is not.
TEST_F(GameThreadTest, EachGameThreadEntryPointCatchesACallFromAnotherThread)
{
    testsupport::TempDir dir;
    KeyValueStore store(dir.file("store.json"));
    RefPtr<Node> parent = Node::create();
    RefPtr<Image> image = Image::create(2, 2);
    std::vector<int> sinks;
    struct Case {
        const char* function;
        std::function<void()> call;
    };
    // Every call runs twice, once on each thread, so it has to bear repeating: removeChild gets
    // null, removeSink gets -1, and setPicturesPath gets the path already set.
    const Case cases[] = {
        {"Node::addChild", [&] { parent->addChild(Node::create().get()); }},
        {"Node::removeChild", [&] { parent->removeChild(nullptr, true); }},
        {"Node::removeAllChildren", [&] { parent->removeAllChildren(true); }},
        {"Director::tick", [] { Director::instance().tick(0); }},
        {"Log::addSink", [&] { sinks.push_back(Log::addSink([](LogLevel, const std::string&) {})); }},
        {"Log::removeSink", [] { Log::removeSink(-1); }},
        {"TextureCache::addImage", [&] { TextureCache::instance().addImage(*image, "game-thread-test"); }},
        {"TextureCache::uploadForFrame", [] { TextureCache::instance().uploadForFrame(); }},
        {"FileUtils::setPicturesPath",
         [] { FileUtils::instance().setPicturesPath(FileUtils::instance().picturesPath()); }},
        {"KeyValueStore::set", [&] { store.setIntegerForKey("count", 3); }},
        {"KeyValueStore::removeKey", [&] { store.removeKey("count"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        forget();
        c.call();
        // The message is evaluated only if the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(caught().empty()) << "on the game thread: " << caught().front();
        elsewhere(c.call);
        ASSERT_FALSE(caught().empty());
        EXPECT_THAT(caught().front(), HasSubstr(c.function));
    }
    // addSink ran on both threads, so two ids were collected here.
    for (int sink : sinks)
        Log::removeSink(sink);
    TextureCache::instance().removeTextureForKey("game-thread-test");
}

// Scene replacement is the game thread's too.
TEST_F(GameThreadTest, ReplacingTheSceneFromAnotherThreadIsCaught)
{
    RefPtr<Scene> scene = Scene::create();
    elsewhere([&] { Director::instance().replaceScene(scene.get()); });
    ASSERT_FALSE(caught().empty());
    EXPECT_THAT(caught().front(), HasSubstr("Director::replaceScene"));
    Director::instance().reset();
}

// Until a thread is recorded the first one to ask claims it; forgetting it
// lets another claim it (a test, a host that opens the game anew).
TEST_F(GameThreadTest, TheFirstThreadToAskClaimsItUntilItIsForgotten)
{
    setGameThread({});
    // With no thread recorded this answers yes without claiming, which is why the other thread can
    // still claim through removeSink below.
    EXPECT_TRUE(onGameThread());
    std::thread::id other;
    elsewhere([&] {
        other = std::this_thread::get_id();
        Log::removeSink(-1);
    });
    EXPECT_TRUE(caught().empty());
    EXPECT_EQ(gameThread(), other);
    EXPECT_FALSE(onGameThread());
    // The other thread has ended but its id stays recorded, so the test's own thread is now the
    // one reported.
    Log::removeSink(-1);
    ASSERT_EQ(caught().size(), 1u);
    EXPECT_THAT(caught().front(), HasSubstr("Log::removeSink"));

    setGameThread({});
    Log::removeSink(-1);
    EXPECT_EQ(gameThread(), std::this_thread::get_id());
    EXPECT_EQ(caught().size(), 1u);
}

// Without a handler the check stops the program with one line naming the call.
TEST_F(GameThreadTest, ACallFromAnotherThreadAbortsNamingTheFunction)
{
    // The threadsafe style runs the test binary again for the death check instead of only forking,
    // which suits a statement that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With SetUp's handler still in place the call would be recorded and return, and nothing would
    // die.
    setGameThreadViolationHandler(nullptr);
    EXPECT_DEATH(elsewhere([] { Log::removeSink(-1); }),
                 "Log::removeSink.*called on thread .*, not on the game thread");
}

} // namespace
