/*
 * Checks what the host hands to the game: a scale sent as text, work delivered from any thread,
 * and the end of a share. Delivered work runs at once on the registered game thread, and otherwise
 * waits in order until Run_Pending is called.
 */
#include "game/host/Host_Callbacks.hpp"

#include "engine/base/Log.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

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
    // Reading stops at the first non-digit, so "12abc" gives 12, and a sign or space in front
    // gives 0. Values beyond INT_MAX are held there.
    for (const auto& c : cases)
        EXPECT_EQ(Host_Callbacks::Parse_View_Scale(c.text), c.scale) << "'" << c.text << "'";
}

TEST(Host_Callbacks, ACallFromAnotherThreadWaitsForTheGamesThread)
{
    Host_Callbacks::Reset();
    Host_Callbacks::Set_Game_Thread(std::this_thread::get_id());
    std::vector<int> order;
    Host_Callbacks::Deliver([&] { order.push_back(1); });
    EXPECT_EQ(order, (std::vector<int>{1})) << "the game's own thread runs at once";

    std::thread host([&] {
        Host_Callbacks::Deliver([&] { order.push_back(2); });
        Host_Callbacks::Deliver([&] { order.push_back(3); });
    });
    // Joining first means both deliveries are made before the size is read, and no other thread
    // touches the vector.
    host.join();
    EXPECT_EQ(order.size(), 1u);
    Host_Callbacks::Run_Pending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    Host_Callbacks::Reset();
}

TEST(Host_Callbacks, SharingLogsSharingDone)
{
    engine::LogCapture log;
    Host_Callbacks::saveShareCallback();
    EXPECT_TRUE(log.contains("Sharing Done"));
}
