/*
 * Tests how calls made on other threads reach the game's thread, and what the ad and sharing
 * callbacks leave behind. The queue tests name the test's own thread as the game's, deliver
 * closures from short-lived threads and then call Run_Pending by hand, so each test decides when a
 * frame's share runs. The closures write to plain vectors and counters without a lock, which holds
 * as long as the queue runs them on the game's thread. The ad callbacks are called directly
 * instead, against a store moved to a temporary folder, where real file renames are counted.
 */
#include "game/host/Host_Callbacks.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/KeyValueStore.hpp"
#include "engine/platform/MessageBox.hpp"
#include "tests/engine/support/WriteFaultGuard.hpp"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using Host_Callbacks::Call_Kind;

namespace
{

// A fresh queue with no game thread, and none left behind.
class Host_Callbacks_Queue : public ::testing::Test
{
  protected:
    // The queue outlives a test, so it is cleared on both sides: closures left waiting would hold
    // references to locals of a test that has ended.
    Host_Callbacks_Queue() { Host_Callbacks::Reset(); }
    ~Host_Callbacks_Queue() override { Host_Callbacks::Reset(); }
};

// Runs `body(thread index)` on `count` threads at once and waits for them.
template <class Body> void onThreads(int count, Body body)
{
    // Each thread gets its own copy of `body`, but copies of a lambda that captures by reference
    // share the captured variables.
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t)
        threads.emplace_back(body, t);
    // All threads must be joined before the vector goes: destroying a thread that is still
    // joinable ends the program, and the body may refer to the caller's locals.
    for (auto& thread : threads)
        thread.join();
}

// Every whole write of the store: each ends in a rename onto the file.
class Store_Writes
{
  public:
    // IN_NONBLOCK lets take() come back when no event is left, where a blocking read would hang on
    // a row that writes nothing.
    explicit Store_Writes(const std::string& dir) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        EXPECT_GE(m_fd, 0) << std::strerror(errno);
        // The folder is watched, not the file: a rename puts a new file under the name, and a
        // watch on the old one would not follow it.
        EXPECT_GE(inotify_add_watch(m_fd, dir.c_str(), IN_MOVED_TO), 0) << std::strerror(errno);
    }
    // Closing the descriptor also removes its watch.
    ~Store_Writes() { close(m_fd); }
    // A copy would close the same descriptor a second time.
    Store_Writes(const Store_Writes&) = delete;
    Store_Writes& operator=(const Store_Writes&) = delete;

    // Writes since the last call.
    int take()
    {
        // Reading consumes the events, so a second call straight after the first returns 0.
        int writes = 0;
        // A read returns whole events, several at a time, until it fails because none is left. The
        // buffer is aligned because events are read in place through a cast pointer.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(m_fd, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // An event without a name has len 0. Renames onto other names in the folder are
                // not counted.
                if (event->len && std::strcmp(event->name, engine::KeyValueStore::kFileName) == 0) ++writes;
                // Events vary in size: a fixed header, then len bytes of name with its padding.
                p += sizeof(inotify_event) + event->len;
            }
        return writes;
    }

  private:
    int m_fd;
};

} // namespace

