/*
 * Checks that a level read ahead by readLevelAhead and then taken by levelDocument matches a
 * direct parse, and that its errors appear only when it is taken. The fixture gives each test two
 * temporary asset folders and starts it in the first. Tests write generated maps there, switch the
 * asset root between the folders, and tell by object counts and pointer equality which file a
 * document came from. Documents outlive a single test, so each one needs its own file name.
 * ThreadedLog records what is logged and on which thread.
 */
#include "levelkit/LevelReadAhead.hpp"

#include "levelkit/LevelDocument.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace
{

// A map with `crates` crates, the boundaries and, when `broken`, a layer the
// reader refuses with one error line.
std::string level(int crates, bool broken = false)
{
    std::string objects;
    // Crate i gets id i + 1 and x 100 + 50 * i, so the third is id 3 at x 200. Each ends in a
    // comma because the World object always follows, which keeps the JSON valid even for zero
    // crates.
    for (int i = 0; i < crates; ++i)
        objects += R"({"id":)" + std::to_string(i + 1) + R"(,"name":"Crate","x":)" +
                   std::to_string(100 + 50 * i) +
                   R"(,"y":200,"width":32,"height":16,"properties":[{"name":"picture","type":"string",)"
                   R"("value":"crate.png"}]},)";
    objects += R"({"id":99,"name":"World","x":0,"y":0,"width":800,"height":640,"properties":)"
               R"([{"name":"worldBoundaries","type":"bool","value":true}]})";
    // The broken layer gives "objects" as {} where the good layer has an array. It comes after the
    // good layer, whose crates are still expected in the document.
    return R"({"type":"map","orientation":"orthogonal","width":25,"height":20,"tilewidth":32,"tileheight":32,)"
           R"("layers":[{"id":1,"name":"Things","type":"objectgroup","objects":[)" +
           objects + "]}" + (broken ? R"(,{"id":5,"name":"Broken","type":"objectgroup","objects":{}})" : "") +
           "]}";
}

class LevelReadAheadTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        for (std::string* dir : {&m_first, &m_second}) {
            // mkdtemp writes the folder's name over the X's, so the template must be a writable
            // array, made afresh for each folder.
            char tmpl[] = "/tmp/levelkit-ahead-XXXXXX";
            ASSERT_NE(::mkdtemp(tmpl), nullptr);
            *dir = tmpl;
        }
        FileUtils::instance().setAssetRoot(m_first);
        FileUtils::instance().setWritablePath(m_first + "/writable");
    }
    void TearDown() override
    {
        // The asset root is shared beyond this fixture, so it is reset before the folders it
        // points into are deleted.
        FileUtils::instance().resetToDefaults();
        std::filesystem::remove_all(m_first);
        std::filesystem::remove_all(m_second);
    }
    static void write(const std::string& dir, const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the whole text is in the
        // file before a test asks for it.
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    // Each test its own name: the documents are kept for the whole process.
    static std::string uniqueName(const char* stem)
    {
        return std::string(stem) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               ".json";
    }

    std::string m_first, m_second;
};

// Error lines and the threads they were logged on.
struct ThreadedLog {
    struct Line {
        LogLevel level;
        std::string text;
        std::thread::id thread;
    };
    std::vector<Line> lines;
    // Declared after lines so that the vector exists before the sink can be called. The callback
    // holds this, so the object must stay where it was built.
    int sink = Log::addSink([this](LogLevel level, const std::string& text) {
        lines.push_back({level, text, std::this_thread::get_id()});
    });
    ~ThreadedLog() { Log::removeSink(sink); }
    int errors() const
    {
        int n = 0;
        for (const Line& line : lines)
            n += line.level == LogLevel::Error;
        return n;
    }
};

