#include "engine/platform/FileUtils.hpp"

#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace
{

TEST(FileUtilsTest, ResolvesAssetsThenTheWritableDirectory)
{
    testsupport::TempDir assets, writable;
    testsupport::FileRootsGuard roots(assets.path() + "/", writable.path());
    testsupport::writeBytes(assets.file("a.png"), "A");
    testsupport::writeBytes(writable.file("My_Car.png"), "C");
    FileUtils& fu = FileUtils::instance();
    EXPECT_EQ(fu.assetRoot(), assets.path()); // trailing slash dropped
    EXPECT_EQ(fu.fullPathForFilename("a.png"), assets.file("a.png"));
    EXPECT_EQ(fu.fullPathForFilename("My_Car.png"), writable.file("My_Car.png"));
    EXPECT_EQ(fu.fullPathForFilename("none.png"), assets.file("none.png"));
    EXPECT_EQ(fu.fullPathForFilename("/abs/x.png"), "/abs/x.png");
    EXPECT_TRUE(fu.isFileExist("a.png"));
    EXPECT_FALSE(fu.isFileExist("none.png"));
    EXPECT_EQ(fu.readString("My_Car.png").value_or(""), "C");
    EXPECT_FALSE(fu.readData("none.png"));
}

TEST(FileUtilsTest, WritesIntoTheWritableDirectoryCreatingIt)
{
    testsupport::TempDir dir;
    testsupport::FileRootsGuard roots(dir.path(), dir.path() + "/deep/er");
    FileUtils& fu = FileUtils::instance();
    ASSERT_TRUE(fu.writeString("note.txt", "hello"));
    EXPECT_EQ(fu.readString(dir.path() + "/deep/er/note.txt").value_or(""), "hello");
    ASSERT_TRUE(fu.writeString("note.txt", "again"));
    EXPECT_EQ(fu.readString(fu.writablePathFor("note.txt")).value_or(""), "again");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path() + "/deep/er"))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1); // no temporary left behind
}

TEST(FileUtilsTest, DefaultsComeFromTheEnvironment)
{
    struct Env {
        const char* name;
        const char* value;
    };
    const Env env[] = {{"GARAGE_ASSETS", "/tmp/garage-assets"},
                       {"GARAGE_WRITABLE_DIR", nullptr},
                       {"XDG_DATA_HOME", "/tmp/xdg"}};
    for (auto& e : env)
        e.value ? ::setenv(e.name, e.value, 1) : ::unsetenv(e.name);
    FileUtils::instance().resetToDefaults();
    EXPECT_EQ(FileUtils::instance().assetRoot(), "/tmp/garage-assets");
    EXPECT_EQ(FileUtils::instance().writablePath(), "/tmp/xdg/garage");
    ::setenv("GARAGE_WRITABLE_DIR", "/tmp/w", 1);
    ::unsetenv("GARAGE_ASSETS");
    FileUtils::instance().resetToDefaults();
    EXPECT_EQ(FileUtils::instance().writablePath(), "/tmp/w");
    EXPECT_EQ(FileUtils::instance().assetRoot(), GARAGE_TEST_ASSETS); // the build's asset folder
    for (auto& e : env)
        ::unsetenv(e.name);
    ::unsetenv("GARAGE_WRITABLE_DIR");
    FileUtils::instance().resetToDefaults();
}

} // namespace
