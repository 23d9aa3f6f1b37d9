/*
 * Runs HeadlessDriver with scripts, single steps and a line-by-line input stream, and checks the
 * files, answers and frame counts that come out. Most tests start a driver with a callback that
 * puts a TouchScreen on a new scene; its marker, dots, sound and host call make input visible in
 * dumps, shots and records. The director, the texture cache and the stop request are shared by the
 * whole process, so tests clear them between runs. Time is counted in frames of 1/60 second, which
 * makes every expected frame number exact.
 */
#include "engine/runtime/HeadlessDriver.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/audio/RecordingAudioEngine.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/HostCalls.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/runtime/FrameStats.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>

using namespace engine;

namespace
{

// A file that cannot be opened gives an empty string, so tests take a non-empty result as proof
// that it was written. Binary mode keeps the bytes exact for comparing dumps.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The newline at the end of the text adds no empty entry, so the count for a records file is its
// number of records.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// A screen that follows the finger with a marker, drops a random dot on every
// touch-down, plays a sound and calls the host on the back key.
class TouchScreen : public Layer
{
  public:
    static RefPtr<TouchScreen> create()
    {
        RefPtr<TouchScreen> l(new TouchScreen());
        l->init();
        return l;
    }
    const char* typeName() const override { return "Touch_Screen"; }
    // The base class goes first, and its failure ends the setup before any child is added.
    bool init() override
    {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setKeypadEnabled(true);
        auto bg = LayerColor::create({0, 0, 255, 255});
        addChild(bg, -1);
        // A plain red square of 20 by 20 pixels. Pixel values are written as 0xRRGGBBAA, so a shot
        // can be checked for this exact colour.
        auto img = Image::create(20, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                img->setPixelRGBA(x, y, 0xff0000ffu);
        // The picture exists only in memory and is cached under this name. touchesBegan looks it
        // up by the same name, and dumps show it as the texture.
        auto marker = Sprite::createWithTexture(TextureCache::instance().addImage(*img, "marker.png"));
        marker->setPosition(50, 50);
        addChild(marker, 2, 7);
        m_marker = marker.get(); // the layer holds it
        return true;
    }
    // Leaves one trace of each kind: a sound record, a new child and a moved marker. Only the
    // position of the first touch is used.
    void touchesBegan(const std::vector<Touch*>& touches) override
    {
        ++began;
        AudioEngine::instance().playEffect("Tap.wav", false);
        auto dot = Sprite::createWithTexture(TextureCache::instance().textureForKey("marker.png"));
        dot->setScale(0.25f);
        // The x from 0 to 999 is the one random value on the screen, so it alone makes dumps
        // depend on the seed. At y 700 the dots stay clear of the pixels that the shots are
        // checked at.
        dot->setPosition(float(Random::nextBelow(1000)), 700);
        addChild(dot, 1);
        m_marker->setPosition(touches.front()->getLocation());
    }
    void touchesMoved(const std::vector<Touch*>& touches) override
    {
        ++moved;
        m_marker->setPosition(touches.front()->getLocation());
    }
    void touchesEnded(const std::vector<Touch*>& touches) override { ++ended; }
    void backKeyPressed() override { recordHostCall("getInstance"); }

    int began = 0, moved = 0, ended = 0;

  private:
    Sprite* m_marker = nullptr;
};

// Keeps the lifecycle calls by name, so their order can be checked as well as their number.
class RecordingApp : public Application
{
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

class HeadlessDriverTest : public ::testing::Test
{
  protected:
    // The sound file has to be in the asset folder before a touch plays it. The cache is emptied
    // so that no marker picture from an earlier test is found under the same name.
    void SetUp() override
    {
        testsupport::writeWav(m_assets.file("Tap.wav"));
        Director::reset();
        TextureCache::instance().removeAllTextures();
    }
    void TearDown() override
    {
        Director::reset();
        TextureCache::instance().removeAllTextures();
    }

