// Screen build cost of pictures: 200 PNG files (generated into a temporary
// folder once) loaded through the texture cache cold (decode + upload) and warm
// (every file already cached: the lookup a rebuilt screen pays).
// BM_CacheCold/N: N decoding workers (0: every picture decoded on the asking
// thread, as before there were workers); with workers the whole list is
// preloaded first and then asked for in order, as a screen that could not
// preload during an animation would. BM_CacheUpload: the game thread's share
// when the decodes were done ahead (upload only); BM_CacheDecode/N: the
// workers' share (decoding only, N workers).
// Counters: ours_ms, goal_ms (30 with four workers), pictures, cores.
// GARAGE_BENCH_TINY=1: ten small pictures.
#include "BenchSupport.hpp"

#include "engine/platform/FileUtils.hpp"
#include "engine/render/TextureCache.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace
{

int pictureCount() { return bench::tiny() ? 10 : 200; }

const std::vector<std::string>& pictureNames()
{
    static std::vector<std::string> names = [] {
        const auto dir = std::filesystem::temp_directory_path() / "garage-bench-cache";
        std::filesystem::create_directories(dir);
        std::vector<std::string> n;
        for (int i = 0; i < pictureCount(); ++i) {
            const std::string name = "picture_" + std::to_string(i) + ".png";
            // Sizes like the game's art: mostly small parts, some large panels.
            int w = i % 10 == 0 ? 512 : 96 + (i % 5) * 32, h = i % 10 == 0 ? 384 : 96 + (i % 3) * 32;
            if (bench::tiny()) w = h = 32;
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
    TextureCache& cache = TextureCache::instance();
    cache.setDecodeWorkers(int(state.range(0)));
    std::vector<double> runs;
    for (auto _ : state) {
        cache.removeAllTextures();
        const auto t0 = std::chrono::steady_clock::now();
        cache.preload(names);
        for (const auto& n : names)
            benchmark::DoNotOptimize(cache.addImage(n));
        runs.push_back(bench::msSince(t0));
    }
    cache.stopDecoding();
    cache.setDecodeWorkers(4);
    state.counters["ours_ms"] = bench::median(runs);
    if (state.range(0) == 4) state.counters["goal_ms"] = 30;
    state.counters["pictures"] = double(names.size());
    state.counters["workers"] = double(state.range(0));
    bench::machineCounters(state);
}

// Decoded ahead (preloaded, all decodes waited for), then asked for: what is
// left on the game thread is the upload.
void BM_CacheUpload(benchmark::State& state)
{
    bench::renderer();
    const auto& names = pictureNames();
    TextureCache& cache = TextureCache::instance();
    std::vector<double> runs;
    for (auto _ : state) {
        state.PauseTiming();
        cache.removeAllTextures();
        cache.preload(names);
        cache.finishDecoding(); // none uploaded yet
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& n : names)
            benchmark::DoNotOptimize(cache.addImage(n));
        runs.push_back(bench::msSince(t0));
    }
    state.counters["ours_ms"] = bench::median(runs);
    state.counters["pictures"] = double(names.size());
    bench::machineCounters(state);
}

// The workers' share alone: every picture decoded, none uploaded.
void BM_CacheDecode(benchmark::State& state)
{
    bench::renderer();
    const auto& names = pictureNames();
    TextureCache& cache = TextureCache::instance();
    cache.setDecodeWorkers(int(state.range(0)));
    std::vector<double> runs;
    for (auto _ : state) {
        cache.removeAllTextures();
        const auto t0 = std::chrono::steady_clock::now();
        cache.preload(names);
        cache.finishDecoding();
        runs.push_back(bench::msSince(t0));
    }
    cache.removeAllTextures();
    cache.stopDecoding();
    cache.setDecodeWorkers(4);
    state.counters["ours_ms"] = bench::median(runs);
    state.counters["pictures"] = double(names.size());
    state.counters["workers"] = double(state.range(0));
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
    state.counters["pictures"] = double(names.size());
    bench::machineCounters(state);
}

} // namespace

int main(int argc, char** argv)
{
    // Tiny: each once, to keep them building and running.
    const auto each = [](benchmark::internal::Benchmark* b) {
        if (bench::tiny()) b->Iterations(1);
        return b;
    };
    each(benchmark::RegisterBenchmark("BM_CacheCold", BM_CacheCold)->Arg(0)->Arg(4))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    each(benchmark::RegisterBenchmark("BM_CacheDecode", BM_CacheDecode)->Arg(1)->Arg(4))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    each(benchmark::RegisterBenchmark("BM_CacheUpload", BM_CacheUpload))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    each(benchmark::RegisterBenchmark("BM_CacheWarm", BM_CacheWarm))
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
