#include "engine/platform/KeyValueStore.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;

namespace
{

class KeyValueStoreTest : public ::testing::Test
{
  protected:
    // The shared store uses the same file name in the writable directory, so this path serves for
    // both kinds of store.
    std::string storePath() const { return m_dir.file(KeyValueStore::kFileName); }
    testsupport::TempDir m_dir;
    // Makes the temporary folder the writable directory, so the shared store never touches real
    // settings. It needs m_dir's path and so is declared after it.
    testsupport::FileRootsGuard m_roots{m_dir.path(), m_dir.path()};
};

TEST_F(KeyValueStoreTest, ValuesSurviveARestart)
{
    {
        KeyValueStore store(storePath());
        store.setBoolForKey("isAdColonyAdAvailable", true);
        store.setIntegerForKey("count", -7);
        store.setFloatForKey("volume", 0.25f);
        // The quotes have to be escaped in the JSON text and come back unchanged.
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
    // Conversion goes only between numbers and bools: a number is not turned into text, and text
    // is not parsed as a number.
    EXPECT_EQ(store.getStringForKey("number", "x"), "x");
    EXPECT_TRUE(store.getBoolForKey("number")); // numbers read as bools
    EXPECT_FLOAT_EQ(store.getFloatForKey("number"), 3.0f);
    store.removeKey("number");
    EXPECT_FALSE(store.hasKey("number"));
    // A new store reads the file while the first is still open, so the removal must already be on
    // disk.
    EXPECT_FALSE(KeyValueStore(storePath()).hasKey("number"));
}

TEST_F(KeyValueStoreTest, DamagedFileIsLoggedAndTreatedAsEmpty)
{
    std::string deep; // valid JSON, but nested far past anything a setting needs
    // 20000 objects inside each other. A parser or destructor that calls itself once per level
    // could run out of stack here, so the depth has to be refused as damage.
    for (int i = 0; i < 20000; ++i)
        deep += R"({"a": )";
    deep += "1" + std::string(20000, '}');
    const std::string cases[] = {
        R"({"isAdColonyAdAvailable": tr)", // truncated
        "\x01\x02 garbage \xff",           // garbage
        "[1, 2, 3]",                       // JSON but not an object
        "",                                // empty
        deep,
    };
    for (const std::string& content : cases) {
        testsupport::writeBytes(storePath(), content);
        LogCapture log;
        KeyValueStore store(storePath());
        // One error that names the file, also for the empty one: a file that exists with nothing
        // in it counts as damaged.
        EXPECT_EQ(log.count(LogLevel::Error, KeyValueStore::kFileName), 1) << content.substr(0, 40);
        // The truncated case does contain this key, but nothing is taken from a file that does not
        // parse as a whole.
        EXPECT_FALSE(store.hasKey("isAdColonyAdAvailable"));
        // The next write replaces the damaged file with a good one.
        store.setBoolForKey("isAdColonyAdAvailable", false);
        LogCapture quiet;
        KeyValueStore again(storePath());
        EXPECT_EQ(quiet.count(LogLevel::Error), 0);
        EXPECT_TRUE(again.hasKey("isAdColonyAdAvailable"));
    }
}

// Keys this version does not know (a newer game's, a host's) survive its writes.
TEST_F(KeyValueStoreTest, UnknownKeysAreKeptThroughAWrite)
{
    testsupport::writeBytes(storePath(), R"({"later_version": [1, {"x": "y"}], "music": 0})");
    KeyValueStore store(storePath());
    ASSERT_TRUE(store.setBoolForKey("isAdColonyAdAvailable", true));
    // Compares parsed values and not text, so a write may change the layout of the file but not
    // the data in it.
    const nlohmann::json written = nlohmann::json::parse(testsupport::readBytes(storePath()));
    EXPECT_EQ(written.at("later_version"), nlohmann::json::parse(R"([1, {"x": "y"}])"));
    EXPECT_EQ(written.at("music"), 0);
    EXPECT_EQ(written.at("isAdColonyAdAvailable"), true);
}

// A hand-edited file may hold numbers far outside what a reader asks for:
// they saturate at the type's limits instead of wrapping or overflowing.
TEST_F(KeyValueStoreTest, OutOfRangeNumbersSaturate)
{
    // For "wide", 99999999999 is above the int limit of 2147483647 and gives that limit, yet it
    // fits a float. "huge" is the largest unsigned 64-bit number, which would turn into -1 if it
    // passed through a signed type.
    testsupport::writeBytes(storePath(), R"({"big": 1e300, "small": -1e300, "wide": 99999999999,
                                          "huge": 18446744073709551615, "low": -99999999999})");
    KeyValueStore store(storePath());
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
    };
    // 1e300 fits a double but lies beyond the float range, so it must give the largest finite
    // float and not infinity.
    const float fmax = std::numeric_limits<float>::max();
    const int imax = std::numeric_limits<int>::max(), imin = std::numeric_limits<int>::min();
    const Case cases[] = {
        {"big", imax, fmax},
        {"small", imin, -fmax},
        {"wide", imax, 99999999999.0f},
        {"huge", imax, 18446744073709551615.0f},
        {"low", imin, -99999999999.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.getIntegerForKey(c.key, 0), c.asInt) << c.key;
        EXPECT_EQ(store.getFloatForKey(c.key, 0), c.asFloat) << c.key;
    }
}