    // Runs `script` on a fresh director and screen; returns the output folder.
    std::string play(const std::string& script, const std::string& outName, uint32_t seed = 7)
    {
        // One test plays several scripts in a row, so the reset done in SetUp is not enough here.
        Director::reset();
        TextureCache::instance().removeAllTextures();
        HeadlessOptions opt;
        opt.outDir = m_out.file(outName);
        opt.seed = seed;
        HeadlessDriver driver(opt);
        // These values come back under "globals" in each dump.
        driver.setGlobalsProvider([] {
            JsonValue g = JsonValue::object();
            g.set("Which_Car", 3);
            g.set("music", 1);
            return g;
        });
        // EXPECT is used throughout, because ASSERT works only in functions that return void.
        EXPECT_TRUE(driver.start([&](int w, int h) {
            EXPECT_EQ(w, 1024);
            EXPECT_EQ(h, 768);
            auto scene = Scene::create();
            // The fixture keeps its own reference, so the touch counters can still be read after
            // the driver is gone.
            m_screen = TouchScreen::create();
            scene->addChild(m_screen);
            Director::instance().runWithScene(scene);
        }));
        std::istringstream in(script);
        EXPECT_TRUE(driver.run(in));
        // Copied out now, since the driver ends with this function.
        m_frames = driver.frame();
        return opt.outDir;
    }

