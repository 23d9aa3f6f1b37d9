// The `garage` program's command line: what runs, and what is refused with a message.
#include "game/app/Garage_Options.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// A scratch folder with a script file and a plain file in it.
class GarageOptionsTest : public ::testing::Test
{
  protected:
    GarageOptionsTest()
    {
        // The process id keeps test processes running side by side out of each other's folder.
        root = fs::temp_directory_path() / ("garage_options_" + std::to_string(::getpid()));
        // Creates the root along with "assets", so it has to come before the two files are
        // written.
        fs::create_directories(root / "assets");
        std::ofstream(root / "play.txt") << "wait 1\n";
        std::ofstream(root / "file") << "x";
    }
    // Tests in one process share the same path, so each fixture clears it before the next one
    // builds it again.
    ~GarageOptionsTest() override { fs::remove_all(root); }

    // Only joins the names; nothing is created or checked, which lets tests name paths that do not
    // exist.
    std::string at(const char* name) const { return (root / name).string(); }

    // Starts from default options and an empty message each time, so a test can parse many lines
    // in a row without values left from the previous one. The outcome is read from the fields
    // afterwards.
    Garage_Parse_Result parse(std::vector<std::string> args)
    {
        options = Garage_Options{};
        error.clear();
        return Parse_Garage_Options(args, options, error);
    }

    fs::path root;
    Garage_Options options;
    std::string error;
};

TEST_F(GarageOptionsTest, ReadmeCommandLines)
{
    // An empty line is valid and opens the window.
    ASSERT_EQ(parse({}), Garage_Parse_Result::Run);
    EXPECT_EQ(options.mode, Garage_Options::Mode::Window);

    ASSERT_EQ(parse({"--tour", at("tour")}), Garage_Parse_Result::Run) << error;
    EXPECT_EQ(options.mode, Garage_Options::Mode::Tour);
    EXPECT_EQ(options.tourDir, at("tour"));

    ASSERT_EQ(parse({"--headless", "--script", at("play.txt"), "--out", at("run"), "--seed", "7"}),
              Garage_Parse_Result::Run)
        << error;
    EXPECT_EQ(options.mode, Garage_Options::Mode::Headless);
    EXPECT_EQ(options.script, at("play.txt"));
    EXPECT_EQ(options.out, at("run"));
    EXPECT_EQ(options.seed, 7u);

    // "-" is accepted as a script though it begins like an option and names no file. Here --script
    // also comes before --headless: the order does not matter.
    ASSERT_EQ(parse({"--script", "-", "--headless", "--out", at("live")}), Garage_Parse_Result::Run) << error;
    EXPECT_EQ(options.script, "-");
    EXPECT_EQ(options.seed, 1u) << "the default seed";

    // "assets" exists in the scratch folder but "data" does not, and the line still runs: a data
    // folder may be missing, while a missing asset folder is refused in the table below.
    ASSERT_EQ(parse({"--assets", at("assets"), "--data", at("data"), "--frames", "30"}),
              Garage_Parse_Result::Run)
        << error;
    EXPECT_EQ(options.assets, at("assets"));
    EXPECT_EQ(options.data, at("data"));
    EXPECT_EQ(options.frames, 30);
    EXPECT_FALSE(options.frameStats);
    ASSERT_EQ(parse({"--tour", at("tour"), "--frame-stats"}), Garage_Parse_Result::Run) << error;
    EXPECT_TRUE(options.frameStats);
    EXPECT_FALSE(options.verbose);
    ASSERT_EQ(parse({"--tour", at("tour"), "--verbose"}), Garage_Parse_Result::Run) << error;
    EXPECT_TRUE(options.verbose);

    // The monkey takes the place of a script: headless mode needs one of the two, and the script
    // stays empty here.
    ASSERT_EQ(parse({"--headless", "--monkey", "5000", "--seed", "3", "--out", at("monkey")}),
              Garage_Parse_Result::Run)
        << error;
    EXPECT_EQ(options.mode, Garage_Options::Mode::Headless);
    EXPECT_EQ(options.monkey, 5000);
    EXPECT_TRUE(options.script.empty());
    EXPECT_EQ(options.out, at("monkey"));

    // The largest 32-bit unsigned value, 2^32 - 1, still fits the seed; one more is refused in the
    // table below.
    ASSERT_EQ(parse({"--seed", "4294967295", "--tour", at("tour")}), Garage_Parse_Result::Run) << error;
    EXPECT_EQ(options.seed, 4294967295u);

    EXPECT_EQ(parse({"--help"}), Garage_Parse_Result::Help);
    // Help wins over incomplete usage: --headless without a script would otherwise be refused.
    EXPECT_EQ(parse({"--headless", "-h"}), Garage_Parse_Result::Help);
    EXPECT_NE(std::string(Garage_Usage()).find("--headless"), std::string::npos);

    // --version stops parsing as --help does, whatever else is on the line.
    EXPECT_EQ(parse({"--version"}), Garage_Parse_Result::Version);
    EXPECT_EQ(parse({"--tour", at("tour"), "--version"}), Garage_Parse_Result::Version);
    // rfind with position 0 can match only at the very start, so this is a prefix test: the usage
    // text opens with "garage ", the version and a colon.
    EXPECT_EQ(std::string(Garage_Usage()).rfind(std::string("garage ") + Garage_Version() + ":", 0), 0u);
    EXPECT_NE(std::string(Garage_Usage()).find("--version"), std::string::npos);
}

