#pragma once
// Runs the engine without a window from a script of timed input, and writes what
// the script asks for. Fixed 1/60 s frames, a seeded random source, the recording
// (or null) audio back end, host calls recorded.
//
//   engine::HeadlessOptions opt;  opt.outDir = "out";  opt.seed = 7;
//   engine::HeadlessDriver driver(opt);
//   driver.start([](int w, int h) { /* the game's renderer-init entry point */ });
//   driver.run(scriptStream);          // or driver.runStepMode(std::cin, std::cout)
//
// Script: one command per line, '#' starts a comment.
//   seed N                 random source from now on
//   wait S                 S seconds of frames
//   tap X Y                down, one frame, up, one frame (design point)
//   down X Y / move X Y / up X Y / cancel X Y      finger 0, each followed by one frame
//   down F X Y / move F X Y / up F X Y / cancel F X Y   finger F (0 to 9): several at once
//   resize W H             the window is now W x H pixels (1 to 8192), then one frame
//   drag X1 Y1 X2 Y2 S     down, a move every frame for S seconds, up
//   back                   hardware back key, then one frame
//   background / foreground   the application's lifecycle calls, then one frame
//   shot NAME              NAME.png: the frame as the player sees it (1024 x 768)
//   dump NAME              NAME.json: the running scene graph, and the frame's
//                          draw list (pictures that exist only in memory beside
//                          it as NAME.texN.png)
// Numbers are plain decimals (no hexadecimal, exponent, inf or nan). Waits and
// drags last at most 3600 s, points stay within 1e6 of the origin, lines
// within 4096 characters (longer ones are read no further) and hold no NUL; NAME is a plain file name
// (letters, digits,
// '_', '-', '.'; not starting with '.'), so nothing is written outside outDir.
// Outputs in outDir: NAME.png, NAME.json, audio.jsonl, host.jsonl, log.txt
// (written and flushed after every line). Only captured frames are drawn.
//
// A dump's draw list, beside the scene graph (a dump draws the frame once):
//   "draw_size": [w, h]          the output in pixels
//   "draw_textures": [{"id", "name", "size": [w, h], "smooth", "kind", "file",
//                      "premultiplied"}]   kind "file" (file: the picture read),
//                      "image" (file: NAME.texN.png beside the dump, pixels
//                      the game made) or "target" (filled by this list)
//   "draw": in submission order, one of
//     {"clear": [r, g, b, a]}
//     {"begin_target": id} ... {"end_target": true}   drawing into a target
//     {"texture": name|null, "tex": id|null, "blend": "alpha"|"premultiplied"|
//      "add"|"none", "corners": [[x, y] x4], "uv": [[u, v] x4],
//      "region": [x, y, w, h], "color": [r, g, b, a] or "colors": [4 of them]}
//                                  a quad: corners bottom-left, bottom-right,
//                                  top-left, top-right of the picture,
//                                  triangles (0 1 2) (2 1 3)
//     {"texture", "tex", "blend", "vertices": [[x, y, u, v, r, g, b, a]...],
//      "indices": [...]}           any other triangles (the page curl)
// Pixels: origin top left, y down (a target's own pixels inside it); uv 0..1
// from the picture's top row; colours as blended (premultiplied for
// "premultiplied"); only what the renderer did not cull as off the target.
#include "engine/math/Math.hpp"
#include "engine/platform/JsonFormat.hpp"
#include "engine/runtime/HeadlessScript.hpp"

#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class PictureWriter;
class SdlRenderer;
class RecordingAudioEngine;

struct HeadlessOptions {
    std::string outDir = ".";
    uint32_t seed = 0;
    int width = 1024; // the surface, in pixels
    int height = 768;
    bool recordAudio = true;    // false: the null back end (no audio.jsonl lines)
    bool forceSoftware = false; // the software renderer even where EGL works
    // `shot` hands its picture to worker threads and goes on; run(), step mode
    // (after each line), finishShots() and the end of the driver wait for them.
    bool backgroundShots = false;
};