TEST_F(LevelReadAheadTest, ReadAheadThenTakenIsTheDocumentWithItsErrorsLoggedOnceOnTheTakingThread)
{
    const std::string name = uniqueName("ahead");
    write(m_first, name, level(3, true));
    std::vector<std::string> expected;
    const std::optional<levelkit::LevelDocument> direct =
        levelkit::LevelDocument::parse(level(3, true), name, expected);
    ASSERT_TRUE(direct);
    // Exactly one error is required here, since expected[0] is compared below.
    ASSERT_EQ(expected.size(), 1u);

    ThreadedLog log;
    levelkit::readLevelAhead(name);
    levelkit::readLevelAhead(name); // a reading under way is not started again
    // Whatever the reading has found so far must be held back until the document is taken.
    EXPECT_TRUE(log.lines.empty());
    const auto doc = levelkit::levelDocument(name);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(log.errors(), 1);
    EXPECT_EQ(log.lines[0].text, expected[0]);
    EXPECT_EQ(log.lines[0].thread, std::this_thread::get_id());

    ASSERT_EQ(doc->objects.size(), direct->objects.size());
    for (size_t i = 0; i < doc->objects.size(); ++i) {
        // Stops the test before an empty sprite is dereferenced.
        ASSERT_TRUE(doc->objects[i].sprite);
        EXPECT_EQ(doc->objects[i].sprite->picture, direct->objects[i].sprite->picture);
        EXPECT_EQ(doc->objects[i].sprite->position, direct->objects[i].sprite->position);
    }
    EXPECT_EQ(doc->boundaries.has_value(), direct->boundaries.has_value());
    EXPECT_EQ(doc->mapHeight, direct->mapHeight);

    // Taken again (a replay, the next race): the same document, nothing logged.
    EXPECT_EQ(levelkit::levelDocument(name), doc);
    // Reading ahead a document already taken must neither replace it nor log its error again.
    levelkit::readLevelAhead(name);
    EXPECT_EQ(levelkit::levelDocument(name), doc);
    EXPECT_EQ(log.errors(), 1);
}

TEST_F(LevelReadAheadTest, ADocumentIsReadOnceWhileTheAssetFolderStays)
{
    const std::string name = uniqueName("once");
    write(m_first, name, level(1));
    const auto doc = levelkit::levelDocument(name);
    ASSERT_NE(doc, nullptr);
    // The file now holds four crates, so a second reading would show as a new pointer and a count
    // of 4 instead of 1.
    write(m_first, name, level(4));
    levelkit::readLevelAhead(name);
    EXPECT_EQ(levelkit::levelDocument(name), doc);
    EXPECT_EQ(doc->objects.size(), 1u);
}

// Each way of meeting a changed asset folder ends with the new folder's document.
TEST_F(LevelReadAheadTest, AChangedAssetFolderReadsAgain)
{
    struct Case {
        const char* what;
        bool aheadBefore; // read ahead in the first folder, taken after the change
        bool aheadAfter;  // read ahead in the second folder
    };
    const Case cases[] = {
        {"taken directly", false, false},
        {"read ahead before the change", true, false},
        {"read ahead after the change", false, true},
        {"read ahead both sides of the change", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // c is a reference into cases, so the subtraction gives its index, 0 to 3, and each case
        // gets its own file.
        const std::string name = uniqueName(("changed" + std::to_string(&c - cases)).c_str());
        write(m_first, name, level(1));
        write(m_second, name, level(2));
        // The previous case ended in the second folder.
        FileUtils::instance().setAssetRoot(m_first);
        const auto first = levelkit::levelDocument(name);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->objects.size(), 1u);
        if (c.aheadBefore) {
            // The folders move on and back, so the first folder's file is read again.
            write(m_first, name, level(3));
            FileUtils::instance().setAssetRoot(m_second);
            FileUtils::instance().setAssetRoot(m_first);
            levelkit::readLevelAhead(name);
        }
        FileUtils::instance().setAssetRoot(m_second);
        if (c.aheadAfter) levelkit::readLevelAhead(name);
        const auto second = levelkit::levelDocument(name);
        ASSERT_NE(second, nullptr);
        // The count names the source: 1 would be the document kept from the first folder, 3 the
        // stale read-ahead from it, and 2 is the second folder's file.
        EXPECT_EQ(second->objects.size(), 2u);
        EXPECT_EQ(levelkit::levelDocument(name), second);
    }
}

TEST_F(LevelReadAheadTest, AMissingDocumentIsNullAndLoggedOnce)
{
    const std::string name = uniqueName("missing");
    ThreadedLog log;
    levelkit::readLevelAhead(name);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(levelkit::levelDocument(name), nullptr);
    // The failure is remembered too: this second request must not log another error.
    EXPECT_EQ(levelkit::levelDocument(name), nullptr);
    ASSERT_EQ(log.errors(), 1);
    EXPECT_NE(log.lines[0].text.find(name), std::string::npos);
    // There once the folder changes.
    write(m_second, name, level(1));
    // Changing the folder must also drop the remembered failure, or the new file would never be
    // found.
    FileUtils::instance().setAssetRoot(m_second);
    const auto doc = levelkit::levelDocument(name);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->objects.size(), 1u);
}

} // namespace
