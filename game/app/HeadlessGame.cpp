#include "game/app/HeadlessGame.hpp"

#include "game/app/GameState.hpp"
#include "game/app/NativeEntry.hpp"

engine::OrderedJson Game_Globals_Json()
{
    engine::OrderedJson j;
    j["Which_Car"] = Which_Car;
    j["music"] = music;
    j["Tyre1_Race_Tag"] = Tyre1_Race_Tag;
    j["Tyre2_Race_Tag"] = Tyre2_Race_Tag;
    return j;
}

bool Start_Headless_Game(engine::HeadlessDriver& driver)
{
    driver.setGlobalsProvider(Game_Globals_Json);
    Native_Library_Load(nullptr);
    return driver.start([](int width, int height) { Native_Renderer_Init(width, height); });
}