class HeadlessDriver
{
  public:
    static constexpr double kFrameTime = 1.0 / 60.0;

    explicit HeadlessDriver(HeadlessOptions options = {});
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    // The dump's "screen": by default the type name of the running scene's first
    // child (the screen layer), else the scene's own.
    void setScreenNameProvider(std::function<std::string()> provider) { m_screenName = std::move(provider); }
    // The dump's "globals" object (default {}).
    void setGlobalsProvider(std::function<JsonValue()> provider) { m_globals = std::move(provider); }

    // Sets up renderer, audio, random source, recorders and output files, then
    // calls `surfaceCreated` with the surface size (the game launches there).
    // False when the output folder or the renderer cannot be made (logged).
    bool start(std::function<void(int, int)> surfaceCreated = {});

    // Runs one script line; false (and `error`) for a line it cannot run.
    bool step(const std::string& line, std::string* error = nullptr);
    // Runs a whole script; stops at the first bad line (logged) or when asked
    // to stop (SIGINT, SIGTERM). True if all ran.
    bool run(std::istream& script);
    // Reads lines as they arrive; after each prints "ok" (or "error: ...") and
    // flushes, so another program can drive the game line by line. Returns at
    // the end of input or when asked to stop.
    void runStepMode(std::istream& in, std::ostream& out);
    // One line of at most the length limit; a longer one sets `tooLong`, keeps
    // only its start and reads on to its end. False at the end of input.
    static bool readLine(std::istream& in, std::string& line, bool& tooLong);

    // SIGINT or SIGTERM (or SDL's quit event) arrived since start: runs, waits
    // and drags return between frames. stopSignal() says which (0: none).
    static bool stopRequested();
    static int stopSignal();
    static void clearStopRequest(); // for tests

    // The screen the dumps name (see setScreenNameProvider).
    std::string screenName() const;
    // Wall-clock seconds of the longest frame so far (a figure, not a goal).
    double longestFrameSeconds() const { return m_longestFrame; }

    // Frames run and seconds of game time since start.
    int64_t frame() const { return m_frame; }
    double time() const { return double(m_frame) * kFrameTime; }
    // One frame of input-free time.
    void advanceFrames(int frames);

    // The dump of the running scene: what `dump` writes before the draw list
    // (SceneDump.hpp).
    JsonValue dumpScene() const;
    // Draws the current frame and writes `path` as PNG (what `shot` does
    // without backgroundShots).
    bool writeScreenshot(const std::string& path);
    // Waits for the shots written in the background; false (and `error`, the
    // first failure) when one could not be written. Every failure is logged.
    bool finishShots(std::string* error = nullptr);

    SdlRenderer* renderer() const { return m_renderer.get(); }
    RecordingAudioEngine* audio() const { return m_audio; }
    const std::string& outDir() const { return m_options.outDir; }

  private:
    // With the start trace on: draws the first frame and marks it.
    void traceFirstFrame();
    void tickFrame();
    void touch(ScriptStep::Phase phase, int id, Vec2 design);
    void installStopHandlers();
    void flushRecords();
    // The shot drawn last, read back and handed to the writers (see step's shot).
    void collectShot();
    std::string outPath(const std::string& name) const;

    HeadlessOptions m_options;
    std::unique_ptr<SdlRenderer> m_renderer;
    std::unique_ptr<PictureWriter> m_shots;  // with backgroundShots, made at the first shot
    std::string m_drawnShot;                 // drawn on the screen, not yet read back
    RecordingAudioEngine* m_audio = nullptr; // owned by AudioEngine's global slot
    std::function<std::string()> m_screenName;
    std::function<JsonValue()> m_globals;
    int64_t m_frame = 0;
    size_t m_audioWritten = 0;
    std::ofstream m_audioFile;
    std::ofstream m_hostFile;
    std::ofstream m_logFile;
    int m_logSink = -1;
    bool m_started = false;
    double m_longestFrame = 0;
    bool m_handlersInstalled = false;
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

} // namespace engine