// Reading stops at the first character that is not a digit, so "12abc" gives 12. A sign or a space
// counts as such a character, which is why "-5" and " 7" give 0. Values past INT_MAX stay at
// INT_MAX, even one too long for 64 bits.
TEST(Host_Callbacks, TheViewScaleIsTheTextsLeadingDigits)
{
    const struct {
        const char* text;
        int scale;
    } cases[] = {
        {"250", 250},
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {"-5", 0},
        {" 7", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Host_Callbacks::Parse_View_Scale(c.text), c.scale) << "'" << c.text << "'";
}

TEST_F(Host_Callbacks_Queue, ACallFromAnotherThreadWaitsForTheGamesThread)
{
    Host_Callbacks::Set_Game_Thread(std::this_thread::get_id());
    std::vector<int> order;
    // Nothing is waiting and this is the game's thread, so the call has run before Deliver
    // returns.
    Host_Callbacks::Deliver(Call_Kind::Touch, [&] { order.push_back(1); });
    EXPECT_EQ(order, (std::vector<int>{1})) << "the game's own thread runs at once";

    std::thread host([&] {
        Host_Callbacks::Deliver(Call_Kind::Touch, [&] { order.push_back(2); });
        Host_Callbacks::Deliver(Call_Kind::Back_Key, [&] { order.push_back(3); });
    });
    // After the join both calls have been delivered, and `order` can be read here without a race.
    host.join();
    EXPECT_EQ(order.size(), 1u);
    Host_Callbacks::Run_Pending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(Host_Callbacks_Queue, BeforeTheGameStartsOnlyTheLatestPauseStateAndViewScaleWait)
{
    engine::LogCapture log;
    std::vector<std::string> ran;
    // 100,000 calls from 8 threads, every kind the host sends before the first init.
    const Call_Kind kinds[] = {Call_Kind::Touch, Call_Kind::Back_Key, Call_Kind::Lifecycle,
                               Call_Kind::View_Scale};
    // Each kind is sent 25,000 times. No game thread is set yet, so none of these closures may
    // run: eight threads would push into `ran` at once.
    onThreads(8, [&](int) {
        for (int i = 0; i < 12'500; ++i)
            Host_Callbacks::Deliver(kinds[i % 4], [&ran] { ran.push_back("flood"); });
    });
    EXPECT_EQ(Host_Callbacks::Pending_Count(), 2u) << "one pause state and one view scale";

    // These newer states must replace the flood's two, so "flood" never shows up in `ran`. The
    // touch and the back key come before the start and are dropped, though the start follows at
    // once.
    std::thread([&] {
        Host_Callbacks::Deliver(Call_Kind::Lifecycle, [&] { ran.push_back("resume"); });
        Host_Callbacks::Deliver(Call_Kind::Touch, [&] { ran.push_back("touch"); });
        Host_Callbacks::Deliver(Call_Kind::View_Scale, [&] { ran.push_back("scale 42"); });
        Host_Callbacks::Deliver(Call_Kind::Back_Key, [&] { ran.push_back("back"); });
    }).join();
    Host_Callbacks::Set_Game_Thread(std::this_thread::get_id());
    Host_Callbacks::Run_Pending();
    EXPECT_EQ(ran, (std::vector<std::string>{"resume", "scale 42"}));
    // One line stands for all 50,002 dropped touches and back keys.
    EXPECT_EQ(log.count(engine::LogLevel::Info, "before the game started"), 1);
}

TEST_F(Host_Callbacks_Queue, AFloodAfterTheStartStaysBoundedAndEachFrameRunsAShare)
{
    const struct {
        Call_Kind kind;
        size_t waiting; // the most that may wait
        size_t frame;   // the most a frame may run
    } cases[] = {
        {Call_Kind::Ad_Availability, 1, 1},
        {Call_Kind::View_Scale, 1, 1},
        {Call_Kind::Touch, Host_Callbacks::Event_Capacity, Host_Callbacks::Frame_Share},
    };
    engine::Log::setStderrEnabled(false);
    for (const auto& c : cases) {
        Host_Callbacks::Reset();
        Host_Callbacks::Set_Game_Thread(std::this_thread::get_id());
        // `ran` is changed inside Run_Pending on this thread and needs no lock; `flooding` is
        // changed by the flooding threads, so it is atomic.
        size_t ran = 0;
        std::atomic<int> flooding = 3;
        // onThreads blocks until its threads end, so it runs on a thread of its own while this one
        // keeps running frames.
        std::thread flood([&] {
            onThreads(3, [&](int) {
                for (int i = 0; i < 20'000; ++i)
                    Host_Callbacks::Deliver(c.kind, [&ran] { ++ran; });
                // Counted down after the thread's last Deliver: once 0 is read, nothing more can
                // arrive, and an empty queue then means the end.
                --flooding;
            });
        });
        size_t mostWaiting = 0, mostInAFrame = 0;
        while (flooding > 0 || Host_Callbacks::Pending_Count() > 0) {
            mostWaiting = std::max(mostWaiting, Host_Callbacks::Pending_Count());
            const size_t before = ran;
            Host_Callbacks::Run_Pending();
            mostInAFrame = std::max(mostInAFrame, ran - before);
        }
        flood.join();
        EXPECT_LE(mostWaiting, c.waiting) << int(c.kind);
        EXPECT_LE(mostInAFrame, c.frame) << int(c.kind);
        // Guards against a queue that keeps its bounds by running nothing.
        EXPECT_GE(ran, 1u) << int(c.kind);
    }
    engine::Log::setStderrEnabled(true);
}

TEST_F(Host_Callbacks_Queue, AFullQueueDropsTheExcessWithOneLinePerEpisode)
{
    using Host_Callbacks::Event_Capacity;
    using Host_Callbacks::Frame_Share;
    engine::LogCapture log;
    engine::Log::setStderrEnabled(false);
    Host_Callbacks::Set_Game_Thread(std::this_thread::get_id());
    for (int episode = 1; episode <= 2; ++episode) {
        std::vector<size_t> ran;
        // Delivered from another thread because the game's own thread would run calls at once on
        // an empty queue.
        std::thread([&] {
            for (size_t i = 0; i < Event_Capacity + 500; ++i)
                Host_Callbacks::Deliver(Call_Kind::Touch, [&ran, i] { ran.push_back(i); });
            // States always find room.
            Host_Callbacks::Deliver(Call_Kind::Lifecycle, [&ran] { ran.push_back(SIZE_MAX); });
        }).join();
        // The 500 excess touches are gone, and the lifecycle state waits on top of the full
        // capacity.
        EXPECT_EQ(Host_Callbacks::Pending_Count(), Event_Capacity + 1);
        Host_Callbacks::Run_Pending();
        EXPECT_EQ(ran.size(), Frame_Share) << "a frame runs its share";
        // Emptying the queue ends the episode, so the next overflow logs a line of its own.
        while (Host_Callbacks::Pending_Count() > 0)
            Host_Callbacks::Run_Pending();
        std::vector<size_t> expected;
        for (size_t i = 0; i < Event_Capacity; ++i)
            expected.push_back(i);
        // SIZE_MAX marks the lifecycle call, which no touch index reaches; it came last and runs
        // last.
        expected.push_back(SIZE_MAX);
        EXPECT_EQ(ran, expected) << "the first ones, in order";
        // The capture spans both rounds, so the count is 1 after the first and 2 after the second.
        EXPECT_EQ(log.count(engine::LogLevel::Warning, "queue is full"), episode);
    }
    engine::Log::setStderrEnabled(true);
}

TEST_F(Host_Callbacks_Queue, CallsRunInTheOrderTheyCameAndANewerStateGoesLast)
{
    using Host_Callbacks::Frame_Share;
    Host_Callbacks::Set_Game_Thread(std::this_thread::get_id());
    std::vector<std::string> ran;
    // The text is copied into the closure, since the argument is gone by the time the queue runs
    // it.
    auto record = [&ran](std::string what) { return [&ran, what] { ran.push_back(what); }; };
    std::thread([&] {
        Host_Callbacks::Deliver(Call_Kind::Touch, record("touch a"));
        Host_Callbacks::Deliver(Call_Kind::Lifecycle, record("pause"));
        Host_Callbacks::Deliver(Call_Kind::View_Scale, record("scale 1"));
        Host_Callbacks::Deliver(Call_Kind::Touch, record("touch b"));
        // "resume" does not take over the place of "pause": it drops that entry and waits behind
        // "touch b". "scale 2" likewise runs after "back".
        Host_Callbacks::Deliver(Call_Kind::Lifecycle, record("resume"));
        Host_Callbacks::Deliver(Call_Kind::Back_Key, record("back"));
        Host_Callbacks::Deliver(Call_Kind::View_Scale, record("scale 2"));
    }).join();
    Host_Callbacks::Deliver(Call_Kind::Touch, record("game's touch"));
    EXPECT_TRUE(ran.empty()) << "the game's own call waits behind the older ones";
    Host_Callbacks::Run_Pending();
    EXPECT_EQ(ran,
              (std::vector<std::string>{"touch a", "touch b", "resume", "back", "scale 2", "game's touch"}));

    // Across frames: what a frame leaves still goes before a later call of the game's.
    ran.clear();
    std::thread([&] {
        // One touch more than a frame's share, so exactly one is left for the next frame.
        for (size_t i = 0; i <= Frame_Share; ++i)
            Host_Callbacks::Deliver(Call_Kind::Touch, record("touch"));
    }).join();
    Host_Callbacks::Run_Pending();
    Host_Callbacks::Deliver(Call_Kind::Touch, record("game's touch"));
    EXPECT_EQ(ran.size(), Frame_Share);
    Host_Callbacks::Run_Pending();
    // An ASSERT, because the lines below index up to Frame_Share + 1.
    ASSERT_EQ(ran.size(), Frame_Share + 2);
    EXPECT_EQ(ran[Frame_Share], "touch");
    EXPECT_EQ(ran[Frame_Share + 1], "game's touch");
}

TEST(Host_Callbacks, EachAdCallbackWritesTheStoreOnceAndNotForAnUnchangedValue)
{
    // mkdtemp writes the final name over the X's, so this must be an array and not a pointer to a
    // literal.
    char folder[] = "/tmp/garage-host-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    auto& files = engine::FileUtils::instance();
    const std::string writable = files.writablePath();
    files.setWritablePath(folder);
    engine::MessageBox::clearRecorded();
    engine::Log::setStderrEnabled(false);
    // The rows share one store and build on each other: row 1 repeats row 0's value and writes
    // nothing, and row 4 fails, so the false from row 2 stays on disk until row 5 writes true.
    const struct {
        void (*callback)();
        bool diskFails;
        int writes;
        bool stored;
    } cases[] = {
        {Host_Callbacks::isAdColonyAdAvailable, false, 1, true},
        {Host_Callbacks::isAdColonyAdAvailable, false, 0, true},
        {Host_Callbacks::AdColonyVideoShown, false, 1, false},
        {Host_Callbacks::AdColonyVideoShown, false, 0, false},
        {Host_Callbacks::isAdColonyAdAvailable, true, 0, false},
        {Host_Callbacks::isAdColonyAdAvailable, false, 1, true}, // the failed write is made again
    };
    {
        // The watch has to be in place before the first callback; the block closes it before the
        // folder is removed.
        Store_Writes writes(folder);
        int row = 0;
        for (const auto& c : cases) {
            {
                // The fault lasts for this block alone, so reading the store back below is not
                // affected.
                std::optional<testsupport::WriteFaultGuard> fault;
                if (c.diskFails) fault.emplace(engine::WriteFault{.renameErrno = EIO});
                c.callback();
            }
            EXPECT_EQ(writes.take(), c.writes) << "row " << row;
            // A new store object reads the file itself, not a value the callbacks may hold in
            // memory.
            engine::KeyValueStore fresh(files.writablePathFor(engine::KeyValueStore::kFileName));
            // The default is the opposite of the expected value, so a missing key fails the check.
            EXPECT_EQ(fresh.getBoolForKey(Host_Callbacks::Ad_Available_Key, !c.stored), c.stored)
                << "row " << row;
            ++row;
        }
    }
    // Six boxes for six rows, counting those that wrote nothing and the one whose write failed.
    EXPECT_EQ(engine::MessageBox::recorded().size(), std::size(cases)) << "every callback shows its box";
    engine::MessageBox::clearRecorded();
    engine::Log::setStderrEnabled(true);
    files.setWritablePath(writable);
    std::filesystem::remove_all(folder);
}

TEST(Host_Callbacks, SharingLogsSharingDone)
{
    engine::LogCapture log;
    Host_Callbacks::saveShareCallback();
    EXPECT_TRUE(log.contains("Sharing Done"));
}
