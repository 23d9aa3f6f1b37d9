#include "engine/platform/FileUtils.hpp"

#include "engine/base/Log.hpp"
#include "engine/support/SdlSupport.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace
{

TEST(FileUtilsTest, ResolvesAssetsThenTheWritableDirectory)
{
    testsupport::TempDir assets, writable;
    // Declared after the two folders and so destroyed before them, as locals go in reverse order.
    testsupport::FileRootsGuard roots(assets.path() + "/", writable.path());
    testsupport::writeBytes(assets.file("a.png"), "A");
    testsupport::writeBytes(writable.file("My_Car.png"), "C");
    FileUtils& fu = FileUtils::instance();
    EXPECT_EQ(fu.assetRoot(), assets.path()); // trailing slash dropped
    EXPECT_EQ(fu.fullPathForFilename("a.png"), assets.file("a.png"));
    EXPECT_EQ(fu.fullPathForFilename("My_Car.png"), writable.file("My_Car.png"));
    // A name found in neither folder resolves to the asset path, not to an empty string, so a
    // returned path does not prove that the file exists.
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
    // Neither "deep" nor "er" exists yet, so the first write has to create both levels.
    testsupport::FileRootsGuard roots(dir.path(), dir.path() + "/deep/er");
    FileUtils& fu = FileUtils::instance();
    ASSERT_TRUE(fu.writeString("note.txt", "hello"));
    EXPECT_EQ(fu.readString(dir.path() + "/deep/er/note.txt").value_or(""), "hello");
    // The second write replaces a file that is already there, the case where a temporary could be
    // left over.
    ASSERT_TRUE(fu.writeString("note.txt", "again"));
    EXPECT_EQ(fu.readString(fu.writablePathFor("note.txt")).value_or(""), "again");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path() + "/deep/er"))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1); // no temporary left behind
}

// A full disk, a read-only folder or a late error from the disk: the write
// says so and why, and the file already there stays as it was.
TEST(FileUtilsTest, AFailedWriteKeepsTheOldFileWholeAndSaysWhy)
{
    // The reason is a piece of text looked for both in the returned error and in the log.
    struct Case {
        const char* what;
        WriteFault fault;
        const char* reason;
    };
    // Each row makes one step fail: creating, writing, syncing, closing or renaming. The part-way
    // row lets 49152 bytes through first and expects the message to say how far the write got.
    const Case cases[] = {
        {"read-only folder", {.createErrno = EROFS}, "Read-only file system"},
        {"no permission", {.createErrno = EACCES}, "Permission denied"},
        {"full disk", {.writeErrno = ENOSPC}, "No space left on device"},
        {"disk fills part-way", {.writeErrno = ENOSPC, .failAfterBytes = 49152}, "49152 of 100000"},
        {"lost on the way to the disk", {.fsyncErrno = EIO}, "Input/output error"},
        {"late error at close", {.closeErrno = EIO}, "Input/output error"},
        {"rename refused", {.renameErrno = EACCES}, "Permission denied"},
    };
    testsupport::TempDir dir;
    testsupport::FileRootsGuard roots(dir.path(), dir.path());
    FileUtils& fu = FileUtils::instance();
    const std::string old = "the old, whole content";
    // Longer than the 49152 bytes of the part-way case, so that fault really strikes in the
    // middle.
    const std::string fresh(100000, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew in each round before any fault is set, so every case starts from a whole
        // old file.
        ASSERT_TRUE(fu.writeString("Image_Save.png", old));
        // Starts after the good write, so only messages of the failing one are counted.
        LogCapture log;
        WriteResult result;
        {
            // The inner block ends the faults before the checks and before the next round's good
            // write.
            testsupport::WriteFaultGuard fault(c.fault);
            result = fu.writeString("Image_Save.png", fresh);
        }
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        EXPECT_EQ(testsupport::readBytes(dir.file("Image_Save.png")), old);
        EXPECT_EQ(testsupport::fileNames(dir.path()), std::vector<std::string>{"Image_Save.png"})
            << "no temporary left behind";
        // The three counts together demand a single error line that holds both the file name and
        // the reason.
        EXPECT_EQ(log.count(LogLevel::Error), 1);
        EXPECT_EQ(log.count(LogLevel::Error, "Image_Save.png"), 1);
        EXPECT_EQ(log.count(LogLevel::Error, c.reason), 1);
    }
}

