// Screen build cost of pictures: 200 PNG files (generated into a temporary
// folder once) loaded through the texture cache cold (decode + upload) and warm
// (every file already cached: the lookup a rebuilt screen pays).
#include "BenchSupport.hpp"

#include "engine/platform/FileUtils.hpp"
#include "engine/render/TextureCache.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace
{

constexpr int kPictures = 200;

const std::vector<std::string>& pictureNames()
{
    static std::vector<std::string> names = [] {
        const auto dir = std::filesystem::temp_directory_path() / "garage-bench-cache";
        std::filesystem::create_directories(dir);
        std::vector<std::string> n;
        for (int i = 0; i < kPictures; ++i) {
            const std::string name = "picture_" + std::to_string(i) + ".png";
            // Sizes like the game's art: mostly small parts, some large panels.
            const int w = i % 10 == 0 ? 512 : 96 + (i % 5) * 32, h = i % 10 == 0 ? 384 : 96 + (i % 3) * 32;
            if (!bench::makePicture(w, h, uint32_t(i))->saveToFile((dir / name).string(), true))
                std::abort(); // logged; timings of missing pictures would mean nothing
            n.push_back(name);
        }
        FileUtils::instance().setAssetRoot(dir.string());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() / "garage-bench-cache", ec);
        });
        return n;
    }();
    return names;
}

void BM_CacheCold(benchmark::State& state)
{
    bench::renderer();
    const auto& names = pictureNames();
    for (auto _ : state) {
        TextureCache::instance().removeAllTextures();
        for (const auto& n : names)
            benchmark::DoNotOptimize(TextureCache::instance().addImage(n));
    }
    state.counters["pictures"] = kPictures;
    bench::machineCounters(state);
}

void BM_CacheWarm(benchmark::State& state)
{
    bench::renderer();
    const auto& names = pictureNames();
    for (const auto& n : names)
        TextureCache::instance().addImage(n);
    for (auto _ : state)
        for (const auto& n : names)
            benchmark::DoNotOptimize(TextureCache::instance().addImage(n));
    state.counters["pictures"] = kPictures;
    bench::machineCounters(state);
}

BENCHMARK(BM_CacheCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CacheWarm)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
