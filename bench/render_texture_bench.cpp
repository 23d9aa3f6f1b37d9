// The hand-off render: a 2048 x 768 render texture with a scene drawn into it,
// read back (straight alpha) and saved as PNG with alpha. Reported separately:
// draw + read-back, and the PNG write. Then the PNG encode alone on the
// hand-off picture (mostly transparent, a car-sized patch of art): SDL_image's
// encoder against ours, and our whole checked write of it.
// Figures: a 2048 x 768 PNG (with alpha for the hand-off) within kPngGoalMs,
// SDL_image's encoder as the peer of ours. A tiny run uses a 512 x 192 picture.
#include "BenchSupport.hpp"

#include "engine/platform/FileUtils.hpp"
#include "engine/render/PngEncoder.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "engine/scene/Sprite.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

using namespace engine;

namespace
{

// The hand-off writes one 2048 x 768 picture with alpha between two frames.
constexpr double kPngGoalMs = 20;

int pictureWidth() { return bench::size(2048, 512); }
int pictureHeight() { return bench::size(768, 192); }

double millisecondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

RefPtr<Node> carScene(std::vector<RefPtr<Texture>>& keep)
{
    auto root = Node::create();
    keep.push_back(Texture::createFromImage(*bench::makePicture(pictureWidth(), pictureHeight(), 3), "body"));
    auto body = Sprite::createWithTexture(keep.back());
    body->setAnchorPoint({0, 0});
    root->addChild(body);
    for (uint32_t i = 0; i < 40; ++i) {
        keep.push_back(Texture::createFromImage(*bench::makePicture(128, 128, i), "part"));
        auto part = Sprite::createWithTexture(keep.back());
        part->setPosition(float(60 + (i * 97) % (pictureWidth() - 148)),
                          float(80 + (i * 61) % (pictureHeight() - 168)));
        part->setRotation(float(i * 9));
        part->setOpacity(200);
        root->addChild(part);
    }
    return root;
}

void BM_RenderAndReadBack(benchmark::State& state)
{
    bench::renderer();
    std::vector<RefPtr<Texture>> keep;
    auto scene = carScene(keep);
    auto rt = RenderTexture::create(pictureWidth(), pictureHeight());
    for (auto _ : state) {
        rt->beginWithClear({0, 0, 0, 0});
        rt->visit(scene);
        rt->end();
        auto img = rt->readImage();
        benchmark::DoNotOptimize(img->data());
    }
    bench::machineCounters(state);
}

void BM_SavePng(benchmark::State& state)
{
    bench::renderer();
    std::vector<RefPtr<Texture>> keep;
    auto scene = carScene(keep);
    auto rt = RenderTexture::create(pictureWidth(), pictureHeight());
    rt->visit(scene);
    const auto dir = std::filesystem::temp_directory_path() / "garage-bench-rt";
    FileUtils::instance().setWritablePath(dir.string());
    const bool withAlpha = state.range(0) != 0;
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!rt->saveToFile("My_Car.png", withAlpha)) state.SkipWithError("save failed");
        ms += millisecondsSince(t0);
    }
    bench::figure(state, "ms", ms / double(state.iterations()), kPngGoalMs);
    state.counters["bytes"] = double(std::filesystem::file_size(dir / "My_Car.png"));
    std::filesystem::remove_all(dir);
    bench::machineCounters(state);
}

// 2048 x 768, transparent but for a 1024 x 384 patch (a quarter of it) of
// soft-edged art in the middle: what the car leaves in the hand-off picture.
RefPtr<Image> handOffPicture()
{
    const int w = pictureWidth(), h = pictureHeight();
    auto img = Image::create(w, h);
    auto car = bench::makePicture(w / 2, h / 2, 5);
    for (int y = 0; y < car->height(); ++y)
        std::memcpy(img->data() + (size_t(y + h * 300 / 768) * size_t(w) + size_t(w / 4)) * 4,
                    car->data() + size_t(y) * size_t(car->width()) * 4, size_t(car->width()) * 4);
    return img;
}

// SDL_image's encoder of `surface` into `buffer`: the bytes written, or -1.
Sint64 encodeWithSdlImage(SDL_Surface* surface, std::vector<uint8_t>& buffer)
{
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    if (!surface || !rw || IMG_SavePNG_RW(surface, rw, 0) != 0) {
        if (rw) SDL_RWclose(rw);
        return -1;
    }
    const Sint64 bytes = SDL_RWtell(rw);
    SDL_RWclose(rw);
    return bytes;
}

// SDL_image's encoder (what saveToFile used before), into memory.
void BM_EncodePngSdlImage(benchmark::State& state)
{
    IMG_Init(IMG_INIT_PNG);
    auto img = handOffPicture();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(img->data(), img->width(), img->height(), 32,
                                                              img->width() * 4, SDL_PIXELFORMAT_RGBA32);
    std::vector<uint8_t> buffer(size_t(img->width()) * size_t(img->height()) * 5);
    Sint64 bytes = 0;
    for (auto _ : state) {
        bytes = encodeWithSdlImage(surface, buffer);
        if (bytes < 0) {
            state.SkipWithError(IMG_GetError());
            break;
        }
    }
    SDL_FreeSurface(surface);
    state.counters["bytes"] = double(bytes);
    bench::machineCounters(state);
}

void BM_EncodePng(benchmark::State& state)
{
    auto img = handOffPicture();
    std::vector<uint8_t> png;
    std::string why;
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!encodePng(*img, true, png, why)) {
            state.SkipWithError(why.c_str());
            break;
        }
        benchmark::DoNotOptimize(png.data());
        ms += millisecondsSince(t0);
    }
    // The peer: SDL_image's encoder on the same picture, as many times (at most 20).
    IMG_Init(IMG_INIT_PNG);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(img->data(), img->width(), img->height(), 32,
                                                              img->width() * 4, SDL_PIXELFORMAT_RGBA32);
    std::vector<uint8_t> buffer(size_t(img->width()) * size_t(img->height()) * 5);
    const int64_t peerRuns = std::clamp<int64_t>(state.iterations(), 1, 20);
    const auto p0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < peerRuns; ++i)
        if (encodeWithSdlImage(surface, buffer) < 0) state.SkipWithError(IMG_GetError());
    const double peer = millisecondsSince(p0) / double(peerRuns);
    SDL_FreeSurface(surface);
    bench::figure(state, "ms", ms / double(state.iterations()), kPngGoalMs, peer);
    state.counters["bytes"] = double(png.size());
    bench::machineCounters(state);
}

// Encode plus FileUtils' checked write (temporary file, fsync, rename).
void BM_SaveToFileHandOff(benchmark::State& state)
{
    auto img = handOffPicture();
    const auto dir = std::filesystem::temp_directory_path() / "garage-bench-png";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "My_Car.png").string();
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!img->saveToFile(path, true)) {
            state.SkipWithError("save failed");
            break;
        }
        ms += millisecondsSince(t0);
    }
    bench::figure(state, "ms", ms / double(state.iterations()), kPngGoalMs);
    std::error_code ec;
    state.counters["bytes"] = double(std::filesystem::file_size(path, ec));
    std::filesystem::remove_all(dir, ec);
    bench::machineCounters(state);
}

BENCHMARK(BM_RenderAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();
// Arg: 1 = with alpha (the hand-off picture), 0 = RGB (the share snapshot).
BENCHMARK(BM_SavePng)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodePngSdlImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveToFileHandOff)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
