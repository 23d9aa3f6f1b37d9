#include "game/app/Screen_Flow.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/BrowserPlatform.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Transition.hpp"

#include <array>
#include <cassert>

using namespace engine;

namespace
{

constexpr float kCareToAccessoriesSeconds = 0.2f;
constexpr float kReplaySeconds = 0.5f;

// The complete graph of screen changes. Everything is immediate but the step
// from care to decoration and a race replay.
constexpr Screen_Change kChanges[] = {
    {Screen_Name::Main, Screen_Name::Selection, Screen_Transition::At_Once, 0},
    {Screen_Name::Selection, Screen_Name::Care, Screen_Transition::At_Once, 0},
    {Screen_Name::Selection, Screen_Name::Main, Screen_Transition::At_Once, 0},
    {Screen_Name::Care, Screen_Name::Accessories, Screen_Transition::Move_In_From_Right,
     kCareToAccessoriesSeconds},
    {Screen_Name::Care, Screen_Name::Selection, Screen_Transition::At_Once, 0},
    {Screen_Name::Care, Screen_Name::Main, Screen_Transition::At_Once, 0},
    {Screen_Name::Accessories, Screen_Name::Race, Screen_Transition::At_Once, 0},
    {Screen_Name::Accessories, Screen_Name::Main, Screen_Transition::At_Once, 0},
    {Screen_Name::Accessories, Screen_Name::Selection, Screen_Transition::At_Once, 0},
    {Screen_Name::Race, Screen_Name::Main, Screen_Transition::At_Once, 0},
    {Screen_Name::Race, Screen_Name::Race, Screen_Transition::Page_Turn_Forward, kReplaySeconds},
    {Screen_Name::Race, Screen_Name::Selection, Screen_Transition::At_Once, 0},
};

// Must match the number of Screen_Name enumerators: their values index the array directly, with no
// range check.
constexpr size_t kScreenCount = 5;

struct Registered_Screen {
    Screen_Scene_Factory factory = nullptr;
    Screen_Picture_List pictures = nullptr;
    Screen_Preparation prepare = nullptr;
    Screen_Later_Pictures later = nullptr;
};

std::array<Registered_Screen, kScreenCount>& factories()
{
    static std::array<Registered_Screen, kScreenCount> table{};
    return table;
}

#ifdef __EMSCRIPTEN__
// In the page the assets come over the network while the start screen plays.
// Leaving it, or any screen, waits until every file has come (the screen's
// own pictures asked for first), a few frames at a time on the screen it
// leaves: a screen's animations and switches ask for pictures after its
// build, which must not show holes. True while it waits.
bool Waiting_For_Pictures(Screen_Name from, Screen_Name to)
{
    if (browser::allAssetsSettled()) return false;
    std::vector<std::string> pictures = Screen_Flow::Pictures(to);
    const std::vector<std::string> later = Screen_Flow::Later_Pictures(to);
    pictures.insert(pictures.end(), later.begin(), later.end());
    browser::fetchAssets(pictures, true);
    Director& director = Director::instance();
    RefPtr<Scene> leaving(director.getRunningScene());
    director.getScheduler().scheduleOnce(
        nullptr, "screen flow: waiting for pictures",
        [from, to, leaving](float) {
            // Only while the player is still where the change was asked for.
            if (Director::instance().getRunningScene() == leaving.get()) Screen_Flow::Go(from, to);
        },
        0.05f);
    return true;
}
#endif

} // namespace

Screen_Registration::Screen_Registration(Screen_Name name, Screen_Scene_Factory factory,
                                         Screen_Picture_List pictures, Screen_Preparation prepare,
                                         Screen_Later_Pictures later)
{
    assert(factory != nullptr && pictures != nullptr);
    assert(factories()[size_t(name)].factory == nullptr && "a screen registers once");
    factories()[size_t(name)] = {factory, pictures, prepare, later};
}

