/*
 * Collects the director's per-frame figures under the name of the screen running when each report
 * arrives, and formats them as a text table. The constructor hooks the director's frame observer,
 * which appends to m_frames; table() only reads that map, so it can be called repeatedly as frames
 * accumulate.
 */
#include "engine/runtime/FrameStats.hpp"

#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"

#include <algorithm>
#include <cstdio>

namespace engine
{

namespace
{

std::string screenOf(const Director& director)
{
    Scene* scene = director.getRunningScene();
    if (scene == nullptr) return "(none)";
    if (scene->getChildren().empty()) return scene->typeName();
    return scene->getChildren().front()->typeName();
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper middle,
// not an average: 1, 2, 3, 4 picks index 2, which is 3.
template <class T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? T() : values[values.size() / 2];
}

} // namespace

FrameStats::FrameStats()
{
    Director& director = Director::instance();
    // The callback holds this, so the destructor must clear it.
    director.setFrameObserver([this, &director](double update, double draw, int drawCalls) {
        m_frames[screenOf(director)].push_back({update, draw, drawCalls});
    });
}

FrameStats::~FrameStats() { Director::instance().setFrameObserver(nullptr); }

std::string FrameStats::table() const
{
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%-20s %7s %11s %11s %11s %11s %8s %8s\n", "screen", "frames",
                  "update_med", "update_max", "draw_med", "draw_max", "calls", "calls_max");
    out += line;
    // A screen's entry is created by its first push_back, so no list here is empty and max_element
    // can be dereferenced.
    for (const auto& [screen, frames] : m_frames) {
        std::vector<double> updates, draws;
        std::vector<int> calls;
        for (const Frame& f : frames) {
            updates.push_back(f.update * 1000);
            draws.push_back(f.draw * 1000);
            calls.push_back(f.drawCalls);
        }
        std::snprintf(line, sizeof line, "%-20s %7zu %11.3f %11.3f %11.3f %11.3f %8d %8d\n", screen.c_str(),
                      frames.size(), median(updates), *std::max_element(updates.begin(), updates.end()),
                      median(draws), *std::max_element(draws.begin(), draws.end()), median(calls),
                      *std::max_element(calls.begin(), calls.end()));
        out += line;
    }
    return out;
}

} // namespace engine
