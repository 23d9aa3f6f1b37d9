// Each screen's picture list (what the flow preloads before the screen is
// built) names what its build asks for: a picture the build asks for that
// the list leaves out would be decoded on the game thread, one the list names
// that no build asks for would be decoded for nothing. Held in several game
// states, since the lists follow the chosen car, the tyres and the sound
// switch, and over several visits, since the care screen draws some of its
// pictures at random.
#include "game/app/GameState.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/screens/front/Main_Screen.hpp"

#include "tests/game/support/GameHarness.hpp"

#include "engine/base/Random.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Sprite.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace engine;

namespace
{

struct Screen_State {
    Screen_Name screen;
    int32_t car;
    int32_t music;
    int32_t frontTyre;
    int32_t backTyre;
    uint32_t seed; // the care screen draws its tyre style, dents and interior
};

// A name relative to the asset or writable folder, for readable messages.
std::string shortName(const std::string& key)
{
    for (const std::string& root : {FileUtils::instance().assetRoot(), FileUtils::instance().writablePath()})
        if (key.rfind(root + "/", 0) == 0) return key.substr(root.size() + 1);
    return key;
}

// The picture files the build asked for: with the cache emptied first, every
// file key in it afterwards (render-texture keys are not files).
std::set<std::string> askedByBuild(Screen_Name screen)
{
    TextureCache& cache = TextureCache::instance();
    cache.removeAllTextures();
    auto scene = Screen_Flow::Build(screen);
    EXPECT_TRUE(scene);
    std::set<std::string> asked;
    for (const std::string& key : cache.keys())
        if (shortName(key) != key) asked.insert(shortName(key));
    return asked;
}

TEST(Screen_Pictures, EachScreensListNamesWhatItsBuildAsksFor)
{
    GameHarness game;
    // Several visits of the care screen (seeds) between them draw every
    // picture its random choices can pick.
    const Screen_State states[] = {
        {Screen_Name::Main, 1, 1, 0, 0, 1},         {Screen_Name::Main, 1, 0, 0, 0, 1},
        {Screen_Name::Selection, 1, 1, 0, 0, 1},    {Screen_Name::Selection, 1, 0, 0, 0, 1},
        {Screen_Name::Care, 1, 1, 0, 0, 1},         {Screen_Name::Care, 6, 0, 0, 0, 2},
        {Screen_Name::Care, 10, 1, 0, 0, 3},        {Screen_Name::Care, 3, 1, 0, 0, 5},
        {Screen_Name::Accessories, 1, 1, 0, 0, 1},  {Screen_Name::Accessories, 6, 0, 0, 0, 1},
        {Screen_Name::Accessories, 10, 1, 2, 9, 1}, {Screen_Name::Race, 1, 1, 0, 0, 1},
        {Screen_Name::Race, 7, 0, 3, 15, 1},
    };
    // Per screen: every picture a list named, and every one a build asked for.
    std::map<Screen_Name, std::set<std::string>> listedBy, askedBy;
    for (const Screen_State& state : states) {
        SCOPED_TRACE(std::string(Screen_Flow::Class_Name(state.screen)) + ", car " +
                     std::to_string(state.car) + ", music " + std::to_string(state.music) + ", tyres " +
                     std::to_string(state.frontTyre) + "/" + std::to_string(state.backTyre) + ", seed " +
                     std::to_string(state.seed));
        Which_Car = state.car;
        music = state.music;
        Tyre1_Race_Tag = state.frontTyre;
        Tyre2_Race_Tag = state.backTyre;
        Random::setSeed(state.seed);
        const std::vector<std::string> list = Screen_Flow::Pictures(state.screen);
        const std::set<std::string> listed(list.begin(), list.end());
        EXPECT_EQ(listed.size(), list.size()) << "a picture named twice";
        const std::set<std::string> asked = askedByBuild(state.screen);
        for (const std::string& name : asked)
            EXPECT_TRUE(listed.count(name)) << "asked for but not in the list: " << name;
        listedBy[state.screen].insert(listed.begin(), listed.end());
        askedBy[state.screen].insert(asked.begin(), asked.end());
    }
    for (const auto& [screen, listed] : listedBy)
        for (const std::string& name : listed)
            EXPECT_TRUE(askedBy[screen].count(name))
                << Screen_Flow::Class_Name(screen) << " lists a picture no build of it asked for: " << name;
}

// The start screen's shutter rolls for three seconds: by the time it is up,
// every picture of the car selection is decoded and uploaded, a few a frame.
TEST(Screen_Pictures, WhileTheShutterRollsTheCarSelectionsPicturesGoUp)
{
    GameHarness game;
    auto* start = game.screen<Main_Screen>();
    ASSERT_NE(start, nullptr);
    TextureCache& cache = TextureCache::instance();
    const auto cached = [&cache] {
        std::set<std::string> names;
        for (const std::string& key : cache.keys())
            names.insert(shortName(key));
        return names;
    };
    const std::vector<std::string> selection = Screen_Flow::Pictures(Screen_Name::Selection);
    EXPECT_FALSE(cached().count(selection.front()));
    const size_t linesBefore = game.log().lines().size();
    game.tap(start->Shutter);
    game.wait(1.0);
    EXPECT_EQ(cache.decodesPending(), 0u);
    const std::set<std::string> up = cached();
    for (const std::string& name : selection)
        EXPECT_TRUE(up.count(name)) << name;
    EXPECT_EQ(game.log().lines().size(), linesBefore) << "preloading says nothing";
}

} // namespace
