// The heaviest levels the loader accepts, as the race steps them. Times the
// race's longest frame (Longest_Frame in 1/60 s steps) right after the level
// is built, against the 16 ms of a frame: then the pile is most tangled, and
// the first step's broad phase meets every new shape.
// - moving: as many dynamic 40 x 40 point boxes as a document may hold, piled
//   on one another at the car's start above a ground, every pair touching;
// - crowded: static boxes on one spot up to DocumentLimits::maxShapePairs
//   overlapping pairs, the moving boxes piled on top of them;
// - long ground: one straight chain of DocumentLimits::maxChainBodyPoints,
//   the moving boxes on it.
#include "BenchSupport.hpp"

#include "engine/base/Log.hpp"
#include "engine/scene/Layer.hpp"
#include "game/race/Race_Box2d.hpp"
#include "levelkit/LevelDocument.hpp"
#include "levelkit/LevelLoader.hpp"

#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

constexpr double kFrameBudgetMs = 16;
constexpr float kStep = 1.0f / 60;

using levelkit::DocumentLimits;

std::string staticType() { return R"("properties":[{"name":"bodyType","type":"string","value":"static"}]})"; }

std::string crates(size_t n, int firstId, double y, const char* type)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += R"(,{"id":)" + std::to_string(firstId + int(i)) + R"(,"name":"Crate","x":492,"y":)" +
             std::to_string(y) +
             R"(,"width":40,"height":40,"properties":)"
             R"([{"name":"bodyType","type":"string","value":")" +
             type + R"("}]})";
    return s;
}

std::string mapOf(const std::string& objects)
{
    return R"({"type":"map","properties":[{"name":"mapHeightPx","type":"float","value":768}],)"
           R"("layers":[{"type":"objectgroup","objects":[)" +
           objects + "]}]}";
}

// Map y runs down from the top of a 768-point map; the car starts at (512, 384).
// The ground's points run right to left: a Box2D chain is solid on one side only.
const std::string kGround = R"({"id":1,"name":"Ground","x":0,"y":528,"polyline":[{"x":1200,"y":0},)"
                            R"({"x":-200,"y":0}],"properties":[{"name":"bodyType","type":"string",)"
                            R"("value":"static"},{"name":"friction","type":"float","value":1}]})";

std::string movingLevel()
{
    return mapOf(kGround + crates(DocumentLimits::maxMovingBodies, 100, 364, "dynamic"));
}

// As many coincident static boxes as fit in the bound with the moving pile's
// own pairs and the boxes' with the ground they stand on; the moving boxes
// start clear above them and fall onto the whole crowd.
size_t crowdedBoxes()
{
    const size_t moving = DocumentLimits::maxMovingBodies;
    const size_t room = DocumentLimits::maxShapePairs - moving * (moving - 1) / 2;
    size_t n = 1;
    while ((n + 1) * n / 2 + (n + 1) <= room) // n + 1 boxes: their pairs and theirs with the ground
        ++n;
    return n;
}

std::string crowdedLevel()
{
    return mapOf(kGround + crates(crowdedBoxes(), 1000, 488, "static") +
                 crates(DocumentLimits::maxMovingBodies, 100, 440, "dynamic"));
}

std::string longGroundLevel()
{
    // 19 points apart, right to left, under the pile.
    std::string points;
    for (size_t i = 0; i < DocumentLimits::maxChainBodyPoints; ++i)
        points += (i ? "," : "") + std::string(R"({"x":)") +
                  std::to_string(19 * double(DocumentLimits::maxChainBodyPoints - 1 - i) - 200) +
                  R"(,"y":0})";
    return mapOf(R"({"id":1,"name":"Ground","x":0,"y":528,"polyline":[)" + points + "]," + staticType() +
                 crates(DocumentLimits::maxMovingBodies, 100, 364, "dynamic"));
}

void frameOf(benchmark::State& state, const std::string& text)
{
    std::vector<std::string> errors;
    std::optional<levelkit::LevelDocument> parsed =
        levelkit::LevelDocument::parse(text, "heaviest.json", errors);
    if (!parsed || !errors.empty()) {
        state.SkipWithError(errors.empty() ? "the level does not parse" : errors.front().c_str());
        return;
    }
    const double pairs = double(parsed->shapePairs);
    auto document = std::make_shared<const levelkit::LevelDocument>(std::move(*parsed));
    const int steps = int(std::ceil(Race_Box2d::Longest_Frame / kStep - 1e-3f));
    // The loader says what it built each time; a line an iteration would be all the output.
    const engine::LogLevel level = engine::Log::minLevel();
    engine::Log::setMinLevel(engine::LogLevel::Warning);
    engine::RefPtr<engine::Layer> layer = engine::Layer::create();
    std::vector<double> frames, firsts;
    int bodies = 0, contacts = 0;
    for (auto _ : state) {
        // As the race makes its world, fresh each time: the first frame is the costly one.
        auto world = std::make_shared<b2World>(b2Vec2(0, -30));
        world->SetContinuousPhysics(true);
        world->SetAllowSleeping(true);
        levelkit::LevelLoader loader("heaviest.json", document);
        loader.addObjectsToWorld(world, layer.get());
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < steps; ++i) {
            world->Step(kStep, Race_Box2d::Velocity_Iterations, Race_Box2d::Position_Iterations);
            if (i == 0) firsts.push_back(bench::msSince(t0));
        }
        const double ms = bench::msSince(t0);
        state.SetIterationTime(ms / 1e3);
        frames.push_back(ms);
        bodies = world->GetBodyCount();
        contacts = world->GetContactCount();
    }
    engine::Log::setMinLevel(level);
    const double frame = bench::median(frames);
    bench::figure(state, "ms", frame, kFrameBudgetMs);
    state.counters["fits"] = frame <= kFrameBudgetMs ? 1 : 0;
    state.counters["first_step_ms"] = bench::median(firsts);
    state.counters["steps"] = steps;
    state.counters["pairs"] = pairs;
    state.counters["bodies"] = bodies;
    state.counters["contacts"] = contacts;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}

void BM_HeaviestLevelFrame(benchmark::State& state) { frameOf(state, movingLevel()); }
void BM_CrowdedLevelFrame(benchmark::State& state) { frameOf(state, crowdedLevel()); }
void BM_LongGroundFrame(benchmark::State& state) { frameOf(state, longGroundLevel()); }

BENCHMARK(BM_HeaviestLevelFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(bench::minTime(2.0));
BENCHMARK(BM_CrowdedLevelFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(bench::minTime(2.0));
BENCHMARK(BM_LongGroundFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(bench::minTime(2.0));

} // namespace

BENCHMARK_MAIN();
