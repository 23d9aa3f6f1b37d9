// The host as the game reaches it: lookups, recording, the desktop's absence.
#include "engine/base/Log.hpp"
#include "engine/platform/HostCalls.hpp"
#include "game/host/HostPlatform.hpp"
#include "game/host/Host_Back_Key.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Every call reaches the engine's host-call log, found or not.
class HostCallLog
{
  public:
    // The recorder holds a pointer to this object, so the log has to stay where it was built while
    // it records. Stderr is silenced for the same span.
    HostCallLog()
    {
        engine::Log::setStderrEnabled(false);
        engine::HostCalls::setRecorder([this](const std::string& call) { calls.push_back(call); });
    }
    ~HostCallLog()
    {
        // Uninstalls the recorder before the vector it writes to is destroyed.
        engine::HostCalls::setRecorder(nullptr);
        engine::Log::setStderrEnabled(true);
    }
    std::vector<std::string> calls;
};

TEST(HostPlatform, DesktopHasNoHostButEveryCallIsReported)
{
    HostCallLog log;
    HostPlatform::setCurrent(nullptr);
    // Clearing the current host leaves a DesktopHost to answer, so callers get an object rather
    // than null.
    EXPECT_NE(dynamic_cast<DesktopHost*>(&HostPlatform::current()), nullptr);
    EXPECT_FALSE(Host_Back_Key::Call_Main_Activity());
    EXPECT_FALSE(HostPlatform::current().callStaticVoidMethod({"org/x/Host", "showInterstitialAd", "()V"}));
    EXPECT_FALSE(HostPlatform::current().canSharePicture());
    EXPECT_FALSE(HostPlatform::current().sharePicture("mail", "/tmp/Image_Save.png"));
    // "getInstance" comes from Call_Main_Activity. Asking canSharePicture leaves no entry, while
    // the refused share does.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"getInstance", "showInterstitialAd", "sharePicture"}));
}

TEST(HostPlatform, RecordingHostKeepsCallsInOrderAndHonoursMissingClasses)
{
    HostCallLog log;
    auto owned = std::make_unique<RecordingHost>();
    // Taken before the move, because ownership then passes to HostPlatform. It serves until the
    // last line replaces the host.
    RecordingHost& host = *owned;
    HostPlatform::setCurrent(std::move(owned));
    host.markMissing("org/x/Gone");

    EXPECT_TRUE(host.callStaticVoidMethod({"org/x/Host", "showInterstitialAd", "()V"}));
    EXPECT_FALSE(host.callStaticObjectMethod({"org/x/Gone", "getInstance", "()Lorg/x/Gone;"}));
    EXPECT_TRUE(Host_Back_Key::Call_Main_Activity());
    // The lookup on the missing class is kept too, marked as not found.
    ASSERT_EQ(host.calls().size(), 3u);
    EXPECT_FALSE(host.calls()[0].object);
    EXPECT_FALSE(host.calls()[1].found);
    EXPECT_EQ(host.calls()[2].method, Host_Back_Key::Main_Activity);
    EXPECT_TRUE(host.calls()[2].object);

    EXPECT_TRUE(host.sharePicture("twitter", "/tmp/a.png"));
    host.setCanSharePicture(false);
    EXPECT_FALSE(host.sharePicture("mail", "/tmp/a.png"));
    ASSERT_EQ(host.shares().size(), 1u);
    EXPECT_EQ(host.shares()[0].channel, "twitter");
    // Three method calls and two shares, counting the refused one, which shares() leaves out.
    EXPECT_EQ(log.calls.size(), 5u);
    HostPlatform::setCurrent(nullptr);
}

} // namespace