// A folder that cannot be made is reported with the reason it could not be
// made, not with what a later look at the missing folder says. Root may make
// folders anywhere permissions allow, so the refusal is the kernel's: sysfs
// takes no new folders.
TEST(FileUtilsTest, AFolderThatCannotBeMadeSaysWhy)
{
    if (!std::filesystem::is_directory("/sys/kernel")) GTEST_SKIP() << "no sysfs";
    testsupport::TempDir dir;
    testsupport::FileRootsGuard roots(dir.path(), dir.path());
    FileUtils& fu = FileUtils::instance();
    LogCapture log;
    const WriteResult result = fu.writeString("/sys/garage-test-folder/note.txt", "x");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("Operation not permitted"), std::string::npos) << result.error;
    EXPECT_FALSE(fu.createDirectories("/sys/garage-test-folder/inside"));
    EXPECT_EQ(log.count(LogLevel::Error, "Operation not permitted"), 2);
    EXPECT_EQ(log.count(LogLevel::Error, "No such file"), 0);
}

// write() may take fewer bytes than asked for (signals, pipes, quotas): the
// rest still goes in.
TEST(FileUtilsTest, ShortWritesCarryOnUntilEveryByteIsIn)
{
    testsupport::TempDir dir;
    testsupport::FileRootsGuard roots(dir.path(), dir.path());
    std::string text;
    // Makes 3890 bytes of changing text, so a chunk lost, repeated or out of order would show. At
    // 7 bytes a time this takes 556 writes.
    for (int i = 0; i < 1000; ++i)
        text += std::to_string(i) + ",";
    testsupport::WriteFaultGuard fault({.bytesPerWrite = 7});
    ASSERT_TRUE(FileUtils::instance().writeString("note.txt", text));
    EXPECT_EQ(testsupport::readBytes(dir.file("note.txt")), text);
}

TEST(FileUtilsTest, DefaultsComeFromTheEnvironment)
{
    struct Env {
        const char* name;
        const char* value;
    };
    // A null value means the variable must be unset, whatever the caller's environment had.
    const Env env[] = {{"GARAGE_ASSETS", "/tmp/garage-assets"},
                       {"GARAGE_WRITABLE_DIR", nullptr},
                       {"XDG_DATA_HOME", "/tmp/xdg"}};
    for (auto& e : env)
        e.value ? ::setenv(e.name, e.value, 1) : ::unsetenv(e.name);
    // The environment is looked at again here; setting a variable alone changes nothing in the
    // shared instance.
    FileUtils::instance().resetToDefaults();
    EXPECT_EQ(FileUtils::instance().assetRoot(), "/tmp/garage-assets");
    // The data home gets "/garage" appended, while GARAGE_WRITABLE_DIR below is used as it stands.
    EXPECT_EQ(FileUtils::instance().writablePath(), "/tmp/xdg/garage");
    ::setenv("GARAGE_WRITABLE_DIR", "/tmp/w", 1);
    ::unsetenv("GARAGE_ASSETS");
    FileUtils::instance().resetToDefaults();
    // XDG_DATA_HOME is still set at this point, so this also shows which of the two wins.
    EXPECT_EQ(FileUtils::instance().writablePath(), "/tmp/w");
    EXPECT_EQ(FileUtils::instance().assetRoot(), GARAGE_TEST_ASSETS); // the build's asset folder
    // The variables are removed and the defaults worked out again, so later tests do not inherit
    // the /tmp folders.
    for (auto& e : env)
        ::unsetenv(e.name);
    ::unsetenv("GARAGE_WRITABLE_DIR");
    FileUtils::instance().resetToDefaults();
}

