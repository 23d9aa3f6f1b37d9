/*
 * Runs the monkey, a seeded source of random input, against a small touch-driven screen and checks
 * its report, its event stream and the script it leaves behind. The fixture starts a
 * HeadlessDriver on a new scene; a Monkey then drives that driver through run(), or hands out
 * events one at a time through nextEvent(). Director and TextureCache are shared by the whole
 * process, so they are cleared before another driver starts. The screen's state depends on both
 * touches and elapsed time, which makes its dump a useful test of exact replay.
 */
#include "engine/runtime/Monkey.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/base/Log.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace engine;

namespace
{

// A screen that drops a dot on every touch-down and follows the finger.
class DotScreen : public Layer
{
  public:
    static RefPtr<DotScreen> create()
    {
        RefPtr<DotScreen> l(new DotScreen());
        l->init();
        return l;
    }
    // The monkey's report counts events under this name, so the replay test expects "Dot_Screen"
    // with 400.
    const char* typeName() const override { return "Dot_Screen"; }
    bool init() override
    {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        auto img = Image::create(40, 40);
        // Stored under a key so that touchesBegan can fetch the same texture again; clearing the
        // cache means a new screen has to add it anew.
        auto marker = Sprite::createWithTexture(TextureCache::instance().addImage(*img, "dot.png"));
        marker->setPosition(512, 384);
        addChild(marker, 1);
        m_marker = marker.get(); // the layer holds it
        return true;
    }
    void touchesBegan(const std::vector<Touch*>& touches) override
    {
        // Each call adds a child that this screen does not remove, so the scene keeps growing. The
        // case with a bound of 12 nodes relies on that.
        auto dot = Sprite::createWithTexture(TextureCache::instance().textureForKey("dot.png"));
        dot->setPosition(touches.front()->getLocation());
        addChild(dot, 0);
        // The move takes half a second, so where the marker ends up depends on the waits between
        // events as well as on the touches. A replay with different timing would show in the dump.
        m_marker->runAction(MoveTo::create(0.5f, touches.front()->getLocation()).get());
    }
    void touchesMoved(const std::vector<Touch*>& touches) override
    {
        m_marker->setPosition(touches.front()->getLocation());
    }

  private:
    Sprite* m_marker = nullptr;
};

class MonkeyTest : public ::testing::Test
{
  protected:
    void SetUp() override { fresh(); }
    void TearDown() override
    {
        Director::reset();
        TextureCache::instance().removeAllTextures();
    }
    // Also called in the middle of a test, so that a second driver does not inherit the scene or
    // textures of the first.
    void fresh()
    {
        Director::reset();
        TextureCache::instance().removeAllTextures();
    }
    std::unique_ptr<HeadlessDriver> start(const std::string& out)
    {
        HeadlessOptions opt;
        opt.outDir = m_out.file(out);
        opt.seed = 5;
        opt.recordAudio = false;
        auto driver = std::make_unique<HeadlessDriver>(opt);
        // EXPECT is used because the ASSERT macros work only in functions that return void.
        EXPECT_TRUE(driver->start([](int, int) {
            auto scene = Scene::create();
            scene->addChild(DotScreen::create().get());
            Director::instance().runWithScene(scene);
        }));
        return driver;
    }
    static std::string dumpText(const HeadlessDriver& driver) { return driver.dumpScene().document(); }

