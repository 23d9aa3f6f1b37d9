#pragma once
// GameHarness: the game booted headless, for tests.
//
// What it sets up (and takes down again in its destructor, so every test starts
// from a fresh process-like state):
//   - a fresh director, texture cache, notification centre and game globals;
//   - the engine's HeadlessDriver (offscreen renderer, fixed 1/60 s frames,
//     random source seeded with Options::seed, recording audio back end, host
//     calls recorded to host.jsonl) writing into a temporary output folder;
//   - a temporary writable directory (FileUtils::writablePath(), dataDir());
//   - a RecordingHost as the current HostPlatform (host());
//   - a LogCapture of every log line (log()); stderr is quiet unless the
//     environment sets GARAGE_TEST_LOG=1;
//   - then it plays the host's part: library load and renderer initialisation
//     with the surface size, so GameApplication launches and Main_Screen runs.
//     With Options::launch = false only the engine is up: give it a scene of
//     your own with runScene().
//
// Include it as "tests/game/support/GameHarness.hpp". Typical use:
//   GameHarness game;                          // Main_Screen is running
//   game.tap(512, 395);                        // design points (origin bottom left)
//   game.wait(2.5);
//   auto* start = game.screen<Main_Screen>();  // null unless that screen runs
//   size_t mark = game.audioMark();
//   game.tap(start->Play_Button);              // the centre of a node's box
//   EXPECT_EQ(game.effectsSince(mark), (std::vector<std::string>{"Button_StartScreen.mp3"}));
//   game.frames(1);                            // the scene swap is done by now
//   EXPECT_EQ(game.screenName(), "Car_Select");
//
// Input methods each run one frame after the event, like the driver's script
// (tap = down, frame, up, frame). Any driver script line works through run().
#include "engine/audio/RecordingAudioEngine.hpp"
#include "engine/base/Log.hpp"
#include "engine/math/Math.hpp"
#include "engine/runtime/HeadlessDriver.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "game/host/HostPlatform.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Node;
}

class GameHarness
{
  public:
    struct Options {
        uint32_t seed = 1;
        int width = 1024; // the surface in pixels; the design space stays 1024 x 768
        int height = 768;
        bool launch = true;     // false: engine only, no game
        bool keepFiles = false; // keep the temporary folders (their path is logged)
    };

    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // [Time] frames of 1/60 s with no input.
    void frames(int count = 1);
    void wait(double seconds);

    // [Input] design points; each event is followed by one frame.
    void tap(float x, float y);
    void tap(engine::Vec2 p) { tap(p.x, p.y); }
    void tap(const engine::Node* node) { tap(centreOf(node)); }
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    // The system takes the finger away (a gesture, a call): a cancelled touch.
    void cancel(float x, float y);
    void drag(engine::Vec2 from, engine::Vec2 to, double seconds);
    void back();
    void background();
    void foreground();
    // Any driver script line; a line the driver refuses fails the test.
    void run(const std::string& line);

    // [Screens]
    engine::Scene* scene() const { return engine::Director::instance().getRunningScene(); }
    // The running screen's class name ("Main_Screen", "Car_Select", ...).
    std::string screenName() const;
    // The running screen layer as T, or null when another screen runs.
    template <class T> T* screen() const
    {
        engine::Scene* s = scene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(s->getChildren().front().get());
    }
    // Runs a scene of your own now (first scene or replacement) and steps one frame.
    void runScene(engine::Scene* scene);

    // [Sound] the recording back end.
    engine::RecordingAudioEngine& audio() const;
    size_t audioMark() const { return audio().calls().size(); }
    // Calls after `mark`, all or only those named `call`.
    std::vector<engine::AudioCall> audioSince(size_t mark, const std::string& call = {}) const;
    // Files of the effects played after `mark`, in order.
    std::vector<std::string> effectsSince(size_t mark) const;

    // [Host] every call the game made into the host.
    RecordingHost& host() const { return *m_host; }

    // [Log] every line since the harness was made.
    engine::LogCapture& log() { return *m_log; }

    // [Files]
    const std::string& dataDir() const { return m_dataDir; }
    const std::string& outDir() const { return m_outDir; }
    // Writes NAME.png of the current frame into outDir(); returns its path.
    std::string shot(const std::string& name);
    engine::JsonValue dump() const { return m_driver->dumpScene(); }
    engine::HeadlessDriver& driver() { return *m_driver; }

    // [Geometry] a node's box in design points (world space) and its centre.
    static engine::Rect worldBox(const engine::Node* node);
    static engine::Vec2 centreOf(const engine::Node* node);

  private:
    Options m_options;
    std::string m_root, m_dataDir, m_outDir;
    std::unique_ptr<engine::LogCapture> m_log;
    RecordingHost* m_host = nullptr; // owned by HostPlatform's current slot
    std::unique_ptr<engine::HeadlessDriver> m_driver;
};
