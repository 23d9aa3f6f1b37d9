#pragma once
// Frame figures from the game itself (`garage --frame-stats`): every frame's
// update and drawing time and draw calls, gathered per screen (the running
// scene's first layer, or the transition), and a table of them at the end.
//
//   engine::FrameStats stats;   // observes the director from now on
//   ... frames ...
//   std::printf("%s", stats.table().c_str());
#include <map>
#include <string>
#include <vector>

namespace engine
{

class FrameStats
{
  public:
    FrameStats();  // starts observing
    ~FrameStats(); // stops
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    struct Frame {
        double update, draw;
        int drawCalls;
    };
    const std::map<std::string, std::vector<Frame>>& frames() const { return m_frames; }
    // One row per screen: frames, median and longest update and draw (ms),
    // median and most draw calls.
    std::string table() const;

  private:
    std::map<std::string, std::vector<Frame>> m_frames;
};

} // namespace engine
