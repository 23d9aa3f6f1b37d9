// The installed game (the build tree installed under GARAGE_INSTALL_ROOT with
// prefix /usr, as the package lays it out): run from another folder with no
// options, it finds its assets beside itself; the tree holds what a desktop
// needs and nothing of the build's own helpers.
#include "game/app/Tour.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

const fs::path kRoot = GARAGE_INSTALL_ROOT;
const fs::path kUsr = kRoot / "usr";

// Owns one temporary folder for a test's lifetime: made by the constructor, deleted with its
// contents by the destructor, so the log, the tour and the game's own data are gone after the
// test.
class ScratchDir
{
  public:
    ScratchDir()
    {
        // mkdtemp overwrites the six X in place with the name it chose, so it needs a writable
        // string and m_path is set from that string afterwards.
        std::string pattern = (fs::temp_directory_path() / "garage-installed-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        m_path = pattern;
    }
    ~ScratchDir()
    {
        // The error_code overload reports through ec instead of throwing, because an exception
        // leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

  private:
    fs::path m_path;
};

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which callers
// take as the sign that it is missing or empty.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isPng(const fs::path& path)
{
    // A file shorter than 8 bytes gives a shorter head, and a missing one an empty head, so both
    // fail the comparison without a check of their own.
    const std::string head = readText(path).substr(0, 8);
    return head == std::string("\x89PNG\r\n\x1a\n", 8);
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const fs::path& path)
{
    // A PNG starts with an 8-byte signature, then the header chunk's length and type (4 bytes
    // each), so the width lies at byte 16 and the height at 20. Fewer than 24 bytes cannot hold
    // both and give 0 x 0.
    const std::string d = readText(path);
    if (d.size() < 24) return {0, 0};
    auto be32 = [&](size_t at) {
        // Bytes are cast to unsigned first, since a signed char would spread its sign over the
        // higher bits: the last byte of a width of 128 is 0x80 and would read as -128.
        return int((uint8_t(d[at]) << 24) | (uint8_t(d[at + 1]) << 16) | (uint8_t(d[at + 2]) << 8) |
                   uint8_t(d[at + 3]));
    };
    return {be32(16), be32(20)};
}

// Keeps spaces in a path together when the shell splits the command. The path itself must hold no
// single quote.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The files of the tree, relative to it, sorted.
std::set<std::string> filesUnder(const fs::path& dir)
{
    // Folders are not listed, so an empty folder in the tree goes unnoticed by the comparisons
    // made with this set.
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (!e.is_directory()) files.insert(fs::relative(e.path(), dir).string());
    return files;
}

TEST(InstalledGame, TourFromAnotherFolderWritesEveryStepWithTheInstalledAssets)
{
    ASSERT_TRUE(fs::is_regular_file(kUsr / "bin/garage")) << "not installed under " << kRoot;
    ScratchDir scratch;
    // The log lies beside the tour folder, not in it, and the working folder is a third one that
    // stays empty of assets, so a lookup relative to the current folder finds nothing.
    const fs::path elsewhere = scratch.path() / "elsewhere", tour = scratch.path() / "tour",
                   log = scratch.path() / "garage.log";
    fs::create_directories(elsewhere);
    // No options: the writable folder goes to XDG_DATA_HOME (kept out of the
    // user's), and no GARAGE_ASSETS points anywhere.
    const std::string command =
        "cd " + quoted(elsewhere) + " && env -u GARAGE_ASSETS -u GARAGE_WRITABLE_DIR" +
        " XDG_DATA_HOME=" + quoted(scratch.path() / "data") + " " + quoted(kUsr / "bin/garage") + " --tour " +
        quoted(tour) + " --verbose >" + quoted(log) + " 2>&1";
    // system() returns a wait status, not an exit code, so the program must first be known to have
    // exited normally. A failed cd also ends here, as && then skips the game.
    const int status = std::system(command.c_str());
    const std::string output = readText(log);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    // The line's end is part of the search, so a longer path that merely begins with share/garage
    // does not match.
    EXPECT_NE(output.find("assets: " + (kUsr / "share/garage").string() + "\n"), std::string::npos)
        << "the installed program did not read its own assets:\n"
        << output;
    for (const char* fallback : {"using a placeholder", "damaged picture"})
        EXPECT_EQ(output.find(fallback), std::string::npos) << fallback << ":\n" << output;

    const std::vector<Tour_Step> steps = Tour_Steps();
    ASSERT_FALSE(steps.empty());
    std::set<std::string> expected;
    for (size_t i = 0; i < steps.size(); ++i) {
        char name[160];
        // Numbers start at 1 and take two digits: the first step, if named Menu, is expected as
        // 01_Menu.png.
        std::snprintf(name, sizeof name, "%02zu_%s.png", i + 1, steps[i].name.c_str());
        expected.insert(name);
        EXPECT_TRUE(isPng(tour / name)) << name << " was not written";
    }
    // The loop above finds missing pictures; this second pass gathers what is really there, so
    // that a surplus picture fails too.
    std::set<std::string> shots;
    for (const auto& e : fs::directory_iterator(tour)) {
        if (e.path().extension() != ".png") continue;
        const std::string file = e.path().filename().string();
        // A dump's in-memory pictures lie beside it as NAME.texN.png.
        const size_t tex = file.find(".tex");
        // With 03_Race.tex0.png the part before .tex is 03_Race, and the file is passed over if
        // 03_Race.json exists. Without that dump it counts as a shot and fails the comparison.
        if (tex != std::string::npos && fs::exists(tour / (file.substr(0, tex) + ".json"))) continue;
        shots.insert(file);
    }
    EXPECT_EQ(shots, expected);
}

TEST(InstalledGame, TheTreeHoldsTheGameItsDesktopFilesAndTheBridgeOnly)
{
    ASSERT_TRUE(fs::is_directory(kUsr)) << "not installed under " << kRoot;
    const std::string libdir = GARAGE_INSTALLED_LIBDIR;
    std::set<std::string> expected = {
        "bin/garage",
        libdir + "/jni/libgarage_jni.so",
        "share/java/garage-bridge.jar",
        "share/applications/garage.desktop",
        std::string("share/metainfo/") + GARAGE_APP_ID + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/garage.svg",
        "share/doc/garage/copyright",
    };
    for (int size : {48, 64, 128, 256, 512}) {
        const std::string icon =
            "share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/garage.png";
        expected.insert(icon);
        EXPECT_EQ(pngSize(kUsr / icon), std::make_pair(size, size)) << icon;
    }
    // The game's files: one per manifest entry that is not the icon, each as
    // the build drew it; no review pictures, index or headers of the studio.
    std::ifstream manifest(GARAGE_ASSET_MANIFEST);
    size_t gameFiles = 0;
    for (std::string line; std::getline(manifest, line);) {
        // On a blank line find_first_not_of returns npos and erase clears the whole line, so it is
        // not counted below.
        line.erase(0, line.find_first_not_of(" \t\r"));
        if (!line.empty() && line[0] != '#' && line.rfind("garage_icon", 0) != 0) ++gameFiles;
    }
    size_t installedAssets = 0;
    for (const auto& e : fs::directory_iterator(kUsr / "share/garage")) {
        const std::string name = e.path().filename().string();
        // Whatever lies in the folder is added to the expected names, so the final set comparison
        // cannot catch a wrong asset. The count against the manifest, the sizes against the
        // build's folder and the needed names below do that.
        expected.insert("share/garage/" + name);
        ++installedAssets;
        EXPECT_TRUE(e.is_regular_file()) << name;
        EXPECT_EQ(fs::file_size(e.path()), fs::file_size(fs::path(GARAGE_BUILD_ASSETS_DIR) / name)) << name;
    }
    EXPECT_EQ(installedAssets, gameFiles);
    for (const char* needed :
         {"MAINSCREEN_Bg.png", "Background_Music.wav", "Brashwheel_Level.plhs", "New_Shower_Final.plist"})
        EXPECT_TRUE(fs::is_regular_file(kUsr / "share/garage" / needed)) << needed;

    EXPECT_EQ(filesUnder(kUsr), expected);
    // The tree under /usr already equals the expected set, so a larger count from the root means
    // files elsewhere.
    EXPECT_EQ(filesUnder(kRoot).size(), expected.size()) << "something was installed outside /usr";
}

// Debian's machine-readable copyright file, naming the licence the desktop
// metadata names, with the licence's words under it.
TEST(InstalledGame, TheCopyrightFileNamesTheGamesLicence)
{
    const std::string copyright = readText(kUsr / "share/doc/garage/copyright");
    ASSERT_FALSE(copyright.empty()) << "no share/doc/garage/copyright";
    EXPECT_EQ(
        copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
        0u)
        << copyright;
    const std::string metainfo =
        readText(kUsr / "share/metainfo" / (std::string(GARAGE_APP_ID) + ".metainfo.xml"));
    const size_t open = metainfo.find("<project_license>"), close = metainfo.find("</project_license>");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    // 17 is the length of the opening tag <project_license>; it is skipped at the start and taken
    // off the length again.
    const std::string licence = metainfo.substr(open + 17, close - open - 17);
    ASSERT_FALSE(licence.empty());
    for (const std::string& needed :
         std::vector<std::string>{"\nFiles: *\n", "\nCopyright: ", "\nLicense: " + licence + "\n "})
        EXPECT_NE(copyright.find(needed), std::string::npos) << needed << " in:\n" << copyright;
    EXPECT_EQ(copyright.find("@GARAGE_"), std::string::npos) << "a variable left unfilled:\n" << copyright;
}

} // namespace
