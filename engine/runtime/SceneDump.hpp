#pragma once
// What a script's `dump` writes (HeadlessDriver.hpp lists the fields): the
// running scene graph and the draw list of the frame it shows.
//
//   JsonValue dump = dumpScene(driver.screenName(), driver.frame(), driver.time(), JsonValue::object());
//   addDrawList(dump, *driver.renderer(), driver.outDir(), "after");
//   FileUtils::instance().writeString(driver.outDir() + "/after.json", dump.document());
#include "engine/platform/JsonFormat.hpp"

#include <cstdint>
#include <string>

namespace engine
{

class Node;
class SdlRenderer;

// The node and its children, in drawing order.
JsonValue dumpNode(const Node& node);

// "screen", "frame", "time", "globals", then "root": the running scene (null
// when none runs).
JsonValue dumpScene(const std::string& screen, int64_t frame, double time, JsonValue globals);

// Draws the current frame while `renderer` records it and adds the draw list
// ("draw_size", "draw_textures", "draw") to `dump`. Pictures with no file
// behind them are written into `outDir` as `name`.texN.png, named relative to it.
void addDrawList(JsonValue& dump, SdlRenderer& renderer, const std::string& outDir, const std::string& name);

} // namespace engine
