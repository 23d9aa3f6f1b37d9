#include "engine/platform/KeyValueStore.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace
{

class KeyValueStoreTest : public ::testing::Test
{
  protected:
    std::string storePath() const { return m_dir.file(KeyValueStore::kFileName); }
    testsupport::TempDir m_dir;
    testsupport::FileRootsGuard m_roots{m_dir.path(), m_dir.path()};
};

TEST_F(KeyValueStoreTest, ValuesSurviveARestart)
{
    {
        KeyValueStore store(storePath());
        store.setBoolForKey("isAdColonyAdAvailable", true);
        store.setIntegerForKey("count", -7);
        store.setFloatForKey("volume", 0.25f);
        store.setStringForKey("name", "garage \"one\"");
    }
    KeyValueStore again(storePath());
    EXPECT_TRUE(again.getBoolForKey("isAdColonyAdAvailable"));
    EXPECT_EQ(again.getIntegerForKey("count"), -7);
    EXPECT_FLOAT_EQ(again.getFloatForKey("volume"), 0.25f);
    EXPECT_EQ(again.getStringForKey("name"), "garage \"one\"");
}

TEST_F(KeyValueStoreTest, MissingKeysAndOtherTypesGiveTheFallback)
{
    KeyValueStore store(storePath());
    store.setStringForKey("text", "hello");
    store.setIntegerForKey("number", 3);
    EXPECT_EQ(store.getIntegerForKey("absent", 42), 42);
    EXPECT_EQ(store.getIntegerForKey("text", 5), 5);
    EXPECT_EQ(store.getStringForKey("number", "x"), "x");
    EXPECT_TRUE(store.getBoolForKey("number")); // numbers read as bools
    EXPECT_FLOAT_EQ(store.getFloatForKey("number"), 3.0f);
    store.removeKey("number");
    EXPECT_FALSE(store.hasKey("number"));
    EXPECT_FALSE(KeyValueStore(storePath()).hasKey("number"));
}

TEST_F(KeyValueStoreTest, DamagedFileIsLoggedAndTreatedAsEmpty)
{
    const std::string cases[] = {
        R"({"isAdColonyAdAvailable": tr)", // truncated
        "\x01\x02 garbage \xff",           // garbage
        "[1, 2, 3]",                       // JSON but not an object
        "",                                // empty
    };
    for (const std::string& content : cases) {
        testsupport::writeBytes(storePath(), content);
        LogCapture log;
        KeyValueStore store(storePath());
        EXPECT_EQ(log.count(LogLevel::Error, KeyValueStore::kFileName), 1) << content;
        EXPECT_FALSE(store.hasKey("isAdColonyAdAvailable"));
        // The next write replaces the damaged file with a good one.
        store.setBoolForKey("isAdColonyAdAvailable", false);
        LogCapture quiet;
        KeyValueStore again(storePath());
        EXPECT_EQ(quiet.count(LogLevel::Error), 0);
        EXPECT_TRUE(again.hasKey("isAdColonyAdAvailable"));
    }
}

TEST_F(KeyValueStoreTest, WritesAreAtomic)
{
    KeyValueStore store(storePath());
    store.setIntegerForKey("a", 1);
    const auto inode = std::filesystem::status(storePath()).permissions(); // file exists
    (void)inode;
    // A write replaces the file through a rename: no temporary is left behind
    // and a reader that opened the old file keeps reading the old content.
    FILE* old = std::fopen(storePath().c_str(), "rb");
    ASSERT_NE(old, nullptr);
    store.setIntegerForKey("a", 2);
    char buf[256] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, old);
    std::fclose(old);
    EXPECT_NE(std::string(buf, n).find("\"a\": 1"), std::string::npos);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(m_dir.path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    EXPECT_EQ(KeyValueStore(storePath()).getIntegerForKey("a"), 2);
}

TEST_F(KeyValueStoreTest, SharedStoreLivesInTheWritableDirectory)
{
    KeyValueStore::instance().setBoolForKey("flag", true);
    EXPECT_TRUE(std::filesystem::exists(storePath()));
    testsupport::TempDir other;
    FileUtils::instance().setWritablePath(other.path());
    EXPECT_FALSE(KeyValueStore::instance().hasKey("flag")); // follows the directory
    FileUtils::instance().setWritablePath(m_dir.path());
    EXPECT_TRUE(KeyValueStore::instance().getBoolForKey("flag"));
}

} // namespace
