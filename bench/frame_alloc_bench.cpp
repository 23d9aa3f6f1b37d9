// Heap allocations in a steady frame, counted by replacing the global
// allocation functions: the update and the drawing of one frame of each busy
// screen, after a warm-up, with nothing changing but the animations.
// Figure: ours_allocs, allocations per frame, against goal_allocs 0.
#include "ScreenBench.hpp"

#include "game/app/Script_Points.hpp"

#include "game/app/GameState.hpp"
#include "game/race/Race_Box2d.hpp"
#include "game/screens/accessories/Car_Accessories.hpp"
#include "game/screens/care/Car_CareView.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long long> g_allocations{0};
// Only the game thread's frame is measured: the picture decoders, the shot
// writers and the GL driver's threads keep their own pace.
thread_local bool t_counted = false;
void countOne()
{
    if (t_counted) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

// GCC takes the free() in the sized deletes for a mismatch with the operator
// new it does not see as ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    countOne();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Every form, so no library (the GL driver's compiler) frees through ours what
// the default allocator gave it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    countOne();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align)
{
    countOne();
    const std::size_t a = std::max(std::size_t(align), sizeof(void*));
    if (void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept
{
    return operator new(size, align, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

using namespace engine;
using namespace screen_bench;
using namespace script_points;

namespace
{

template <class Screen> void steadyFrames(benchmark::State& state, int car, const char* input)
{
    game("garage-alloc-bench");
    Which_Car = car;
    Director::instance().replaceScene(Screen::scene().get());
    game().advanceFrames(8 * 60); // entrances over
    if (input) game().step(input);
    for (int i = 0; i < bench::size(60, 2); ++i)
        gameFrame();
    // Counted around the frame alone: the benchmark library allocates in its
    // own loop (its statistics after the last iteration).
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        t_counted = true;
        const long long before = g_allocations.load();
        gameFrame();
        allocations += g_allocations.load() - before;
        t_counted = false;
        ++frames;
    }
    bench::figure(state, "allocs", double(allocations) / double(frames), 0);
    machineCounters(state);
}

void BM_CareSteadyFrame(benchmark::State& state) { steadyFrames<Car_CareView>(state, 6, nullptr); }
void BM_AccessoriesSteadyFrame(benchmark::State& state) { steadyFrames<Car_Accessories>(state, 2, nullptr); }
void BM_RaceSteadyFrame(benchmark::State& state)
{
    steadyFrames<Race_Box2d>(state, 3, ("down " + pedal(tables::Race_Accelerator)).c_str());
}

BENCHMARK(BM_CareSteadyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::size(300, 2));
BENCHMARK(BM_AccessoriesSteadyFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench::size(300, 2));
BENCHMARK(BM_RaceSteadyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::size(300, 2));

} // namespace

BENCHMARK_MAIN();