    testsupport::TempDir m_assets;
    testsupport::TempDir m_out;
    // Built from m_assets, so it must be declared after it. Members are destroyed in reverse
    // order, so the guard also ends before the folders do.
    testsupport::FileRootsGuard m_roots{m_assets.path(), m_assets.path()};
    RefPtr<TouchScreen> m_screen;
    int64_t m_frames = 0;
};

// Positions are design coordinates with y up. The wait takes 0.5 * 60 = 30 frames, the tap 2, the
// drag 32 (a press, 30 moves, a release) and the back key 1. The seed, dump and shot lines run no
// frame.
const char* kScript = R"(# taps, drags and dumps
seed 7
wait 0.5
tap 100 120
drag 200 200 400 300 0.5   # 30 moves
back
dump after
shot after
)";

TEST_F(HeadlessDriverTest, ScriptGivesTheExpectedDumpScreenshotAndRecords)
{
    const std::string out = play(kScript, "run");
    // In script order: the wait, the tap, the drag and the back key, 65 in all.
    EXPECT_EQ(m_frames, 30 + 2 + 32 + 1);
    // The tap and the drag each begin and end one touch, while only the drag moves.
    EXPECT_EQ(m_screen->began, 2);
    EXPECT_EQ(m_screen->moved, 30);
    EXPECT_EQ(m_screen->ended, 2);

    auto dump = nlohmann::json::parse(readFile(out + "/after.json"));
    EXPECT_EQ(dump["screen"], "Touch_Screen");
    EXPECT_EQ(dump["frame"], 65);
    EXPECT_NEAR(dump["time"].get<double>(), 65 / 60.0, 1e-5);
    EXPECT_EQ(dump["globals"]["Which_Car"], 3);
    const auto& root = dump["root"];
    EXPECT_EQ(root["type"], "Scene");
    ASSERT_EQ(root["children"].size(), 1u);
    const auto& layer = root["children"][0];
    EXPECT_EQ(layer["type"], "Touch_Screen");
    // Drawing order: background (z -1), two dots (z 1), marker (z 2).
    ASSERT_EQ(layer["children"].size(), 4u);
    EXPECT_EQ(layer["children"][0]["type"], "LayerColor");
    EXPECT_EQ(layer["children"][0]["texture"], nullptr);
    const auto& marker = layer["children"][3];
    EXPECT_EQ(marker["type"], "Sprite");
    EXPECT_EQ(marker["tag"], 7);
    EXPECT_EQ(marker["z"], 2);
    EXPECT_EQ(marker["texture"], "marker.png");
    EXPECT_EQ(marker["x"], 400);
    EXPECT_EQ(marker["y"], 300);
    EXPECT_EQ(marker["anchor"], nlohmann::json({0.5, 0.5}));
    EXPECT_EQ(marker["scale"], nlohmann::json({1, 1}));
    EXPECT_EQ(marker["opacity"], 255);
    EXPECT_EQ(marker["color"], nlohmann::json({255, 255, 255}));
    EXPECT_EQ(marker["visible"], true);
    // The box is the lower left corner and the size. With the anchor in the middle of a 20 pixel
    // picture, that is 400 - 10 = 390 and 300 - 10 = 290.
    EXPECT_EQ(marker["box"], nlohmann::json({390, 290, 20, 20}));
    EXPECT_TRUE(marker["children"].empty());

    auto shot = Image::createFromFile(out + "/after.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 1024);
    EXPECT_EQ(shot->height(), 768);
    // Image rows count from the top and design y from the bottom, so design y 300 is row 767 - 300
    // = 467.
    EXPECT_EQ(shot->pixelRGBA(400, 767 - 300), 0xff0000ffu); // the marker
    EXPECT_EQ(shot->pixelRGBA(800, 767 - 100), 0x0000ffffu); // the background

    const auto audio = lines(readFile(out + "/audio.jsonl"));
    ASSERT_EQ(audio.size(), 2u);
    // Records carry the number of the frame in which the call was made, counted from 1: 30 frames
    // of waiting come first, so the tap's press falls in frame 31. The drag's press follows the
    // two tap frames, in frame 33.
    EXPECT_EQ(audio[0], R"({"frame": 31, "call": "playEffect", "file": "Tap.wav", "loop": false})");
    EXPECT_EQ(audio[1], R"({"frame": 33, "call": "playEffect", "file": "Tap.wav", "loop": false})");
    const auto host = lines(readFile(out + "/host.jsonl"));
    ASSERT_EQ(host.size(), 1u);
    EXPECT_EQ(host[0], R"({"frame": 65, "call": "getInstance"})");
    EXPECT_NE(readFile(out + "/log.txt").find("renderer"), std::string::npos);
}

// The draw list: what the renderer submitted for the frame, in output pixels
// (y down), each picture once, in-memory pictures written beside the dump.
TEST_F(HeadlessDriverTest, DumpsCarryTheFramesDrawList)
{
    const std::string out = play(kScript, "drawn");
    auto dump = nlohmann::json::parse(readFile(out + "/after.json"));
    EXPECT_EQ(dump["draw_size"], nlohmann::json({1024, 768}));
    const auto& draw = dump["draw"];
    // The clear, the background, two dots, the marker.
    ASSERT_EQ(draw.size(), 5u);
    EXPECT_EQ(draw[0]["clear"], nlohmann::json({0, 0, 0, 255}));
    EXPECT_EQ(draw[1]["texture"], nullptr);
    EXPECT_EQ(draw[1]["color"], nlohmann::json({0, 0, 255, 255}));
    // Corners come in the order bottom left, bottom right, top left, top right. Since y points
    // down here, the bottom edge is 768.
    EXPECT_EQ(draw[1]["corners"], nlohmann::json({{0, 768}, {1024, 768}, {0, 0}, {1024, 0}}));
    const auto& marker = draw[4];
    EXPECT_EQ(marker["texture"], "marker.png");
    EXPECT_EQ(marker["blend"], "alpha");
    // The marker's middle is at 768 - 300 = 468 in output pixels, so its edges lie 10 above and
    // below, at 458 and 478.
    EXPECT_EQ(marker["corners"], nlohmann::json({{390, 478}, {410, 478}, {390, 458}, {410, 458}}));
    EXPECT_EQ(marker["uv"], nlohmann::json({{0, 1}, {1, 1}, {0, 0}, {1, 0}}));
    EXPECT_EQ(marker["region"], nlohmann::json({0, 0, 20, 20}));
    EXPECT_EQ(marker["color"], nlohmann::json({255, 255, 255, 255}));
    EXPECT_EQ(draw[2]["tex"], marker["tex"]); // the dots share the marker's picture

    // Three draws use the picture, the two dots and the marker, yet it is listed once.
    ASSERT_EQ(dump["draw_textures"].size(), 1u);
    const auto& picture = dump["draw_textures"][0];
    EXPECT_EQ(picture["name"], "marker.png");
    EXPECT_EQ(picture["size"], nlohmann::json({20, 20}));
    EXPECT_EQ(picture["kind"], "image"); // made by the screen, no file behind it
    // The file name is read from the dump and is relative to the output folder.
    auto written = Image::createFromFile(out + "/" + picture["file"].get<std::string>());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width(), 20);
    EXPECT_EQ(written->pixelRGBA(3, 4), 0xff0000ffu);

    // A dump draws nothing the screenshot then shows differently.
    auto shot = Image::createFromFile(out + "/after.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelRGBA(400, 767 - 300), 0xff0000ffu);
}

// The runs write to different folders, so equal dumps also mean that nothing about the folder gets
// into them.
TEST_F(HeadlessDriverTest, SameScriptAndSeedGiveByteIdenticalDumps)
{
    const std::string a = readFile(play(kScript, "a") + "/after.json");
    const std::string b = readFile(play(kScript, "b") + "/after.json");
    // play() passes the same seed option each time, so the difference in the third run comes from
    // the script's own seed line.
    std::string reseeded = kScript;
    reseeded.replace(reseeded.find("seed 7"), 6, "seed 8");
    const std::string c = readFile(play(reseeded, "c") + "/after.json");
    // Two unreadable files would both give an empty string and compare equal, so this is checked
    // first.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c); // the random dots moved with the seed
}

TEST_F(HeadlessDriverTest, StepModeAnswersEveryLine)
{
    HeadlessOptions opt;
    opt.outDir = m_out.file("step");
    HeadlessDriver driver(opt);
    ASSERT_TRUE(driver.start([&](int, int) {
        auto scene = Scene::create();
        scene->addChild(TouchScreen::create().get());
        Director::instance().runWithScene(scene);
    }));
    // Seven lines need seven answers. A comment and an empty line are answered "ok" too, so a
    // caller can count one answer for each line it sends.
    std::istringstream in("wait 0.1\n# only a comment\n\ntap 10 10\ndump s\nfly away\nwait x\n");
    std::ostringstream out;
    driver.runStepMode(in, out);
    EXPECT_EQ(out.str(),
              "ok\nok\nok\nok\nok\nerror: unknown command 'fly'\nerror: wait needs seconds from 0 to 3600\n");
    // The 0.1 second wait is 6 frames and the tap 2. The dump and the two refused lines add none.
    EXPECT_EQ(driver.frame(), 6 + 2);
    // Outputs of a line exist as soon as its "ok" is printed.
    EXPECT_FALSE(readFile(opt.outDir + "/s.json").empty());
}

// A relative output folder holds every output, whatever the writable folder is.
TEST_F(HeadlessDriverTest, ARelativeOutputFolderKeepsDumpsAndShotsTogether)
{
    // The working directory belongs to the whole process, so it is saved here and put back before
    // the files are looked for.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(m_out.file(""));
    HeadlessOptions opt;
    // Two levels that are not created here, so the driver has to make both.
    opt.outDir = "rel/out";
    {
        // The inner scope ends the driver while the relative folder still means the same place.
        HeadlessDriver driver(opt);
        ASSERT_TRUE(
            driver.start([&](int, int) { Director::instance().runWithScene(Scene::create().get()); }));
        EXPECT_TRUE(driver.step("dump d"));
        EXPECT_TRUE(driver.step("shot s"));
    }
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(readFile(m_out.file("rel/out/d.json")).empty());
    EXPECT_FALSE(readFile(m_out.file("rel/out/s.png")).empty());
}

// The application is only created, not passed to the driver, and no screen is needed: start() is
// called without a callback.
TEST_F(HeadlessDriverTest, LifecycleCommandsReachTheApplication)
{
    RecordingApp app;
    HeadlessOptions opt;
    opt.outDir = m_out.file("life");
    HeadlessDriver driver(opt);
    ASSERT_TRUE(driver.start());
    std::string error;
    EXPECT_TRUE(driver.step("background", &error)) << error;
    EXPECT_TRUE(driver.step("foreground", &error)) << error;
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    // A refused step returns false and fills in the error text.
    EXPECT_FALSE(driver.step("tap 1", &error));
    EXPECT_EQ(error, "tap needs x y");
}

// The line is a std::string, because some cases hold a NUL byte that would cut a C string short.
struct BadLine {
    std::string line;
    const char* error; // the start of the reported error
};

// Lines a person or a program may get wrong: each is refused with a clear
// error, runs no frame and writes nothing, and the driver goes on afterwards.
TEST_F(HeadlessDriverTest, BadLinesAreRefusedWithoutRunningOrWriting)
{
    const std::string longName(300, 'a');
    const std::string megabyte = "wait " + std::string(1 << 20, '1');
    // The length limit applies to comments as well, so a long line is not let through for starting
    // with "#".
    const std::string megabyteComment = "# " + std::string(1 << 20, 'x');
    const std::string longShot = "shot " + longName;
    // Shorter than the 4096 character limit, so it gets as far as the command lookup, where the
    // error has to shorten the name it quotes.
    const std::string longCommand(3000, 'z');
    // Numbers must be plain decimals: "wait 1e2" is refused although 100 seconds would be in
    // range, and so are hexadecimal, inf and nan. The largest seed case does not fit in 32 bits.
    // The strings with a NUL byte are given a length, because the constructor would otherwise stop
    // at that byte.
    const BadLine cases[] = {
        {"tap 0x10 5", "tap needs x y"},
        {"wait 0x1p3", "wait needs seconds"},
        {"wait inf", "wait needs seconds"},
        {"wait nan", "wait needs seconds"},
        {"wait 1e2", "wait needs seconds"},
        {"seed 0x10", "seed needs"},
        {"tap 1..5 5", "tap needs x y"},
        {"tap - 5", "tap needs x y"},
        {std::string("wait 1\0 # hidden", 17), "a NUL byte in the line"},
        {std::string("\0", 1), "a NUL byte in the line"},
        {"down 10 1 2", "down needs x y, or a finger"},
        {"up 1.5 1 2", "up needs x y, or a finger"},
        {"cancel 1", "cancel needs x y, or a finger"},
        {"resize 0 768", "resize needs a width"},
        {"resize 9000 768", "resize needs a width"},
        {"resize 1024.5 768", "resize needs a width"},
        {longCommand, "unknown command 'zzz"},
        {"tap abc", "tap needs x y"},
        {"tap 1 2 3", "tap needs x y"},
        {"tap 1e300 5", "tap needs x y"},
        {"move nan 5", "move needs x y"},
        {"down 5 -inf", "down needs x y"},
        {"wait -5", "wait needs seconds"},
        {"wait 1e12", "wait needs seconds"},
        {"wait 1e400", "wait needs seconds"},
        {"wait", "wait needs seconds"},
        {"drag 0 0 10 10 1e12", "drag needs"},
        {"drag 0 0 10 10 -1", "drag needs"},
        {"drag 0 0 1e9 10 1", "drag needs"},
        {"seed -1", "seed needs"},
        {"seed 1.5", "seed needs"},
        {"seed 99999999999", "seed needs"},
        {"back now", "back takes no arguments"},
        {"explode", "unknown command 'explode'"},
        {"ex\x1b[2Jplode", "unknown command 'ex\\x1b[2Jplode'"},
        {"shot", "shot needs a plain file name"},
        {"shot ../../x", "shot needs a plain file name"},
        {"shot /tmp/x", "shot needs a plain file name"},
        {"shot sub/x", "shot needs a plain file name"},
        {"shot ..", "shot needs a plain file name"},
        {"shot .hidden", "shot needs a plain file name"},
        {"dump ../x", "dump needs a plain file name"},
        {"dump a\\b", "dump needs a plain file name"},
        {longShot, "shot needs a plain file name"},
        {megabyte, "line too long"},
        {megabyteComment, "line too long"},
    };
    HeadlessOptions opt;
    // Two levels deep, so that "../../x" and "../x" would land inside the test's own folder, where
    // the checks after the loop look for them.
    opt.outDir = m_out.file("bad/out");
    HeadlessDriver driver(opt);
    ASSERT_TRUE(driver.start([&](int, int) {
        auto scene = Scene::create();
        scene->addChild(TouchScreen::create().get());
        Director::instance().runWithScene(scene);
    }));
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        // A new capture for each case, so exactly one error line is expected every time.
        LogCapture log;
        std::string error;
        EXPECT_FALSE(driver.step(c.line, &error));
        // rfind with position 0 matches only at the start, so this is a test for a prefix.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_LT(error.size(), 120u) << "the error quotes a bad line shortened";
        EXPECT_EQ(log.count(LogLevel::Error, "script:"), 1);
        for (const auto& line : log.lines()) {
            EXPECT_LT(line.text.size(), 400u); // never the whole line
            // Control characters must be escaped before they reach the log: the case with an
            // escape byte expects the four characters \x1b in its message.
            EXPECT_EQ(line.text.find('\0'), std::string::npos);
            EXPECT_EQ(line.text.find('\x1b'), std::string::npos);
        }
        // The driver is the same for all cases, so this also covers the lines before.
        EXPECT_EQ(driver.frame(), 0);
    }
    namespace fs = std::filesystem;
    EXPECT_FALSE(fs::exists(m_out.file("x.png")));
    EXPECT_FALSE(fs::exists(m_out.file("bad/x.json")));
    EXPECT_FALSE(fs::exists(opt.outDir + "/sub"));
    // Names the tour uses still work, and the driver is still in a good state.
    std::string error;
    // Digits, an underscore, a dash and a dot inside the name are allowed, and ".png" is added
    // after the ".v2" instead of replacing it.
    EXPECT_TRUE(driver.step("shot 01_start-screen.v2", &error)) << error;
    EXPECT_TRUE(fs::exists(opt.outDir + "/01_start-screen.v2.png"));
    // The longest wait that is accepted: 3600 * 60 = 216000 frames. The count started at 0, so
    // none of the refused lines left a frame behind.
    EXPECT_TRUE(driver.step("wait 3600", &error)) << error;
    EXPECT_EQ(driver.frame(), 216000);
}

// A line without an end is read no further than the limit, whatever its
// length: the reader keeps the limit plus one character and moves on to the
// next line, where step mode answers again.
TEST_F(HeadlessDriverTest, AnEndlessLineIsReadNoFurtherThanTheLimit)
{
    // About 16.8 million digits, far over the limit of 4096 characters.
    const std::string huge(16 << 20, '7');
    {
        std::istringstream in("wait " + huge + "\nwait 0.1\n" + huge);
        std::string line;
        bool tooLong = false;
        ASSERT_TRUE(HeadlessDriver::readLine(in, line, tooLong));
        EXPECT_TRUE(tooLong);
        // The limit plus one: the extra character is what tells a line that is too long from one
        // that just fits.
        EXPECT_EQ(line.size(), 4097u);
        ASSERT_TRUE(HeadlessDriver::readLine(in, line, tooLong));
        EXPECT_FALSE(tooLong);
        EXPECT_EQ(line, "wait 0.1");
        ASSERT_TRUE(HeadlessDriver::readLine(in, line, tooLong)) << "a last line without a newline";
        EXPECT_TRUE(tooLong);
        // The string's storage must not grow with the input, so what it has reserved is checked
        // too, not just its length.
        EXPECT_LE(line.capacity(), 8192u);
        // The long last line has used up the input, so the next call reports the end.
        EXPECT_FALSE(HeadlessDriver::readLine(in, line, tooLong));
    }
    HeadlessOptions opt;
    opt.outDir = m_out.file("endless");
    HeadlessDriver driver(opt);
    ASSERT_TRUE(driver.start());
    std::istringstream in("wait " + huge + "\nwait 0.1\n");
    std::ostringstream out;
    driver.runStepMode(in, out);
    EXPECT_EQ(out.str(), "error: line too long (more than 4096 characters)\nok\n");
    std::istringstream script("wait 0.1\n" + huge + "\nwait 0.1\n");
    EXPECT_FALSE(driver.run(script)) << "a script stops at the long line";
    // Step mode and the script share the driver, so the count runs on: 6 frames from each one's
    // "wait 0.1". The script's last line comes after the long one and is not run.
    EXPECT_EQ(driver.frame(), 12);
}

// Hands out a script one line per read and raises a signal as line `at` is read.
class SignallingScript : public std::streambuf
{
  public:
    // An index past the last line means that no signal is raised from here.
    SignallingScript(std::vector<std::string> lines, size_t at, int signal)
        : m_lines(std::move(lines)), m_at(at), m_signal(signal)
    {
    }

