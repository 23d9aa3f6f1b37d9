/*
 * Checks that with no window set, MessageBox::show adds title and message to a recorded list and
 * logs the message.
 */
#include "engine/platform/MessageBox.hpp"

#include "engine/base/Log.hpp"

#include <gtest/gtest.h>

using namespace engine;

TEST(MessageBoxTest, WithoutAWindowBoxesAreRecordedAndLoggedNotShown)
{
    MessageBox::setWindow(nullptr);
    // The list outlives a single test, so leftover entries would upset the count of two.
    MessageBox::clearRecorded();
    LogCapture log;
    MessageBox::show("No network", "Alert");
    MessageBox::show("Second", "Alert 2");
    ASSERT_EQ(MessageBox::recorded().size(), 2u);
    EXPECT_EQ(MessageBox::recorded()[0].title, "Alert");
    EXPECT_EQ(MessageBox::recorded()[0].message, "No network");
    EXPECT_TRUE(log.contains("No network"));
    MessageBox::clearRecorded();
    EXPECT_TRUE(MessageBox::recorded().empty());
}
