#pragma once
// Shared set-up of the engine benchmarks: a headless renderer kept for the whole
// program, machine facts as counters (core count, Mesa's thread setting),
// generated pictures. LP_NUM_THREADS=1 pins Mesa's CPU driver to one thread for
// comparable figures; GARAGE_RENDERER=software measures the fallback.
// GARAGE_BENCH_TINY=1 (CI) asks for the smallest meaningful run of each
// benchmark, only to keep it building and running.
// Figures with a goal are counters ours_<unit>, goal_<unit> and, where the same
// work has a raw SDL or peer figure, peer_<unit> (lower is better; met when
// ours <= goal); scripts/bench makes one table of them.
#include "engine/render/Image.hpp"
#include "engine/render/SdlRenderer.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bench
{

// True under GARAGE_BENCH_TINY=1: one round, one scene, a small picture.
inline bool tiny()
{
    static const bool on = [] {
        const char* v = std::getenv("GARAGE_BENCH_TINY");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
}

// `normal` in a real run, `small` in a tiny one.
template <class T> T size(T normal, T small) { return tiny() ? small : normal; }

// The middle of a set of timings (0 for none).
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds since `t0`.
inline double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A benchmark's least running time: `seconds`, or almost none in a tiny run
// (a benchmark's own MinTime wins over --benchmark_min_time).
inline double minTime(double seconds) { return tiny() ? 1e-3 : seconds; }

// One figure of the table: ours against the goal, and the peer's where there is one.
inline void figure(benchmark::State& state, const std::string& unit, double ours, double goal)
{
    state.counters["ours_" + unit] = ours;
    state.counters["goal_" + unit] = goal;
}
inline void figure(benchmark::State& state, const std::string& unit, double ours, double goal, double peer)
{
    figure(state, unit, ours, goal);
    state.counters["peer_" + unit] = peer;
}

inline engine::SdlRenderer& renderer()
{
    static std::unique_ptr<engine::SdlRenderer> r = engine::SdlRenderer::createHeadless(1024, 768);
    if (!r) std::abort();
    return *r;
}

inline void machineCounters(benchmark::State& state)
{
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    const char* lp = std::getenv("LP_NUM_THREADS");
    state.counters["lp_threads"] = lp ? std::atof(lp) : -1; // -1: Mesa's default (all cores)
    state.counters["software"] = renderer().isSoftware() ? 1 : 0;
}

// A picture with some structure (a soft disc on a gradient), so uploads and
// PNG files are not trivially compressible.
inline engine::RefPtr<engine::Image> makePicture(int w, int h, uint32_t seed)
{
    auto img = engine::Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x - w * 0.5f) / (w * 0.5f), dy = (y - h * 0.5f) / (h * 0.5f);
            const float d = dx * dx + dy * dy;
            const uint32_t r = (x * 255 / w + seed * 37) & 0xff, g = (y * 255 / h + seed * 11) & 0xff;
            const uint32_t b = (seed * 97 + uint32_t(x / 16 + y / 16) * 8) & 0xff; // flat patches, like art
            const uint32_t a = d < 1 ? 255 : d < 1.2f ? uint32_t((1.2f - d) * 5 * 255) : 0;
            img->setPixelRGBA(x, y, r << 24 | g << 16 | b << 8 | a);
        }
    return img;
}

} // namespace bench