  protected:
    // Called when the reader has used up the current line. The raise comes before the new line is
    // handed out, so the signal has already been handled by the time the driver sees the text.
    int_type underflow() override
    {
        if (m_next >= m_lines.size()) return traits_type::eof();
        if (m_next == m_at) std::raise(m_signal);
        // The stream reads straight from this string, so it is a member and stays unchanged until
        // the next call. The added newline also means there is always a first character to return.
        m_current = m_lines[m_next++] + "\n";
        setg(m_current.data(), m_current.data(), m_current.data() + m_current.size());
        return traits_type::to_int_type(m_current[0]);
    }

  private:
    std::vector<std::string> m_lines;
    size_t m_at;
    int m_signal;
    size_t m_next = 0;
    std::string m_current;
};

// SIGTERM and SIGINT stop a script between lines, and a long wait within a
// frame or so; the run says it was stopped and the process lives on to clean up.
TEST_F(HeadlessDriverTest, SigtermAndSigintStopARunCleanly)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // The stop is tried between two lines and in the middle of a long wait.
        for (const bool inWait : {false, true}) {
            Director::reset();
            HeadlessOptions opt;
            opt.outDir = m_out.file("stop");
            // Each pass has a new driver that must run its first line again, so the stop of the
            // pass before must not carry over.
            HeadlessDriver driver(opt);
            RefPtr<TouchScreen> screen;
            ASSERT_TRUE(driver.start([&](int, int) {
                auto scene = Scene::create();
                screen = TouchScreen::create();
                scene->addChild(screen.get());
                Director::instance().runWithScene(scene);
            }));
            // The timer raises the signal from inside a frame, half a second in, while the 3600
            // second wait is running.
            if (inWait)
                screen->scheduleOnce(
                    "stop", [signal](float) { std::raise(signal); }, 0.5f);
            // Index 1 raises the signal together with the second line. Index 99 is past the three
            // lines, so in the waiting case only the timer does it.
            SignallingScript lines({"wait 0.1", inWait ? "wait 3600" : "wait 0.2", "wait 0.3"},
                                   inWait ? 99 : 1, signal);
            std::istream script(&lines);
            EXPECT_FALSE(driver.run(script));
            EXPECT_EQ(HeadlessDriver::stopSignal(), signal);
            if (inWait) {
                // Half a second is 30 frames, and the upper bound leaves the wait two more to
                // notice the stop.
                EXPECT_GE(driver.frame(), 30);
                EXPECT_LE(driver.frame(), 32);
            } else {
                // Only the first wait ran: 0.1 * 60 = 6 frames.
                EXPECT_EQ(driver.frame(), 6) << "the line read with the signal does not run";
            }
            std::ostringstream out;
            std::istringstream more("wait 0.1\n");
            // The stop outlasts the run, so step mode gives no answer at all, not even an error.
            driver.runStepMode(more, out);
            EXPECT_EQ(out.str(), "") << "nothing more runs";
        }
    }
    // The request is not tied to one driver, so it is cleared here before other tests use theirs.
    HeadlessDriver::clearStopRequest();
}