// The tour plays a whole game, hand-off picture and snapshots included: it
// must never write them over the player's saved car.
TEST_F(GarageOptionsTest, TheTourWritesIntoADataFolderOfItsOwn)
{
    struct Case {
        std::vector<std::string> args;
        std::string data;
    };
    // The second and third lines differ only in order. An explicit --data must survive a --tour
    // that comes after it, so the tour's default may only fill a folder that was not given.
    const Case cases[] = {
        {{"--tour", at("tour")}, at("tour") + "/data"},
        {{"--tour", at("tour"), "--data", at("mine")}, at("mine")},
        {{"--data", at("mine"), "--tour", at("tour")}, at("mine")},
        {{}, ""}, // the window: the player's own folder
    };
    for (const Case& c : cases) {
        ASSERT_EQ(parse(c.args), Garage_Parse_Result::Run) << error;
        EXPECT_EQ(options.data, c.data);
    }
}

TEST_F(GarageOptionsTest, RelativeFoldersBecomeAbsolute)
{
    // The engine resolves a relative name it writes against the writable
    // folder: a relative --out sent the dumps there instead of next to the shots.
    ASSERT_EQ(parse({"--headless", "--script", "-", "--out", "out/run", "--data", "d"}),
              Garage_Parse_Result::Run)
        << error;
    EXPECT_EQ(options.out, (fs::current_path() / "out/run").string());
    EXPECT_EQ(options.data, (fs::current_path() / "d").string());
    ASSERT_EQ(parse({"--headless", "--script", "-"}), Garage_Parse_Result::Run);
    // Compared as paths rather than strings, so the check rests on path elements and not on the
    // exact spelling.
    EXPECT_EQ(fs::path(options.out), fs::current_path()) << "default: the current folder";
    ASSERT_EQ(parse({"--tour", "./t/../tour"}), Garage_Parse_Result::Run);
    // The dots are folded away in the text of the path: "./t/../tour" becomes "tour" under the
    // current folder, although no folder "t" is made here.
    EXPECT_EQ(options.tourDir, (fs::current_path() / "tour").string());
}

// A refused command line and a fragment its message must contain. Matching a fragment leaves the
// rest of the wording free to change.
struct BadLine {
    std::vector<std::string> args;
    const char* says; // part of the message
};
void PrintTo(const BadLine& c, std::ostream* os)
{
    for (const auto& a : c.args)
        *os << a << ' ';
}

// Uses WithParamInterface because GarageOptionsTest already derives from ::testing::Test;
// TestWithParam would bring in a second Test base.
class GarageBadOptions : public GarageOptionsTest, public ::testing::WithParamInterface<BadLine>
{
};

