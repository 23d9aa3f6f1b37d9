/*
 * Hooks the game into the headless driver: launching goes through the same native entry points a
 * host uses, while the driver gets callbacks that read the game's global variables, which the rule
 * check reads too.
 */
#include "game/app/HeadlessGame.hpp"

#include "engine/platform/FileUtils.hpp"
#include "game/app/GameState.hpp"
#include "game/app/NativeEntry.hpp"

#include <filesystem>

engine::JsonValue Game_Globals_Json()
{
    engine::JsonValue j = engine::JsonValue::object();
    j.set("Which_Car", Which_Car);
    j.set("music", music);
    j.set("Tyre1_Race_Tag", Tyre1_Race_Tag);
    j.set("Tyre2_Race_Tag", Tyre2_Race_Tag);
    return j;
}

bool Start_Headless_Game(engine::HeadlessDriver& driver)
{
    driver.setGlobalsProvider(Game_Globals_Json);
    // Pictures the share overlay saves stay with the run's output, never in
    // the user's own pictures folder (absolute: a relative path would name a
    // file in the writable folder).
    std::error_code ec;
    std::filesystem::path out = std::filesystem::absolute(driver.outDir(), ec);
    // If the path can't be made absolute, the folder is used as the driver gave it.
    if (ec) out = driver.outDir();
    engine::FileUtils::instance().setPicturesPath((out / "pictures").string());
    Native_Library_Load(nullptr);
    // Only a first Native_Renderer_Init launches the game; without Native_Shutdown between two
    // runs, the second just posts the foreground notification.
    return driver.start([](int width, int height) { Native_Renderer_Init(width, height); });
}

std::string Game_Broken_Rule()
{
    struct Range {
        const char* name;
        int32_t value, low, high;
    };
    const Range ranges[] = {{"Which_Car", Which_Car, 1, 10},
                            {"Tyre1_Race_Tag", Tyre1_Race_Tag, 0, 15},
                            {"Tyre2_Race_Tag", Tyre2_Race_Tag, 0, 15},
                            {"music", music, 0, 1}};
    // Both bounds are allowed, and table order decides which broken rule is reported: Which_Car at
    // 11 gives "Which_Car is 11, outside 1 to 10".
    for (const Range& r : ranges)
        if (r.value < r.low || r.value > r.high)
            return std::string(r.name) + " is " + std::to_string(r.value) + ", outside " +
                   std::to_string(r.low) + " to " + std::to_string(r.high);
    return {};
}