// Several fingers at once, a cancelled one and a resized window reach the
// dispatcher as the platform would send them.
TEST_F(HeadlessDriverTest, FingersCancelAndResizeLines)
{
    HeadlessOptions opt;
    opt.outDir = m_out.file("fingers");
    HeadlessDriver driver(opt);
    ASSERT_TRUE(driver.start([&](int, int) {
        auto scene = Scene::create();
        scene->addChild(TouchScreen::create().get());
        Director::instance().runWithScene(scene);
    }));
    TouchDispatcher& touches = Director::instance().getTouchDispatcher();
    std::string error;
    // Without a number the line means the default finger; a number in front of the position names
    // another. Three fingers go down here and one of them moves, so three stay active.
    for (const char* line : {"down 100 100", "down 3 200 200", "move 3 210 220", "down 9 300 300"})
        ASSERT_TRUE(driver.step(line, &error)) << line << ": " << error;
    EXPECT_EQ(touches.activeTouchCount(), 3);
    ASSERT_TRUE(driver.step("cancel 3 210 220", &error)) << error;
    ASSERT_TRUE(driver.step("up 100 100", &error)) << error;
    // The cancelled finger 3 and the lifted default finger are gone, which leaves finger 9.
    EXPECT_EQ(touches.activeTouchCount(), 1);
    ASSERT_TRUE(driver.step("up 9 300 300", &error)) << error;
    EXPECT_EQ(touches.activeTouchCount(), 0);
    for (const char* line : {"resize 1 1", "resize 3840 2160"}) {
        ASSERT_TRUE(driver.step(line, &error)) << error;
        // Takes a design point to window coordinates and back. It has to survive both a single
        // pixel window and one of another shape, 16:9 instead of 4:3.
        const Vec2 design = Director::instance().convertToGL(Director::instance().convertToUI({512, 384}));
        EXPECT_NEAR(design.x, 512, 0.01);
        EXPECT_NEAR(design.y, 384, 0.01);
    }
    EXPECT_EQ(Director::instance().getFrameSize().width, 3840);
    // One frame for each line: four touch lines, the cancel, two releases and two resizes.
    EXPECT_EQ(driver.frame(), 9);
}