TEST_P(GarageBadOptions, AreRefusedWithAMessage)
{
    std::vector<std::string> args;
    // Copied by value, since the parameter is const and the "@" form is rewritten. The table is
    // built without a fixture object, so it cannot call at() itself: "@play.txt" becomes the
    // scratch folder's play.txt here. The empty check protects a[0] for lines such as --data "".
    for (std::string a : GetParam().args) {
        // "@name" stands for a path in the scratch folder.
        if (!a.empty() && a[0] == '@') a = at(a.c_str() + 1);
        args.push_back(a);
    }
    EXPECT_EQ(parse(args), Garage_Parse_Result::Bad_Usage);
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << "message: " << error;
}

// Covers unknown options, missing values, options that clash or lack their mode, wrong kinds of
// path, and numbers. An option name is not swallowed as a value: in "--script --out x" the script
// counts as missing. Numbers are strict: "+7", " 7" and "0x10" are refused, and so is 4294967296,
// one past the largest seed. There is no name generator, so cases are numbered from 0 and a line
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Lines, GarageBadOptions,
    ::testing::Values(
        BadLine{{"--bogus"}, "unknown option '--bogus'"}, BadLine{{"play.txt"}, "unknown option"},
        BadLine{{"--headless"}, "needs --script"},
        BadLine{{"--headless", "--script"}, "--script needs a file"},
        BadLine{{"--headless", "--script", "--out", "x"}, "--script needs a file"},
        BadLine{{"--headless", "--script", "@missing.txt"}, "cannot read the script"},
        BadLine{{"--headless", "--script", "@assets"}, "cannot read the script"},
        BadLine{{"--script", "@play.txt"}, "--script goes with --headless"},
        BadLine{{"--out", "x"}, "--out goes with --headless"},
        BadLine{{"--tour", "@t", "--out", "x"}, "--tour writes into its own folder"},
        BadLine{{"--tour", "@t", "--script", "@play.txt"}, "--script goes with --headless"},
        BadLine{{"--seed", "7"}, "--seed goes with"},
        BadLine{{"--headless", "--tour", "@t", "--script", "-"}, "choose one"},
        BadLine{{"--tour", "@t", "--frames", "5"}, "--frames is for the window"},
        BadLine{{"--tour"}, "--tour needs a folder"}, BadLine{{"--tour", ""}, "--tour needs a folder"},
        BadLine{{"--tour", "@file"}, "is not a folder"},
        BadLine{{"--headless", "--script", "-", "--out", "@file"}, "is not a folder"},
        BadLine{{"--headless", "--script", "-", "--out"}, "--out needs a folder"},
        BadLine{{"--assets", "@nowhere"}, "--assets: no folder"},
        BadLine{{"--assets"}, "--assets needs a folder"}, BadLine{{"--data", "@file"}, "--data: "},
        BadLine{{"--data", ""}, "--data needs a folder"},
        BadLine{{"--tour", "@t", "--seed"}, "--seed needs a whole number"},
        BadLine{{"--tour", "@t", "--seed", "abc"}, "--seed needs a whole number"},
        BadLine{{"--tour", "@t", "--seed", "-1"}, "--seed needs a whole number"},
        BadLine{{"--tour", "@t", "--seed", "+7"}, "--seed needs a whole number"},
        BadLine{{"--tour", "@t", "--seed", " 7"}, "--seed needs a whole number"},
        BadLine{{"--tour", "@t", "--seed", "4294967296"}, "--seed needs a whole number"},
        BadLine{{"--tour", "@t", "--seed", "99999999999999999999999"}, "--seed needs a whole number"},
        BadLine{{"--headless", "--monkey"}, "--monkey needs a number"},
        BadLine{{"--headless", "--monkey", "0"}, "--monkey needs a number"},
        BadLine{{"--headless", "--monkey", "0x10"}, "--monkey needs a number"},
        BadLine{{"--headless", "--monkey", "1000000001"}, "--monkey needs a number"},
        BadLine{{"--monkey", "10"}, "--monkey goes with --headless"},
        BadLine{{"--headless", "--monkey", "10", "--script", "-"}, "choose one"},
        BadLine{{"--frames", "x"}, "--frames needs a whole number"},
        BadLine{{"--frames", "2000000000"}, "--frames needs a whole number"}));

} // namespace
