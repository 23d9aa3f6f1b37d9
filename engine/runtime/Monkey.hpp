#pragma once
// A seeded monkey: a random stream of a small child's input played through the
// headless driver, with what must always hold checked after every event.
//
//   engine::MonkeyOptions opt;  opt.events = 5000;  opt.seed = 7;
//   engine::Monkey monkey(driver, opt);          // driver started, game running
//   monkey.setRuleCheck([] { return std::string(); });   // the game's own rules
//   engine::MonkeyReport report = monkey.run();
//   std::puts(engine::Monkey::figures(report).c_str());
//
// Events: taps and drags, slow and fast, aimed at a visible sprite or menu item
// about half the time and anywhere (edges and just past them) otherwise; up to
// five fingers down at once, moving, lifted in any order or cancelled; the back
// key; background and foreground; window resizes from 1 x 1 to 3840 x 2160;
// waits from one frame to five seconds. Each event is one script line, written
// to `scriptPath` (and flushed) before it runs, so the file always replays the
// run so far with `garage --headless --seed N --script FILE`.
//
// Rules after every event: with every finger up no touch is tracked and no
// menu is tracking one; every node whose actions step is in the running scene;
// the running scene's node count and the texture cache stay within bounds;
// then the rule check (empty: all well).
#include "engine/runtime/HeadlessDriver.hpp"

#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

struct MonkeyOptions {
    int64_t events = 1000;
    uint32_t seed = 1;
    std::string scriptPath = {}; // empty: "monkey.txt" in the driver's output folder
    size_t maxNodes = 20000;
    size_t maxTextures = 2000;
    size_t maxTextureBytes = size_t(2) << 30;
};

struct MonkeyReport {
    bool ok = true;          // no rule broken, no line refused
    bool stopped = false;    // SIGINT / SIGTERM ended the run early
    int64_t events = 0;      // events run
    uint32_t seed = 0;       //
    std::string failure;     // the broken rule, when !ok
    std::string scriptPath;  // the events so far, as a script
    double longestFrame = 0; // wall-clock seconds
    double peakMemoryMb = 0; // the process's peak resident size
    size_t peakNodes = 0;    //
    size_t peakTextures = 0; //
    // Screens in the order first reached, with the events spent on each.
    std::vector<std::pair<std::string, int64_t>> screens;
};

class Monkey
{
  public:
    Monkey(HeadlessDriver& driver, MonkeyOptions options);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    void setRuleCheck(std::function<std::string()> check) { m_ruleCheck = std::move(check); }
    MonkeyReport run();

    // The one line of figures: events, screens with events spent, longest frame, peak memory.
    static std::string figures(const MonkeyReport& report);
    // The next event's script line (for tests of the stream itself).
    std::string nextEvent();

  private:
    struct Finger {
        bool down = false;
        Vec2 at;
    };
    std::string brokenRule();
    Vec2 anywhere();
    Vec2 aimed();
    Vec2 point() { return chance(0.5) ? aimed() : anywhere(); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_random); }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    std::string waitLine();
    std::string fingerLine();
    int fingersDown() const;
    void countScreen(MonkeyReport& report);

    HeadlessDriver& m_driver;
    MonkeyOptions m_options;
    std::mt19937 m_random;
    std::function<std::string()> m_ruleCheck;
    Finger m_fingers[5];
    bool m_background = false;
    std::ofstream m_script;
};

} // namespace engine