// The installed program finds its assets beside itself, under any prefix;
// GARAGE_ASSETS still wins, and a program with no installed folder beside it
// (the build tree's) keeps the build's folder.
TEST(FileUtilsTest, TheAssetRootComesFromTheEnvironmentThenTheInstallThenTheBuild)
{
    namespace fs = std::filesystem;
    testsupport::TempDir root;
    // Two trees: prefix looks like an installation, while bare has a bin folder but no asset
    // folder.
    const std::string prefix = root.file("opt/garage"), bare = root.file("bare");
    fs::create_directories(prefix + "/bin");
    fs::create_directories(prefix + "/share/garage");
    fs::create_directories(bare + "/bin");
    testsupport::writeBytes(bare + "/share", "a file, not a folder"); // no share/garage under it
    const std::string build = root.file("build/dev/assets");
    struct Case {
        const char* what;
        AssetRootSources sources;
        std::string expected;
    };
    // The sources are, in order, the environment value, the program's path, the asset folder
    // relative to the program's folder, and the build's folder. From prefix/bin, "../share/garage"
    // leads to prefix/share/garage. The games row works although prefix/games is never created, so
    // ".." has to be resolved in the path text before the disk is asked.
    const Case cases[] = {
        {"installed", {"", prefix + "/bin/garage", "../share/garage", build}, prefix + "/share/garage"},
        {"environment first", {"/tmp/mine", prefix + "/bin/garage", "../share/garage", build}, "/tmp/mine"},
        {"programs in games/",
         {"", prefix + "/games/garage", "../share/garage", build},
         prefix + "/share/garage"},
        {"nothing installed beside it", {"", bare + "/bin/garage", "../share/garage", build}, build},
        {"program unknown", {"", "", "../share/garage", build}, build},
        {"build folder made normal", {"", "", "../share/garage", root.file("build/x/../dev/assets")}, build},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseAssetRoot(c.sources), c.expected) << c.what;
}

TEST(FileUtilsTest, TheExecutableIsThisProgramsOwnFile)
{
    const std::filesystem::path self = executablePath();
    EXPECT_TRUE(self.is_absolute()) << self;
    // Tied to the name of the test program: renaming that target means changing this too.
    EXPECT_EQ(self.filename(), "engine_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(self));
}

// A library loaded by a host finds its own file, not the host's.
TEST(FileUtilsTest, AnAddressNamesTheFileItWasLoadedFrom)
{
    // Static, so its address lies in the program's own image and not on the stack.
    static const char inThisProgram = 0;
    EXPECT_EQ(fileHoldingAddress(&inThisProgram), executablePath());
    // Expects SDL to be a shared library; linked statically, the function would lie in this
    // program's own file.
    const std::string sdl = fileHoldingAddress(reinterpret_cast<const void*>(&SDL_Init));
    EXPECT_NE(sdl.find("libSDL2"), std::string::npos) << sdl;
    EXPECT_TRUE(std::filesystem::path(sdl).is_absolute()) << sdl;
    int onTheStack = 0;
    // Stack memory is not loaded from a file, so the answer is empty and not a guess.
    EXPECT_EQ(fileHoldingAddress(&onTheStack), "");
}

} // namespace

// Names read from documents must stay inside the asset folder.
TEST(FileUtilsTest, AssetNamesFromDocumentsStayInsideTheAssetFolder)
{
    // A null second value means the name is accepted; otherwise it is part of the expected
    // complaint. Two dots count only as a whole path part, so "..red.png" passes and "cars/.."
    // does not. The explicit length 11 keeps the text after the zero byte, where the string would
    // otherwise end.
    const std::pair<std::string, const char*> cases[] = {
        {"MAINSCREEN_Bg.png", nullptr},
        {"cars/red..png", nullptr},
        {"cars/..red.png", nullptr},
        {"", "is empty"},
        {std::string(256, 'a'), "longer than 255"},
        {std::string("a\0/../b.png", 11), "control character"},
        {"a\tb.png", "control character"},
        {"cars\\red.png", "backslash"},
        {"/etc/passwd", "absolute path"},
        {"..", "leaves the asset folder"},
        {"../secret.png", "leaves the asset folder"},
        {"cars/../../secret.png", "leaves the asset folder"},
        {"cars/..", "leaves the asset folder"},
    };
    for (const auto& [name, problem] : cases) {
        SCOPED_TRACE(name);
        const std::optional<std::string> why = assetNameProblem(name);
        if (!problem) {
            EXPECT_FALSE(why) << *why;
        } else {
            // Stops before an empty optional is dereferenced on the next line. It also leaves the
            // whole test, so later cases are not tried.
            ASSERT_TRUE(why);
            EXPECT_NE(why->find(problem), std::string::npos) << *why;
        }
    }
}

namespace
{

// Reads `path` on another thread, so a read that blocks fails the test rather
// than hanging it: after a generous wait a writer is opened on the FIFO, which
// lets a reader stuck in open() go on.
std::optional<std::vector<uint8_t>> readWithoutHanging(const std::string& path, size_t maxBytes)
{
    auto reading = std::async(std::launch::async,
                              [path, maxBytes] { return FileUtils::instance().readData(path, maxBytes); });
    if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "reading " << path << " blocked";
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    return reading.get();
}

} // namespace

