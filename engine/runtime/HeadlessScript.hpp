#pragma once
// The headless driver's script language (HeadlessDriver.hpp lists its
// commands), read one line at a time: what the line asks for, or why it
// cannot be run. Reading a line runs nothing and touches no scene.
//
//   ScriptLine read = parseScriptLine("drag 200 200 400 300 0.5");
//   // read.error empty; read.step.command == ScriptStep::Command::Drag
#include "engine/math/Math.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine
{

// Bounds that keep a mistyped script from hanging the run or overflowing the
// frame count: an hour of frames per command, points well past any parking spot.
constexpr size_t kScriptMaxLineLength = 4096;
constexpr double kScriptMaxSeconds = 3600.0;
constexpr double kScriptMaxCoordinate = 1.0e6;
constexpr size_t kScriptMaxNameLength = 200;
constexpr int kScriptMaxFinger = 9;
constexpr int kScriptMaxWindowSide = 8192;

// One line's command and its arguments, checked against the bounds above.
struct ScriptStep {
    enum class Command {
        None,
        Seed,
        Wait,
        Tap,
        Touch,
        Drag,
        Resize,
        Back,
        Background,
        Foreground,
        Shot,
        Dump
    };
    enum class Phase { Down, Move, Up, Cancel };
    Command command = Command::None; // None: a blank line or only a comment
    uint32_t seed = 0;               // Seed
    double seconds = 0;              // Wait, Drag
    Phase phase = Phase::Down;       // Touch
    int finger = 0;                  // Touch
    Vec2 from;                       // Tap, Touch, Drag (design point)
    Vec2 to;                         // Drag
    int width = 0, height = 0;       // Resize, in pixels
    std::string name;                // Shot, Dump: a plain file name, without its extension
};

struct ScriptLine {
    ScriptStep step;
    std::string error; // empty when the line can run; else why not
};

ScriptLine parseScriptLine(const std::string& line);

// What a log line quotes of a script line: at most `shown` characters (then
// "..."), control bytes (a NUL, an escape) as \xNN rather than passed on.
std::string quoteScriptText(const std::string& text, size_t shown = 80);

} // namespace engine
