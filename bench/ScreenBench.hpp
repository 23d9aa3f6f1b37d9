#pragma once
// Shared by the screen benchmarks: the game booted headless once per program,
// one game frame drawn as a window would draw it, and a raw SDL loop that draws
// the very same quads (every visible sprite, and every live particle as a quad
// of its system's picture) with no scene graph, for the ratio.
// Figures: ours_ms (a game frame: update + draw + wait for the frame) against
// peer_ms (the raw SDL frame) and the frame budget goal_ms; a screen's build
// against its cold and warm goals. Also draw_calls, sprites, cores,
// lp_threads, software. LP_NUM_THREADS=1 pins Mesa's CPU driver for
// comparable runs.
#include "BenchSupport.hpp"

#include "engine/platform/FileUtils.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/runtime/HeadlessDriver.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/app/HeadlessGame.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace screen_bench
{

// One frame at 60 frames a second.
constexpr double kFrameBudgetMs = 16.7;
// A screen's build: with every picture from its file, and from the cache.
constexpr double kColdBuildGoalMs = 150;
constexpr double kWarmBuildGoalMs = 15;

// The game booted headless once for the whole program (`name` names its
// temporary folder).
inline engine::HeadlessDriver& game(const char* name = "garage-screen-bench")
{
    static std::unique_ptr<engine::HeadlessDriver> driver = [name] {
        engine::FileUtils::instance().setAssetRoot(GARAGE_BENCH_ASSETS);
        const std::string tmp = std::filesystem::temp_directory_path().string() + "/" + name;
        engine::FileUtils::instance().setWritablePath(tmp + "/data");
        engine::HeadlessOptions options;
        options.outDir = tmp + "/out";
        options.recordAudio = false;
        auto d = std::make_unique<engine::HeadlessDriver>(options);
        if (!Start_Headless_Game(*d)) std::abort();
        return d;
    }();
    return *driver;
}

// The running screen layer as T, or null when another screen runs.
template <class T> T* runningScreen()
{
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front().get())
                                                  : nullptr;
}

inline void machineCounters(benchmark::State& state)
{
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    const char* lp = std::getenv("LP_NUM_THREADS");
    state.counters["lp_threads"] = lp ? std::atof(lp) : -1;
    state.counters["software"] = game().renderer()->isSoftware() ? 1 : 0;
}

// Reading one pixel back waits until the frame is really drawn.
inline void finishFrame()
{
    uint32_t pixel;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(game().renderer()->sdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

// One game frame: the update, then drawing as a window would.
inline void gameFrame()
{
    game().advanceFrames(1);
    engine::SdlRenderer& r = *game().renderer();
    r.beginFrame({0, 0, 0, 255});
    engine::Director::instance().drawScene();
    finishFrame();
}

struct RawQuad {
    SDL_Texture* texture;
    SDL_Vertex v[4];
};

inline void addQuad(std::vector<RawQuad>& out, SDL_Texture* texture, const engine::Vertex q[4])
{
    RawQuad rq{texture, {}};
    for (int k = 0; k < 4; ++k) {
        rq.v[k].position = {q[k].pos.x, 768.0f - q[k].pos.y};
        rq.v[k].color = {q[k].color.r, q[k].color.g, q[k].color.b, q[k].color.a};
        rq.v[k].tex_coord = {q[k].uv.x, q[k].uv.y};
    }
    out.push_back(rq);
}

// The visible sprites and particles of a subtree as raw SDL quads, in drawing order.
inline void collect(engine::Node* node, const engine::AffineTransform& parentToWorld,
                    std::vector<RawQuad>& out)
{
    using namespace engine;
    if (!node->isVisible()) return;
    const AffineTransform toWorld = parentToWorld.concat(node->nodeToParentTransform());
    const auto children = node->sortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        collect(children[i], toWorld, out);
    if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->getTexture()) {
        Vertex q[4];
        sprite->quadVertices(toWorld, q);
        addQuad(out, sprite->getTexture()->handle(), q);
    } else if (auto* particles = dynamic_cast<ParticleSystem*>(node)) {
        Texture* texture = TextureCache::instance().textureForKey(particles->config().textureFileName);
        const float half = particles->config().startSize / 2;
        for (Vec2 p : particles->particlePositions()) {
            const Vertex q[4] = {{{p.x - half, p.y - half}, {255, 255, 255, 200}, {0, 1}},
                                 {{p.x + half, p.y - half}, {255, 255, 255, 200}, {1, 1}},
                                 {{p.x - half, p.y + half}, {255, 255, 255, 200}, {0, 0}},
                                 {{p.x + half, p.y + half}, {255, 255, 255, 200}, {1, 0}}};
            addQuad(out, texture ? texture->handle() : nullptr, q);
        }
    }
    for (; i < children.size(); ++i)
        collect(children[i], toWorld, out);
}

inline void rawFrame(const std::vector<RawQuad>& quads)
{
    static const int kIdx[6] = {0, 1, 2, 2, 1, 3};
    SDL_Renderer* r = game().renderer()->sdlRenderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const auto& q : quads)
        SDL_RenderGeometry(r, q.texture, q.v, 4, kIdx, 6);
    finishFrame();
}

inline double millisecondsPer(int64_t count, const std::function<void()>& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < count; ++i)
        fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
           double(count);
}

// Frames timed by hand for the figures: as many as the benchmark ran, 60 at least.
inline int64_t timedFrames(const benchmark::State& state)
{
    return bench::tiny() ? 1 : std::max<int64_t>(state.iterations(), 60);
}

// Game frames (with `keepBusy` before each) against raw frames of the scene
// as it stands now.
inline void reportFrames(benchmark::State& state, int64_t frames, const std::function<void()>& keepBusy)
{
    std::vector<RawQuad> quads;
    collect(engine::Director::instance().getRunningScene(), engine::AffineTransform::identity(), quads);
    const double raw = millisecondsPer(frames, [&] { rawFrame(quads); });
    const double frame = millisecondsPer(frames, [&] {
        keepBusy();
        gameFrame();
    });
    bench::figure(state, "ms", frame, kFrameBudgetMs, raw);
    state.counters["draw_calls"] = game().renderer()->drawCalls();
    state.counters["sprites"] = double(quads.size());
    machineCounters(state);
}

// The busiest frame: `warmUp` frames to fill the effects, then the timed ones,
// each with `keepBusy` before it, then the counters.
inline void busiestFrames(benchmark::State& state, int warmUp, const std::function<void()>& keepBusy)
{
    if (bench::tiny()) warmUp = std::min(warmUp, 2);
    for (int i = 0; i < warmUp; ++i) {
        keepBusy();
        gameFrame();
    }
    for (auto _ : state) {
        keepBusy();
        gameFrame();
    }
    reportFrames(state, timedFrames(state), keepBusy);
}

// Building a screen's scene, with an emptied texture cache when the first
// argument is 0 (every picture from its file) and a warm one when it is 1.
inline void buildScreen(benchmark::State& state, const std::function<engine::RefPtr<engine::Scene>()>& build)
{
    const bool cold = state.range(0) == 0;
    build(); // warm the cache once
    double ms = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            engine::TextureCache::instance().removeAllTextures();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        auto scene = build();
        benchmark::DoNotOptimize(scene.get());
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetLabel(cold ? "cold cache" : "warm cache");
    bench::figure(state, "ms", ms / double(state.iterations()), cold ? kColdBuildGoalMs : kWarmBuildGoalMs);
    machineCounters(state);
}

} // namespace screen_bench