// A store on a failing card, a link to a device, a FIFO or a folder where a
// file should be: each read comes back empty with its reason logged, at once,
// and never as an exception or a hang.
TEST(FileUtilsTest, ReadsTakeOnlyRegularFilesWithinTheirLimit)
{
    testsupport::TempDir dir;
    testsupport::FileRootsGuard roots(dir.path(), dir.path());
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(dir.file("folder"));
    testsupport::writeBytes(dir.file("ten"), "0123456789");
    struct Case {
        std::string path;
        size_t limit;
        const char* reason;
    };
    const Case cases[] = {
        {dir.file("fifo"), kDefaultReadLimit, "FIFO"},
        {dir.file("folder"), kDefaultReadLimit, "folder"},
        {"/dev/zero", kDefaultReadLimit, "device"},
        {dir.file("ten"), 9, "10 bytes"},
        // A regular file whose read() fails (EIO): /proc tells no size, and
        // reading this one at its start fails.
        {"/proc/self/mem", kDefaultReadLimit, "Input/output error"},
        // Also sized 0 by stat, but longer than the limit once read.
        {"/proc/self/maps", 16, "at most 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        std::optional<std::vector<uint8_t>> read;
        EXPECT_NO_THROW(read = readWithoutHanging(c.path, c.limit));
        EXPECT_FALSE(read);
        EXPECT_EQ(log.count(LogLevel::Error, "cannot read '" + c.path + "'"), 1);
        EXPECT_TRUE(log.contains(c.reason)) << (log.lines().empty() ? "" : log.lines().back().text);
    }

    // What stays allowed: a file of exactly the limit, /proc's unsized files
    // within it, and a missing file, which is no error at all.
    EXPECT_EQ(FileUtils::instance().readString(dir.file("ten"), 10).value_or(""), "0123456789");
    EXPECT_FALSE(FileUtils::instance().readString("/proc/self/maps").value_or("").empty());
    LogCapture log;
    const ReadResult missing = readFile(dir.file("none"));
    EXPECT_TRUE(missing.missing);
    const ReadResult folder = readFile(dir.file("folder"));
    EXPECT_FALSE(folder.bytes);
    EXPECT_FALSE(folder.missing) << "an error, unlike a missing file";
    EXPECT_FALSE(FileUtils::instance().readData("none"));
    EXPECT_TRUE(log.lines().empty());
}

// A write killed half-way leaves ".NAME.tmp-PID-N"; the next start removes
// those of writers that are gone, and nothing else.
TEST(FileUtilsTest, LeftoverTemporariesOfGoneWritersAreRemoved)
{
    testsupport::TempDir dir;
    testsupport::FileRootsGuard roots(dir.path(), dir.path());
    // A process that has ended: its id names no running process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child), self = std::to_string(::getpid());

    const std::vector<std::string> removed = {
        ".settings.json.tmp-" + gone + "-1",
        ".Image_Save.png.tmp-" + gone + "-47",
        ".My_Car.png.tmp-" + gone + "-3",
        ".a.tmp-b.tmp-" + gone + "-2",
    };
    const std::vector<std::string> kept = {
        "settings.json",
        ".settings.json.tmp-" + self + "-9", // a writer of this process may still rename it
        ".settings.json.tmp-1-9",            // a writer that still runs
        "settings.json.tmp-" + gone + "-1",  // not hidden
        ".tmp-" + gone + "-1",               // no target name
        ".settings.json.tmp-" + gone,        // no count
        ".settings.json.tmp-" + gone + "-",
        ".settings.json.tmp-" + gone + "-1.bak",
        ".settings.json.tmp-" + gone + "x-1",
        ".settings.json.tmp-0-1",
        ".settings.json.temp-" + gone + "-1",
        ".hidden",
    };
    for (const std::string& name : removed)
        testsupport::writeBytes(dir.file(name), "half");
    for (const std::string& name : kept)
        testsupport::writeBytes(dir.file(name), "keep");
    std::filesystem::create_directories(dir.file(".folder.tmp-" + gone + "-1"));

    EXPECT_EQ(FileUtils::instance().removeLeftoverTemporaries(), int(removed.size()));
    for (const std::string& name : removed)
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(".folder.tmp-" + gone + "-1")));
    EXPECT_EQ(FileUtils::instance().removeLeftoverTemporaries(), 0);
}