TEST_F(KeyValueStoreTest, TextThatIsNotUtf8IsStoredNotThrown)
{
    KeyValueStore store(storePath());
    store.setStringForKey("name", "caf\xe9");
    // Keys are repaired like values, so after a restart this one is found under its replaced
    // spelling.
    store.setBoolForKey("k\xff", true);
    KeyValueStore again(storePath());
    EXPECT_EQ(again.getStringForKey("name", ""), "caf\xef\xbf\xbd"); // U+FFFD in its place
    EXPECT_EQ(again.getBoolForKey("k\xef\xbf\xbd", false), true);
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

TEST_F(KeyValueStoreTest, AFailedWriteKeepsTheOldFile)
{
    KeyValueStore store(storePath());
    ASSERT_TRUE(store.setIntegerForKey("a", 1));
    const std::string before = testsupport::readBytes(storePath());
    {
        // The disk fills up after 4 bytes, so the failure comes in the middle of a write, when a
        // partial file already exists.
        testsupport::WriteFaultGuard fullDisk({.writeErrno = ENOSPC, .failAfterBytes = 4});
        LogCapture log;
        EXPECT_FALSE(store.setIntegerForKey("a", 2));
        EXPECT_EQ(log.count(LogLevel::Error, "No space left on device"), 1);
    }
    EXPECT_EQ(testsupport::readBytes(storePath()), before);
    // The partly written temporary must be gone as well: only the store's own file may be left in
    // the folder.
    EXPECT_EQ(testsupport::fileNames(m_dir.path()), std::vector<std::string>{KeyValueStore::kFileName});
    EXPECT_EQ(KeyValueStore(storePath()).getIntegerForKey("a"), 1);
    EXPECT_EQ(store.getIntegerForKey("a"), 2) << "kept in memory for the next write";
}

// A store that cannot be read (a folder or a FIFO where the file should be, a
// link to a device or to a file whose read fails, one far larger than any
// settings) starts empty with one logged line, at once: no exception, no hang,
// no memory eaten.
TEST_F(KeyValueStoreTest, AStoreThatCannotBeReadStartsEmpty)
{
    const std::string big = R"({"big": ")" + std::string(KeyValueStore::kMaxFileBytes, 'x') + R"("})";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"a link to a file whose read fails",
         [](const std::string& p) { std::filesystem::create_symlink("/proc/self/mem", p); }},
        {"past the limit", [&big](const std::string& p) { testsupport::writeBytes(p, big); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(storePath());
        c.make(storePath());
        LogCapture log;
        auto opening =
            std::async(std::launch::async, [this] { return std::make_unique<KeyValueStore>(storePath()); });
        if (opening.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "opening the store blocked";
            const int writer = ::open(storePath().c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        std::unique_ptr<KeyValueStore> store;
        EXPECT_NO_THROW(store = opening.get());
        if (!store) continue;
        EXPECT_EQ(store->size(), 0u);
        EXPECT_EQ(log.count(LogLevel::Error, "could not be read"), 1);
    }
}

// What the store writes it can read back: a value that would take the file
// past the limit is refused, the key keeps its value and the store stays writable.
TEST_F(KeyValueStoreTest, AStoreNeverGrowsPastWhatItCanReadBack)
{
    KeyValueStore store(storePath());
    ASSERT_TRUE(store.setStringForKey("name", "small"));
    {
        LogCapture log;
        EXPECT_FALSE(store.setStringForKey("name", std::string(KeyValueStore::kMaxFileBytes, 'x')));
        EXPECT_FALSE(store.setStringForKey("other", std::string(KeyValueStore::kMaxFileBytes, 'x')));
        EXPECT_EQ(log.count(LogLevel::Error, "refused"), 2);
    }
    EXPECT_EQ(store.getStringForKey("name"), "small");
    EXPECT_FALSE(store.hasKey("other"));
    EXPECT_LE(std::filesystem::file_size(storePath()), KeyValueStore::kMaxFileBytes);
    EXPECT_TRUE(store.setIntegerForKey("count", 3));
    KeyValueStore again(storePath());
    EXPECT_EQ(again.getStringForKey("name"), "small");
    EXPECT_EQ(again.getIntegerForKey("count"), 3);
}

TEST_F(KeyValueStoreTest, SharedStoreLivesInTheWritableDirectory)
{
    KeyValueStore::instance().setBoolForKey("flag", true);
    EXPECT_TRUE(std::filesystem::exists(storePath()));
    testsupport::TempDir other;
    FileUtils::instance().setWritablePath(other.path());
    // The shared store must notice the changed path on this call, or it would answer from the
    // first folder and later write there.
    EXPECT_FALSE(KeyValueStore::instance().hasKey("flag")); // follows the directory
    FileUtils::instance().setWritablePath(m_dir.path());
    // Back in the first folder the value is found again, so visiting the other one neither lost
    // nor overwrote it.
    EXPECT_TRUE(KeyValueStore::instance().getBoolForKey("flag"));
}

} // namespace
