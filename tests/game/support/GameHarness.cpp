/*
 * Boots the engine, with or without the game, inside the test process and steps it through one
 * HeadlessDriver. The constructor clears process-wide state, points file access at a temporary
 * folder, installs the recording host and only then starts the driver; the destructor takes these
 * apart again. Most input methods build a text line and hand it to run(), which fails the test if
 * the driver refuses it, while cancel() and runScene() go to the Director themselves. Because that
 * state is shared by the whole process, two harnesses must not be alive at once: each would reset
 * the other.
 */
#include "tests/game/support/GameHarness.hpp"

#include "engine/base/NotificationCenter.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Node.hpp"
#include "game/app/GameState.hpp"
#include "game/app/HeadlessGame.hpp"
#include "game/app/NativeEntry.hpp"

#include <gtest/gtest.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{

// Returns the new folder's path, or an empty string when it cannot be made. An unset or empty
// TMPDIR falls back to /tmp.
std::string makeTempRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/garage-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer that
    // ends in a null byte.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return buf.data();
}

// Formats a point as two script arguments: (312, 484) becomes "312.0000 484.0000".
std::string point(float x, float y)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f %.4f", x, y);
    return text;
}

// Everything process-wide back to how a new process starts.
void freshProcessState()
{
    engine::Director::reset();
    engine::TextureCache::instance().removeAllTextures();
    engine::NotificationCenter::instance().clear();
    engine::MessageBox::clearRecorded();
    Reset_Game_State();
}

} // namespace

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options) : m_options(options)
{
    const char* verbose = std::getenv("GARAGE_TEST_LOG");
    engine::Log::setStderrEnabled(verbose && *verbose == '1');
    m_log = std::make_unique<engine::LogCapture>();

    m_root = makeTempRoot();
    EXPECT_FALSE(m_root.empty()) << "cannot make a temporary folder";
    m_dataDir = m_root + "/data";
    m_outDir = m_root + "/out";
    std::filesystem::create_directories(m_dataDir);

    freshProcessState();
    engine::FileUtils::instance().resetToDefaults();
    engine::FileUtils::instance().setAssetRoot(GARAGE_TEST_ASSETS);
    engine::FileUtils::instance().setWritablePath(m_dataDir);

    auto host = std::make_unique<RecordingHost>();
    // Keep the plain pointer before the move, which empties `host` and gives ownership away.
    m_host = host.get();
    HostPlatform::setCurrent(std::move(host));

    engine::HeadlessOptions driverOptions;
    driverOptions.outDir = m_outDir;
    driverOptions.seed = options.seed;
    driverOptions.width = options.width;
    driverOptions.height = options.height;
    m_driver = std::make_unique<engine::HeadlessDriver>(driverOptions);
    const bool started = options.launch ? Start_Headless_Game(*m_driver) : m_driver->start();
    EXPECT_TRUE(started) << "the headless driver did not start";
}

GameHarness::~GameHarness()
{
    // The game shuts down while its driver and host still exist. The host goes later, and m_host
    // is cleared with it because it does not own the object.
    Native_Shutdown();
    m_driver.reset();
    freshProcessState();
    HostPlatform::setCurrent(nullptr);
    m_host = nullptr;
    engine::Random::useSystemSource();
    engine::FileUtils::instance().resetToDefaults();
    m_log.reset();
    engine::Log::setStderrEnabled(true);
    if (m_options.keepFiles)
        std::fprintf(stderr, "harness files kept in %s\n", m_root.c_str());
    else if (!m_root.empty())
        std::filesystem::remove_all(m_root);
}

void GameHarness::frames(int count) { m_driver->advanceFrames(count); }

void GameHarness::wait(double seconds) { run("wait " + std::to_string(seconds)); }

void GameHarness::tap(float x, float y) { run("tap " + point(x, y)); }
void GameHarness::down(float x, float y) { run("down " + point(x, y)); }
void GameHarness::move(float x, float y) { run("move " + point(x, y)); }
void GameHarness::up(float x, float y) { run("up " + point(x, y)); }

// Goes straight to the touch dispatcher as touch id 0 instead of through a script line. The design
// point is converted to UI coordinates first, and the frame afterwards matches the other input
// methods.
void GameHarness::cancel(float x, float y)
{
    engine::Director& director = engine::Director::instance();
    director.getTouchDispatcher().handleTouchesCancelled({{0, director.convertToUI(engine::Vec2(x, y))}});
    frames(1);
}

void GameHarness::drag(engine::Vec2 from, engine::Vec2 to, double seconds)
{
    run("drag " + point(from.x, from.y) + " " + point(to.x, to.y) + " " + std::to_string(seconds));
}

void GameHarness::back() { run("back"); }
void GameHarness::background() { run("background"); }
void GameHarness::foreground() { run("foreground"); }

void GameHarness::run(const std::string& line)
{
    std::string error;
    // EXPECT rather than ASSERT: a refused line fails the test, but the test carries on.
    EXPECT_TRUE(m_driver->step(line, &error)) << "script line '" << line << "': " << error;
}

std::string GameHarness::screenName() const { return m_driver->screenName(); }

void GameHarness::runScene(engine::Scene* s)
{
    engine::Director& director = engine::Director::instance();
    // runWithScene is for the first scene only; a running one has to be replaced. The frame below
    // lets the change take effect before the caller looks.
    if (director.getRunningScene())
        director.replaceScene(s);
    else
        director.runWithScene(s);
    frames(1);
}

engine::RecordingAudioEngine& GameHarness::audio() const
{
    engine::RecordingAudioEngine* audio = m_driver->audio();
    assert(audio && "the harness records audio");
    return *audio;
}

// `mark` is the number of calls made when it was taken, so it is also the index of the first later
// call. With mark 3 and five calls recorded, indexes 3 and 4 are looked at; a mark at the end
// gives an empty list.
std::vector<engine::AudioCall> GameHarness::audioSince(size_t mark, const std::string& call) const
{
    std::vector<engine::AudioCall> out;
    const auto& calls = audio().calls();
    for (size_t i = mark; i < calls.size(); ++i)
        if (call.empty() || calls[i].call == call) out.push_back(calls[i]);
    return out;
}

std::vector<std::string> GameHarness::effectsSince(size_t mark) const
{
    std::vector<std::string> files;
    for (const auto& c : audioSince(mark, "playEffect"))
        files.push_back(c.file);
    return files;
}

std::string GameHarness::shot(const std::string& name)
{
    const std::string path = m_outDir + "/" + name + ".png";
    EXPECT_TRUE(m_driver->writeScreenshot(path)) << "cannot write " << path;
    return path;
}

engine::Rect GameHarness::worldBox(const engine::Node* node)
{
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    // A bounding box is in the parent's space, so the parent's transform takes it to world space.
    // Without a parent there is nothing to convert.
    if (!parent) return box;
    return parent->nodeToWorldTransform().applyToRect(box);
}

engine::Vec2 GameHarness::centreOf(const engine::Node* node)
{
    const engine::Rect box = worldBox(node);
    return {box.midX(), box.midY()};
}