    // One directory per test, with a subdirectory for each name passed to start().
    testsupport::TempDir m_out;
};

// The script the monkey writes is an ordinary script that plays the same game again.
TEST_F(MonkeyTest, ItsEventsReplayExactlyAsAScript)
{
    auto driver = start("monkey");
    // The same seed as the driver's in start().
    Monkey monkey(*driver, {.events = 400, .seed = 5});
    const MonkeyReport report = monkey.run();
    ASSERT_TRUE(report.ok) << report.failure;
    EXPECT_EQ(report.events, 400);
    ASSERT_EQ(report.screens.size(), 1u);
    EXPECT_EQ(report.screens[0], (std::pair<std::string, int64_t>{"Dot_Screen", 400}));
    // Taken before the driver is destroyed, as the dump needs the live scene.
    const std::string played = dumpText(*driver);
    const std::string figures = Monkey::figures(report);
    for (const char* part : {"seed 5, 400 events", "screens Dot_Screen 400", "longest frame", "peak memory"})
        EXPECT_NE(figures.find(part), std::string::npos) << figures;
    driver.reset();

    fresh();
    auto replay = start("replay");
    std::ifstream script(report.scriptPath);
    ASSERT_TRUE(replay->run(script));
    EXPECT_EQ(dumpText(*replay), played);
}

// Between them, a few thousand events hold every kind of input, never more
// than five fingers at once, and window sizes from 1 x 1 to 4K.
TEST_F(MonkeyTest, TheStreamHoldsEveryKindOfInput)
{
    auto driver = start("stream");
    Monkey monkey(*driver, {.seed = 9});
    std::map<std::string, int> kinds;
    std::set<int> down;
    size_t mostDown = 0;
    bool tiny = false, huge = false;
    for (int i = 0; i < 5000; ++i) {
        std::istringstream line(monkey.nextEvent());
        std::string cmd;
        line >> cmd;
        ++kinds[cmd];
        int id = 0, w = 0, h = 0;
        // The first number after the command is taken as the finger, so the stream has to write it
        // out even for finger 0. "down 3 200 200" adds 3 to the set, and an up or cancel with 3
        // removes it.
        if (cmd == "down" && line >> id) down.insert(id);
        if ((cmd == "up" || cmd == "cancel") && line >> id) down.erase(id);
        if (cmd == "resize" && line >> w >> h) {
            tiny = tiny || (w == 1 && h == 1);
            huge = huge || (w == 3840 && h == 2160);
        }
        mostDown = std::max(mostDown, down.size());
    }
    for (const char* kind : {"tap", "drag", "down", "move", "up", "cancel", "wait", "back", "background",
                             "foreground", "resize"})
        EXPECT_GT(kinds[kind], 0) << kind;
    // Equality checks two things: five fingers are reached, and a sixth is not added.
    EXPECT_EQ(mostDown, 5u);
    EXPECT_TRUE(tiny);
    EXPECT_TRUE(huge);
}

// A broken rule stops the run at once, names the seed and the event, and
// leaves exactly the events so far in the script.
TEST_F(MonkeyTest, ABrokenRuleStopsTheRunWithTheSeedTheEventAndTheScript)
{
    struct Case {
        const char* what;
        MonkeyOptions options;
        std::function<void(Monkey&)> arrange;
        const char* failure;
    };
    // Declared outside the loop because the third case's lambda fills it by reference and the node
    // must live through the run.
    RefPtr<Node> orphan;
    const Case cases[] = {
        {"the game's own rule",
         {.events = 100, .seed = 5},
         [](Monkey& m) {
             // An empty string means the rule holds. The seventh call returns a message and the
             // failure must name event 7, so the check has to run once per event.
             m.setRuleCheck(
                 [calls = 0]() mutable { return ++calls == 7 ? std::string("car 11") : std::string(); });
         },
         "seed 5, event 7 ("},
        {"nodes without bound",
         {.events = 5000, .seed = 5, .maxNodes = 12},
         {},
         "nodes in the scene (bound 12)"},
        {"actions on a node outside the scene",
         {.events = 100, .seed = 5},
         [&orphan](Monkey&) {
             // This node is never added to a scene. Its action lasts 60 seconds, so it is still
             // running when the first event is checked, hence "event 1".
             orphan = Node::create();
             Director::instance().getActionManager().addAction(MoveBy::create(60, {1, 1}).get(), orphan.get(),
                                                               false);
         },
         "seed 5, event 1 ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        auto driver = start("broken");
        Monkey monkey(*driver, c.options);
        // The node-bound case has no arrange function; calling an empty std::function would throw.
        if (c.arrange) c.arrange(monkey);
        const MonkeyReport report = monkey.run();
        EXPECT_FALSE(report.ok);
        EXPECT_NE(report.failure.find(c.failure), std::string::npos) << report.failure;
        std::ifstream script(report.scriptPath);
        // Counts script lines that are not blank, not comments and not the seed line. The monkey
        // still exists here, so run() must have written its events to the file before returning.
        int events = 0;
        for (std::string line; std::getline(script, line);)
            events += !line.empty() && line[0] != '#' && line.rfind("seed ", 0) != 0;
        EXPECT_EQ(events, report.events) << "the script holds the events so far";
        // Dropped so that the next case starts without the stray node.
        orphan = nullptr;
    }
}

} // namespace