// Names that are not UTF-8 (a picture or sound named in another encoding)
// appear with replacement characters instead of ending the run.
TEST_F(HeadlessDriverTest, NamesThatAreNotUtf8AreWrittenNotThrown)
{
    HeadlessOptions opt;
    opt.outDir = m_out.file("utf");
    HeadlessDriver driver(opt);
    ASSERT_TRUE(driver.start([&](int, int) {
        auto scene = Scene::create();
        auto layer = TouchScreen::create();
        // The byte e9 on its own is not valid UTF-8. In the dump it has to turn into ef bf bd, the
        // encoding of the replacement character U+FFFD.
        layer->addChild(Sprite::createWithTexture(Texture::createEmpty(4, 4, "caf\xe9.png").get()).get());
        scene->addChild(layer);
        Director::instance().runWithScene(scene);
    }));
    std::string error;
    EXPECT_TRUE(driver.step("tap 10 10", &error)) << error; // plays a sound
    AudioEngine::instance().playEffect("b\xe9l.wav", false);
    EXPECT_TRUE(driver.step("dump names", &error)) << error;
    EXPECT_NE(readFile(opt.outDir + "/names.json").find("caf\xef\xbf\xbd.png"), std::string::npos);
    // The second sound was played outside any script line, so one more line is run before its
    // record is looked for. Zero is the shortest wait allowed.
    EXPECT_TRUE(driver.step("wait 0", &error)) << error;
    EXPECT_NE(readFile(opt.outDir + "/audio.jsonl").find("b\xef\xbf\xbdl.wav"), std::string::npos);
}

