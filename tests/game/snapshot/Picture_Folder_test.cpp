// Where a saved snapshot goes: the user's pictures folder.
#include "game/snapshot/Picture_Folder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Sets (or with nullopt unsets) environment variables for one test.
class Env
{
  public:
    ~Env()
    {
        for (auto& [name, old] : m_saved)
            old ? setenv(name.c_str(), old->c_str(), 1) : unsetenv(name.c_str());
    }
    // Passing nullopt removes the variable, while an empty string leaves it set but empty; the
    // tests rely on the difference.
    void set(const std::string& name, std::optional<std::string> value)
    {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before the change, because the pointer from getenv may not
        // survive setenv.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

  private:
    // One entry for each set() call, repeated names included, with the value found just before
    // that call; nullopt means the variable was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

class PictureFolder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side out of each other's folders.
        root = fs::temp_directory_path() / ("garage-pictures-" + std::to_string(::getpid()));
        fs::create_directories(root / "home" / ".config");
        // HOME points into the temporary tree and both XDG variables are cleared, so the settings
        // of the user running the tests cannot sway the results.
        env.set("HOME", (root / "home").string());
        env.set("XDG_CONFIG_HOME", std::nullopt);
        env.set("XDG_PICTURES_DIR", std::nullopt);
    }
    void TearDown() override { fs::remove_all(root); }
    // Each call replaces the whole file, and the temporary stream closes at the end of the
    // statement, so the text is on disk before it is read.
    void userDirs(const std::string& line) { std::ofstream(root / "home/.config/user-dirs.dirs") << line; }

    fs::path root;
    Env env;
};

TEST_F(PictureFolder, TheEnvironmentWinsThenTheUserDirsFileThenPicturesInHome)
{
    userDirs("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
             "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // The user-dirs file already names a folder, so this shows the variable winning. The trailing
    // slash is dropped from the answer.
    env.set("XDG_PICTURES_DIR", "/data/shots/");
    EXPECT_EQ(Pictures_Directory(), "/data/shots");
    // An empty variable counts as unset, so the file decides and its $HOME is expanded.
    env.set("XDG_PICTURES_DIR", "");
    EXPECT_EQ(Pictures_Directory(), (root / "home/Bilder").string());
    userDirs("XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(Pictures_Directory(), (root / "home/Pictures").string());
}

TEST_F(PictureFolder, TheUserDirsFileIsFoundThroughXdgConfigHome)
{
    // The usual .config folder holds no user-dirs file here, so the answer can only come from this
    // one.
    fs::create_directories(root / "config");
    std::ofstream(root / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/pictures\"\n";
    env.set("XDG_CONFIG_HOME", (root / "config").string());
    EXPECT_EQ(Pictures_Directory(), "/srv/pictures");
}

// A user-dirs file that is a FIFO or a folder reads as none: ~/Pictures, at once.
TEST_F(PictureFolder, AUserDirsFileThatIsNoRegularFileIsPassedOver)
{
    const fs::path file = root / "home/.config/user-dirs.dirs";
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        fs::remove_all(file);
        if (fifo)
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else
            fs::create_directory(file);
        // Opening a FIFO for reading can block until a writer appears, so the question is asked on
        // another thread and a hang becomes a failure.
        auto asking = std::async(std::launch::async, [] { return Pictures_Directory(); });
        if (asking.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "reading the user-dirs file blocked";
            // Opening and closing the write end frees a blocked reader, so that get() below can
            // return. O_NONBLOCK keeps this open from hanging in turn.
            const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        EXPECT_EQ(asking.get(), (root / "home/Pictures").string());
    }
}

TEST_F(PictureFolder, NoHomeMeansNoFolder)
{
    env.set("HOME", std::nullopt);
    EXPECT_EQ(Pictures_Directory(), "");
}

TEST_F(PictureFolder, FileNamesCarryTheLocalDateAndTime)
{
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 4 is May.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 1;
    t.tm_hour = 14;
    t.tm_min = 3;
    t.tm_sec = 22;
    // A negative value lets mktime work out whether daylight saving applies.
    t.tm_isdst = -1;
    EXPECT_EQ(Picture_File_Name(std::mktime(&t)), "Garage 2024-05-01 14-03-22.png");
}

TEST_F(PictureFolder, CopiesKeepEarlierPicturesOfTheSameSecond)
{
    const fs::path source = root / "Image_Save.png";
    std::ofstream(source, std::ios::binary) << "\x89PNG fake";
    // The out folder does not exist yet, so the copy has to create it.
    env.set("XDG_PICTURES_DIR", (root / "out").string());
    const std::string a = Copy_To_Pictures(source.string());
    const std::string b = Copy_To_Pictures(source.string());
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(fs::file_size(a), fs::file_size(source));
    EXPECT_EQ(fs::file_size(b), fs::file_size(source));
    // A failed copy is reported by an empty path.
    EXPECT_TRUE(Copy_To_Pictures((root / "missing.png").string()).empty());
}

} // namespace
