// The front screens headless: frame time of each screen in its busiest state
// (start screen: shutter rolling, lamps swinging, car breathing, label gone;
// car selection: a slide of two cars always running), each against a raw SDL
// loop drawing the very same quads with no scene graph; and the time to build
// each screen with a cold texture cache (every picture loaded from its file)
// and a warm one.
// Counters: frame_ms (update + draw + wait for the frame), raw_ms, ratio,
// draw_calls, cores, lp_threads. LP_NUM_THREADS=1 pins Mesa for comparable runs.
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/app/HeadlessGame.hpp"
#include "game/app/NativeEntry.hpp"
#include "game/screens/front/Car_Select.hpp"
#include "game/screens/front/Main_Screen.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

using namespace engine;

namespace
{

// The game booted headless once for the whole program.
HeadlessDriver& game()
{
    static std::unique_ptr<HeadlessDriver> driver = [] {
        if (!std::getenv("GARAGE_ASSETS")) FileUtils::instance().setAssetRoot(GARAGE_BENCH_ASSETS);
        const std::string tmp = std::filesystem::temp_directory_path().string() + "/garage-front-bench";
        FileUtils::instance().setWritablePath(tmp + "/data");
        HeadlessOptions options;
        options.outDir = tmp + "/out";
        options.recordAudio = false;
        auto d = std::make_unique<HeadlessDriver>(options);
        if (!Start_Headless_Game(*d)) std::abort();
        return d;
    }();
    return *driver;
}

void machineCounters(benchmark::State& state)
{
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    const char* lp = std::getenv("LP_NUM_THREADS");
    state.counters["lp_threads"] = lp ? std::atof(lp) : -1;
    state.counters["software"] = game().renderer()->isSoftware() ? 1 : 0;
}

// Reading one pixel back waits until the frame is really drawn.
void finishFrame()
{
    uint32_t pixel;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(game().renderer()->sdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

// One game frame: input-free update, then drawing as a window would.
void gameFrame()
{
    game().advanceFrames(1);
    SdlRenderer& r = *game().renderer();
    r.beginFrame({0, 0, 0, 255});
    Director::instance().drawScene();
    finishFrame();
}

// The visible sprites of the running scene as raw SDL quads, in drawing order.
struct RawQuad {
    SDL_Texture* texture;
    SDL_Vertex v[4];
};

void collect(Node* node, const AffineTransform& parentToWorld, std::vector<RawQuad>& out)
{
    if (!node->isVisible()) return;
    const AffineTransform toWorld = parentToWorld.concat(node->nodeToParentTransform());
    const auto children = node->sortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        collect(children[i], toWorld, out);
    if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->getTexture()) {
        Vertex q[4];
        sprite->quadVertices(toWorld, q);
        RawQuad rq{sprite->getTexture()->handle(), {}};
        for (int k = 0; k < 4; ++k) {
            rq.v[k].position = {q[k].pos.x, 768.0f - q[k].pos.y};
            rq.v[k].color = {q[k].color.r, q[k].color.g, q[k].color.b, q[k].color.a};
            rq.v[k].tex_coord = {q[k].uv.x, q[k].uv.y};
        }
        out.push_back(rq);
    }
    for (; i < children.size(); ++i)
        collect(children[i], toWorld, out);
}

void rawFrame(const std::vector<RawQuad>& quads)
{
    static const int kIdx[6] = {0, 1, 2, 2, 1, 3};
    SDL_Renderer* r = game().renderer()->sdlRenderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const auto& q : quads)
        SDL_RenderGeometry(r, q.texture, q.v, 4, kIdx, 6);
    finishFrame();
}

double millisecondsPer(int64_t count, const std::function<void()>& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < count; ++i)
        fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
           double(count);
}

void runScreen(Scene* scene)
{
    Director::instance().replaceScene(scene);
    game().advanceFrames(2);
}

void reportFrames(benchmark::State& state, int64_t frames, const std::function<void()>& keepBusy)
{
    std::vector<RawQuad> quads;
    collect(Director::instance().getRunningScene(), AffineTransform::identity(), quads);
    const double raw = millisecondsPer(frames, [&] { rawFrame(quads); });
    const double frame = millisecondsPer(frames, [&] {
        keepBusy();
        gameFrame();
    });
    state.counters["frame_ms"] = frame;
    state.counters["raw_ms"] = raw;
    state.counters["ratio"] = raw > 0 ? frame / raw : 0;
    state.counters["draw_calls"] = game().renderer()->drawCalls();
    state.counters["sprites"] = double(quads.size());
    machineCounters(state);
}

// Start screen: the shutter rolls for 3 s while everything else swings; a new
// start screen every 2.5 s keeps it rolling.
void BM_StartScreenFrame(benchmark::State& state)
{
    game();
    int frameInRun = 0;
    auto keepBusy = [&] {
        if (frameInRun++ % 150 != 0) return;
        runScreen(Main_Screen::scene().get());
        game().step("tap 512 395");
    };
    keepBusy();
    for (auto _ : state) {
        keepBusy();
        gameFrame();
    }
    reportFrames(state, std::max<int64_t>(state.iterations(), 60), keepBusy);
}
BENCHMARK(BM_StartScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Car selection: a two-car slide is always running (0.2 s slides, one after
// another, paging forwards and back).
void BM_CarSelectFrame(benchmark::State& state)
{
    game();
    runScreen(Car_Select::scene().get());
    int frameInRun = 0;
    auto keepBusy = [&] {
        if (frameInRun++ % 12 != 0) return;
        auto* select =
            dynamic_cast<Car_Select*>(Director::instance().getRunningScene()->getChildren().front().get());
        const bool forward = (frameInRun / 12) % 18 < 9;
        select->Touch_Ended(forward ? Vec2(894, 160) : Vec2(133, 160));
    };
    for (auto _ : state) {
        keepBusy();
        gameFrame();
    }
    reportFrames(state, std::max<int64_t>(state.iterations(), 60), keepBusy);
}
BENCHMARK(BM_CarSelectFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Screen build: the factory's scene with its layer and every sprite.
template <class Screen> void BM_BuildScreen(benchmark::State& state)
{
    game();
    const bool cold = state.range(0) == 0;
    Screen::scene(); // warm the cache once
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            TextureCache::instance().removeAllTextures();
            state.ResumeTiming();
        }
        auto scene = Screen::scene();
        benchmark::DoNotOptimize(scene.get());
    }
    state.SetLabel(cold ? "cold cache" : "warm cache");
    machineCounters(state);
}
BENCHMARK_TEMPLATE(BM_BuildScreen, Main_Screen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_BuildScreen, Car_Select)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