// With every frame drawn for its figures (`--frame-stats`), each frame is
// handed to the driver as a window's would be: what the driver holds stays one
// frame's work however long the run, and shots show the screen as before.
TEST_F(HeadlessDriverTest, FramesDrawnForFrameStatsLeaveTheDriverOneFrameAtMost)
{
    HeadlessOptions opt;
    opt.outDir = m_out.file("every_frame");
    // Shots may then be finished later than the line that asked for them, which is why
    // finishShots() is called before the picture is read.
    opt.backgroundShots = true; // as the game program runs
    HeadlessDriver driver(opt);
    ASSERT_TRUE(driver.start([&](int, int) {
        auto scene = Scene::create();
        scene->addChild(TouchScreen::create().get());
        Director::instance().runWithScene(scene);
    }));
    FrameStats stats;
    Director::instance().setDrawEnabled(true);
    std::string error;
    for (const char* line : {"wait 10", "tap 400 300", "shot every", "wait 10", "drag 10 10 400 300 2"}) {
        ASSERT_TRUE(driver.step(line, &error)) << line << ": " << error;
        const auto& frames = stats.frames().at("Touch_Screen");
        // The busiest frame so far is the measure. The first wait alone is 600 frames, so work
        // that piled up would go far beyond it.
        int oneFrame = 0;
        for (const FrameStats::Frame& f : frames)
            oneFrame = std::max(oneFrame, f.drawCalls);
        ASSERT_GT(oneFrame, 0) << "every frame is drawn";
        EXPECT_LE(driver.renderer()->unsubmittedDrawCalls(), oneFrame) << "after " << line;
    }
    // One entry per frame run, so no frame was left out or counted twice.
    EXPECT_EQ(stats.frames().at("Touch_Screen").size(), size_t(driver.frame()));
    ASSERT_TRUE(driver.finishShots(&error)) << error;
    auto shot = Image::createFromFile(opt.outDir + "/every.png");
    ASSERT_TRUE(shot);
    // The tap moved the marker to (400, 300) just before the shot, so it must show there.
    EXPECT_EQ(shot->pixelRGBA(400, 767 - 300), 0xff0000ffu); // the marker
    EXPECT_EQ(shot->pixelRGBA(800, 767 - 100), 0x0000ffffu); // the background
    Director::instance().setDrawEnabled(false);
}

// Without a callback no scene is run, and without a provider there are no globals. The dump must
// still be valid JSON with the same keys: an empty screen name, a null root and an empty object.
TEST_F(HeadlessDriverTest, DumpWithoutASceneHasANullRoot)
{
    HeadlessOptions opt;
    opt.outDir = m_out.file("empty");
    HeadlessDriver driver(opt);
    ASSERT_TRUE(driver.start());
    auto dump = nlohmann::json::parse(driver.dumpScene().document());
    EXPECT_EQ(dump["screen"], "");
    EXPECT_TRUE(dump["root"].is_null());
    EXPECT_EQ(dump["globals"], nlohmann::json::object());
}

} // namespace
