// Frame time of a scene of N sprites (rotated, scaled, tinted, semi-transparent,
// over a full-screen background) drawn headless through the scene graph, against
// a raw SDL loop that draws the very same quads with one SDL_RenderGeometry per
// quad and no scene graph. Figures: ours_ms (the engine's frame) against peer_ms
// (the raw loop's) and the frame budget; also draw_calls, cores.
#include "BenchSupport.hpp"

#include "engine/base/Random.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"

#include <SDL.h>

#include <chrono>
#include <vector>

using namespace engine;

namespace
{

// One frame at 60 frames a second.
constexpr double kFrameBudgetMs = 16.7;

struct SpriteScene {
    RefPtr<Scene> scene;
    std::vector<RefPtr<Texture>> textures; // [0] background
    // The same quads for the raw loop: texture handle + 4 vertices in pixels.
    struct RawQuad {
        SDL_Texture* texture;
        SDL_Vertex v[4];
    };
    std::vector<RawQuad> raw;
};

SpriteScene build(int count)
{
    SpriteScene s;
    s.textures.push_back(Texture::createFromImage(*bench::makePicture(1024, 768, 1), "bg"));
    for (uint32_t i = 0; i < 4; ++i)
        s.textures.push_back(Texture::createFromImage(*bench::makePicture(96, 96, i + 2), "sprite"));
    s.scene = Scene::create();
    auto bg = Sprite::createWithTexture(s.textures[0]);
    bg->setAnchorPoint({0, 0});
    s.scene->addChild(bg);
    Random::setSeed(1);
    for (int i = 0; i < count; ++i) {
        // Round-robin textures: consecutive sprites differ, as on the game's screens.
        auto sp = Sprite::createWithTexture(s.textures[1 + i % 4]);
        sp->setPosition(float(Random::nextBelow(1024)), float(Random::nextBelow(768)));
        sp->setRotation(float(Random::nextBelow(360)));
        sp->setScale(0.5f + float(Random::nextUnit()), 0.5f + float(Random::nextUnit()));
        sp->setColor({uint8_t(128 + Random::nextBelow(128)), uint8_t(128 + Random::nextBelow(128)), 255});
        sp->setOpacity(uint8_t(128 + Random::nextBelow(120)));
        s.scene->addChild(sp);
    }
    // Output and design are both 1024 x 768: pixels = design units, y flipped.
    for (Node* n : s.scene->sortedChildren()) {
        auto* sp = static_cast<Sprite*>(n);
        Vertex q[4];
        sp->quadVertices(sp->nodeToParentTransform(), q);
        SpriteScene::RawQuad rq{sp->getTexture()->handle(), {}};
        for (int k = 0; k < 4; ++k) {
            rq.v[k].position = {q[k].pos.x, 768.0f - q[k].pos.y};
            rq.v[k].color = {q[k].color.r, q[k].color.g, q[k].color.b, q[k].color.a};
            rq.v[k].tex_coord = {q[k].uv.x, q[k].uv.y};
        }
        s.raw.push_back(rq);
    }
    return s;
}

// Reading one pixel back waits for the GPU (or Mesa's threads) to finish the frame.
void finishFrame(SDL_Renderer* r)
{
    uint32_t pixel;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

void rawFrame(SdlRenderer& renderer, const SpriteScene& s)
{
    static const int kIdx[6] = {0, 1, 2, 2, 1, 3};
    SDL_Renderer* r = renderer.sdlRenderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const auto& q : s.raw)
        SDL_RenderGeometry(r, q.texture, q.v, 4, kIdx, 6);
    finishFrame(r);
}

void engineFrame(SdlRenderer& renderer, const SpriteScene& s)
{
    renderer.beginFrame({0, 0, 0, 255});
    s.scene->visit(renderer, AffineTransform::identity());
    renderer.flush();
    finishFrame(renderer.sdlRenderer());
}

void BM_SceneOfSprites(benchmark::State& state)
{
    SdlRenderer& renderer = bench::renderer();
    const SpriteScene s = build(int(state.range(0)));
    engineFrame(renderer, s); // warm-up: first use of every texture
    rawFrame(renderer, s);

    int64_t frames = 0;
    for (auto _ : state) {
        engineFrame(renderer, s);
        ++frames;
    }
    // The baseline and the engine again, the same number of frames each, timed by
    // hand one after the other so the ratio compares like with like.
    auto t0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < frames; ++i)
        rawFrame(renderer, s);
    const double rawMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
        double(frames);
    auto t1 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < frames; ++i)
        engineFrame(renderer, s);
    const double engMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count() /
        double(frames);

    bench::figure(state, "ms", engMs, kFrameBudgetMs, rawMs);
    state.counters["draw_calls"] = renderer.drawCalls();
    bench::machineCounters(state);
}

// A tiny run draws the smallest scene only.
void sceneSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(50);
    if (!bench::tiny()) b->Arg(200)->Arg(500);
}
BENCHMARK(BM_SceneOfSprites)->Apply(sceneSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