namespace Screen_Flow
{

std::span<const Screen_Change> Changes() { return kChanges; }

// The returned pointer refers to the constant table, so it stays valid for the whole run. A pair
// is directional: Main to Selection and Selection to Main are separate rows.
const Screen_Change* Find(Screen_Name from, Screen_Name to)
{
    for (const Screen_Change& change : kChanges)
        if (change.from == from && change.to == to) return &change;
    return nullptr;
}

RefPtr<Scene> Build(Screen_Name name)
{
    Screen_Scene_Factory factory = factories()[size_t(name)].factory;
    return factory != nullptr ? factory() : nullptr;
}

std::vector<std::string> Pictures(Screen_Name name)
{
    Screen_Picture_List pictures = factories()[size_t(name)].pictures;
    return pictures != nullptr ? pictures() : std::vector<std::string>{};
}

std::vector<std::string> Later_Pictures(Screen_Name name)
{
    Screen_Later_Pictures later = factories()[size_t(name)].later;
    return later != nullptr ? later() : std::vector<std::string>{};
}

void Prepare(Screen_Name from, Screen_Name to)
{
    assert(Find(from, to) != nullptr && "a preparation for a screen change that is not in the flow");
    if (Screen_Preparation prepare = factories()[size_t(to)].prepare) prepare();
}

void Preload(Screen_Name from, Screen_Name to)
{
    assert(Find(from, to) != nullptr && "a preload for a screen change that is not in the flow");
    std::vector<std::string> pictures = Pictures(to);
#ifdef __EMSCRIPTEN__
    // What has not come yet is asked for first; it is decoded when the screen
    // is built.
    browser::fetchAssets(pictures, true);
    std::erase_if(pictures, [](const std::string& name) { return !browser::assetsSettled({name}); });
#endif
    TextureCache::instance().preload(pictures);
}

void Preload_First_Screen() { TextureCache::instance().preload(Pictures(Screen_Name::Main)); }

bool Run_First_Screen()
{
    // The local reference keeps the new scene alive until the director has been given it.
    RefPtr<Scene> scene = Build(Screen_Name::Main);
    if (!scene) {
        logError("the start screen is not built into this program");
        return false;
    }
    Director::instance().runWithScene(scene.get());
    return true;
}

bool Go(Screen_Name from, Screen_Name to)
{
    const Screen_Change* change = Find(from, to);
    assert(change != nullptr && "a screen change that is not in the flow");
    if (change == nullptr) {
        logError("no screen change from %s to %s", Class_Name(from), Class_Name(to));
        return false;
    }
#ifdef __EMSCRIPTEN__
    if (Waiting_For_Pictures(from, to)) return true;
#endif
    // Most changes preloaded while the screen before played; the others (home
    // from the race, a back key) have their pictures decoded side by side on
    // the workers while the build asks for them one by one.
    TextureCache::instance().preload(Pictures(to));
    RefPtr<Scene> next = Build(to);
    if (!next) {
        logInfo("%s: the screen %s is not built yet", Class_Name(from), Class_Name(to));
        return false;
    }
    Director& director = Director::instance();
    switch (change->transition) {
    case Screen_Transition::At_Once:
        director.replaceScene(next.get());
        break;
    case Screen_Transition::Move_In_From_Right:
        director.replaceScene(TransitionMoveInR::create(change->seconds, next.get()).get());
        break;
    case Screen_Transition::Page_Turn_Forward:
        director.replaceScene(TransitionPageTurn::create(change->seconds, next.get(), false).get());
        break;
    }
    return true;
}

const char* Class_Name(Screen_Name name)
{
    switch (name) {
    case Screen_Name::Main:
        return "Main_Screen";
    case Screen_Name::Selection:
        return "Car_Select";
    case Screen_Name::Care:
        return "Car_CareView";
    case Screen_Name::Accessories:
        return "Car_Accessories";
    case Screen_Name::Race:
        return "Race_Box2d";
    }
    // Reached only by a value outside the enumeration, so log lines always get a printable string.
    return "?";
}

} // namespace Screen_Flow
