/*
 * Plays the game with weighted random input until the event count is reached, a stop is requested
 * or a rule breaks. Each round, nextEvent composes a script line from the finger and background
 * state it keeps, run() saves that line and passes it to the driver, and brokenRule then inspects
 * the engine. The line is flushed to the script and copied into the crash note before it runs, so
 * even a crash leaves a script that ends with the event that caused it. Positions come from the
 * live scene tree, so the choice of events depends on what the game shows.
 */
#include "engine/runtime/Monkey.hpp"

#include "engine/render/TextureCache.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/ui/Menu.hpp"
#include "engine/ui/MenuItem.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
// Defined only for AddressSanitizer builds that have the interface header; run() and the
// destructor use it to guard their callback calls.
#define GARAGE_SANITIZER_DEATH_CALLBACK 1
#endif

namespace engine
{

namespace
{

// Points are chosen and clipped in this fixed design space. A resize event changes the window but
// not these bounds.
constexpr float kWidth = 1024, kHeight = 768;

// What a crash prints: the seed, the event and the script, written before each
// event so a signal handler only has to copy it out.
char s_crashNote[1024] = {};

// Called from a signal handler, so it must not allocate, lock or use stdio: the crash may have
// happened inside any of them. An empty note means no event is under way, and nothing is printed.
void printCrashNote()
{
    if (s_crashNote[0] == '\0') return;
    const ssize_t ignored = write(STDERR_FILENO, s_crashNote, std::strlen(s_crashNote));
    (void)ignored;
}

// Restoring the default action and raising the signal again lets the process still die of the
// original signal, so its parent sees the true cause. The signal is blocked while its handler
// runs, so the raised one takes effect on return.
extern "C" void onCrashSignal(int signal)
{
    printCrashNote();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

const int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Text beyond 255 characters is cut off. Arguments go through C varargs, so strings must be passed
// as c_str() and each type must match the pattern.
template <class... Args> std::string format(const char* pattern, Args... args)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, args...);
    return buf;
}

// The peak covers the whole life of the process, including whatever ran before the monkey.
double peakMemoryMb()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

size_t countNodes(const Node& node)
{
    size_t n = 1;
    for (const auto& child : node.getChildren())
        n += countNodes(*child);
    return n;
}

// Visible sprites and enabled menu items, clipped to the window.
void collectTargets(Node& node, std::vector<Rect>& items, std::vector<Rect>& sprites)
{
    // An invisible node hides its whole subtree, whereas a fully transparent sprite below is only
    // left out itself and its children are still visited.
    if (!node.isVisible()) return;
    auto* item = dynamic_cast<MenuItem*>(&node);
    auto* sprite = dynamic_cast<Sprite*>(&node);
    if ((item && item->isEnabled()) || (sprite && node.getOpacity() > 0)) {
        const Size s = node.getContentSize();
        const Rect box = node.nodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
        const float x0 = std::max(box.minX(), 0.0f), x1 = std::min(box.maxX(), kWidth);
        const float y0 = std::max(box.minY(), 0.0f), y1 = std::min(box.maxY(), kHeight);
        // Boxes with no area left on screen are dropped. A box from x = -20 to 50 is kept as 0 to
        // 50, so a point picked in it can be touched.
        if (x1 > x0 && y1 > y0) (item ? items : sprites).push_back(Rect(x0, y0, x1 - x0, y1 - y0));
    }
    for (const auto& child : node.getChildren())
        collectTargets(*child, items, sprites);
}

bool anyMenuTracking(const Node& node)
{
    if (auto* menu = dynamic_cast<const Menu*>(&node); menu && menu->getState() == MenuState::TrackingTouch)
        return true;
    for (const auto& child : node.getChildren())
        if (anyMenuTracking(*child)) return true;
    return false;
}

// In a running tree: the running scene's, or during a transition the scenes
// it holds (they are not its children).
bool inRunningTree(const Node* node)
{
    const Node* root = node;
    while (root->getParent())
        root = root->getParent();
    // A node detached from its scene climbs to a root that is not a Scene, and so fails here even
    // if it is still marked as running.
    return root->isRunning() && dynamic_cast<const Scene*>(root) != nullptr;
}

} // namespace

// The XOR starts the monkey's generator from a different number than the one the seed line gives
// the game. The initialiser of m_random reads m_options, so m_options has to be declared before it
// in the class.
Monkey::Monkey(HeadlessDriver& driver, MonkeyOptions options)
    : m_driver(driver), m_options(std::move(options)), m_random(m_options.seed ^ 0x9e3779b9u)
{
    if (m_options.scriptPath.empty()) m_options.scriptPath = m_driver.outDir() + "/monkey.txt";
}

// run() puts the signal handlers back itself but leaves the sanitizer callback set, so it is
// removed here.
Monkey::~Monkey()
{
    s_crashNote[0] = '\0';
#ifdef GARAGE_SANITIZER_DEATH_CALLBACK
    __sanitizer_set_death_callback(nullptr);
#endif
}

int Monkey::fingersDown() const
{
    return int(
        std::count_if(std::begin(m_fingers), std::end(m_fingers), [](const Finger& f) { return f.down; }));
}

Vec2 Monkey::anywhere()
{
    // A child's thumb rests on the edges as often as anywhere: a tenth of the
    // points lie on an edge or just past it.
    if (chance(0.1)) {
        const float edgeX[] = {0, kWidth, -3, kWidth + 3};
        const float edgeY[] = {0, kHeight, -3, kHeight + 3};
        return chance(0.5) ? Vec2(edgeX[pick(4)], float(uniform(0, kHeight)))
                           : Vec2(float(uniform(0, kWidth)), edgeY[pick(4)]);
    }
    return {float(uniform(0, kWidth)), float(uniform(0, kHeight))};
}

Vec2 Monkey::aimed()
{
    std::vector<Rect> items, sprites;
    if (Scene* scene = Director::instance().getRunningScene()) collectTargets(*scene, items, sprites);
    // Menu items first when there are any: they are what moves the game on.
    const std::vector<Rect>& from = !items.empty() && (sprites.empty() || chance(0.6)) ? items : sprites;
    // With no running scene, or nothing to hit on screen, both lists are empty and there is no
    // rectangle to pick from.
    if (from.empty()) return anywhere();
    const Rect& r = from[size_t(pick(int(from.size())))];
    return {float(uniform(r.minX(), r.maxX())), float(uniform(r.minY(), r.maxY()))};
}

std::string Monkey::waitLine()
{
    const double r = uniform(0, 1);
    if (r < 0.4) return "wait 0.017"; // one frame
    if (r < 0.75) return format("wait %.3f", uniform(0.05, 1.0));
    return format("wait %.2f", uniform(1.0, 5.0));
}

// Needs at least one finger down, since it picks from that list without checking; nextEvent makes
// sure of it.
std::string Monkey::fingerLine()
{
    // Some finger is down: move one, lift one, cancel one, add one, or wait.
    std::vector<int> down, up;
    for (int i = 0; i < 5; ++i)
        (m_fingers[i].down ? down : up).push_back(i);
    // One draw decides among all branches: 12% add a finger, 43% move, 27% lift, 6% cancel and 12%
    // wait. With all five fingers down the first branch is closed and its share goes to moving,
    // making 55%.
    const double r = uniform(0, 1);
    if (r < 0.12 && !up.empty()) {
        const int id = up[size_t(pick(int(up.size())))];
        // The position is remembered because later slides are relative to it and the lift or
        // cancel is sent from it.
        m_fingers[id] = {true, point()};
        return format("down %d %.1f %.1f", id, double(m_fingers[id].at.x), double(m_fingers[id].at.y));
    }
    const int id = down[size_t(pick(int(down.size())))];
    Finger& f = m_fingers[id];
    if (r < 0.55) {
        // Mostly small slides, sometimes a jump across the screen.
        f.at = chance(0.8) ? f.at + Vec2(float(uniform(-40, 40)), float(uniform(-40, 40))) : anywhere();
        // Keeps repeated slides from drifting away: from x = 1020 a slide of +40 would give 1060
        // and is held at 1029.
        f.at = Vec2(std::clamp(f.at.x, -5.0f, kWidth + 5), std::clamp(f.at.y, -5.0f, kHeight + 5));
        return format("move %d %.1f %.1f", id, double(f.at.x), double(f.at.y));
    }
    if (r < 0.82) {
        f.down = false;
        return format("up %d %.1f %.1f", id, double(f.at.x), double(f.at.y));
    }
    if (r < 0.88) {
        f.down = false;
        return format("cancel %d %.1f %.1f", id, double(f.at.x), double(f.at.y));
    }
    return chance(0.7) ? std::string("wait 0.017") : format("wait %.3f", uniform(0.05, 0.5));
}

// Updates m_fingers and m_background as it chooses, so the returned line must be run for them to
// match the game. In the background only waits and the return are offered. Taps, drags, back,
// background and resize are reached only when no finger is held.
std::string Monkey::nextEvent()
{
    if (m_background) {
        if (chance(0.6)) {
            m_background = false;
            return "foreground";
        }
        return waitLine();
    }
    if (fingersDown() > 0) return fingerLine();
    // The cumulative limits give 30% taps, 12% drags, 12% new fingers, 36% waits, 4% back, 2%
    // background and the remaining 4% a resize.
    const double r = uniform(0, 1);
    if (r < 0.30) {
        const Vec2 p = point();
        return format("tap %.1f %.1f", double(p.x), double(p.y));
    }
    if (r < 0.42) {
        const Vec2 a = point(),
                   b = chance(0.5) ? point() : a + Vec2(float(uniform(-200, 200)), float(uniform(-200, 200)));
        // Half the drags are quick flicks and half slow pulls. The end point may lie off screen,
        // but stays far within the script's coordinate limit.
        const double seconds = chance(0.5) ? uniform(0.03, 0.2) : uniform(0.3, 2.0);
        return format("drag %.1f %.1f %.1f %.1f %.3f", double(a.x), double(a.y), double(b.x), double(b.y),
                      seconds);
    }
    if (r < 0.54) {
        const int id = pick(5);
        m_fingers[id] = {true, point()};
        return format("down %d %.1f %.1f", id, double(m_fingers[id].at.x), double(m_fingers[id].at.y));
    }
    if (r < 0.90) return waitLine();
    if (r < 0.94) return "back";
    if (r < 0.96) {
        m_background = true;
        return "background";
    }
    // Window sizes: the extremes, the usual ones, and anything between.
    static const int kSizes[][2] = {{1, 1},      {1, 768},   {1024, 1},    {3840, 2160},
                                    {1024, 768}, {800, 600}, {1920, 1080}, {2048, 1536}};
    if (chance(0.6)) {
        const auto& s = kSizes[pick(int(std::size(kSizes)))];
        return format("resize %d %d", s[0], s[1]);
    }
    // Adding 1 keeps both sides above zero, which the script would refuse.
    return format("resize %d %d", 1 + pick(3840), 1 + pick(2160));
}

// Returns the first rule found broken, or an empty string when all hold. It is meant for the
// moment after an event has run, when m_fingers agrees with what the game was sent.
std::string Monkey::brokenRule()
{
    Director& director = Director::instance();
    // Touch rules apply only with every finger up, because a held finger is rightly tracked. Taps
    // and drags lift their finger within their own line, so they count as up here.
    if (fingersDown() == 0) {
        const int tracked = director.getTouchDispatcher().activeTouchCount();
        if (tracked != 0) return format("%d touches still tracked with every finger up", tracked);
    }
    Scene* scene = director.getRunningScene();
    if (fingersDown() == 0 && scene && anyMenuTracking(*scene))
        return "a menu still tracks a touch with every finger up";
    // Catches actions that outlive their node's place in the tree and would go on changing
    // something no longer shown.
    for (Node* target : director.getActionManager().steppedTargets())
        if (!target->isRunning() || !inRunningTree(target))
            return format("actions step on a %s that has left the scene", target->typeName());
    const size_t nodes = scene ? countNodes(*scene) : 0;
    if (nodes > m_options.maxNodes)
        return format("%zu nodes in the scene (bound %zu)", nodes, m_options.maxNodes);
    const TextureCache& cache = TextureCache::instance();
    if (cache.count() > m_options.maxTextures)
        return format("%zu textures cached (bound %zu)", cache.count(), m_options.maxTextures);
    // The shift reports whole binary megabytes, rounded down: 50,000,000 bytes read as 47.
    if (cache.bytes() > m_options.maxTextureBytes)
        return format("%zu MB of textures cached", cache.bytes() >> 20);
    return m_ruleCheck ? m_ruleCheck() : std::string();
}

// Credits the event to the screen showing after it ran. Screens stay in the order first met, which
// is also the order figures() prints; a transition is counted apart from the scenes it joins.
void Monkey::countScreen(MonkeyReport& report)
{
    const std::string name = Director::instance().isInTransition() ? "(transition)" : m_driver.screenName();
    for (auto& [screen, events] : report.screens) {
        if (screen == name) {
            ++events;
            return;
        }
    }
    report.screens.emplace_back(name, 1);
}

MonkeyReport Monkey::run()
{
    MonkeyReport report;
    report.seed = m_options.seed;
    report.scriptPath = m_options.scriptPath;
    m_script.open(m_options.scriptPath, std::ios::trunc);
    if (!m_script) {
        report.ok = false;
        report.failure = "cannot write " + m_options.scriptPath;
        return report;
    }
    m_script << "# garage monkey, seed " << m_options.seed << ": replay with\n"
             << "#   garage --headless --seed " << m_options.seed << " --script " << m_options.scriptPath
             << "\n";
    // The same line goes to the script and to the driver before the first event, so a replay seeds
    // the game at the same point.
    const std::string seedLine = format("seed %u", m_options.seed);
    m_script << seedLine << '\n';
    m_script.flush();
    m_driver.step(seedLine);

    // The earlier handlers are saved in `old` at the same index as their signal, so the loop after
    // the events can restore each one.
    struct sigaction crash = {}, old[std::size(kCrashSignals)];
    crash.sa_handler = onCrashSignal;
    sigemptyset(&crash.sa_mask);
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &crash, &old[i]);
#ifdef GARAGE_SANITIZER_DEATH_CALLBACK
    // By default AddressSanitizer reports an error and exits without raising one of these signals,
    // so the note needs this second way out.
    __sanitizer_set_death_callback(printCrashNote);
#endif

    for (int64_t event = 1; event <= m_options.events; ++event) {
        if (HeadlessDriver::stopRequested()) {
            report.stopped = true;
            break;
        }
        const std::string line = nextEvent();
        m_script << line << '\n';
        // Without the flush, a crash in step() would lose the buffered line that caused it.
        m_script.flush();
        std::snprintf(s_crashNote, sizeof s_crashNote,
                      "\nmonkey: crash at seed %u, event %lld (%s); the events so far: %s\n", m_options.seed,
                      static_cast<long long>(event), line.c_str(), m_options.scriptPath.c_str());
        std::string error;
        std::string broken;
        // A refused line counts as a failure of the run. brokenRule is then skipped, so the
        // refusal stays the reported cause.
        if (!m_driver.step(line, &error)) broken = "the driver refused '" + line + "': " + error;
        if (broken.empty()) broken = brokenRule();
        // The counts and peaks are taken before the failure check, so they include the event that
        // broke a rule.
        report.events = event;
        countScreen(report);
        if (Scene* scene = Director::instance().getRunningScene())
            report.peakNodes = std::max(report.peakNodes, countNodes(*scene));
        report.peakTextures = std::max(report.peakTextures, TextureCache::instance().count());
        if (!broken.empty()) {
            report.ok = false;
            // Only the prefix passes through format() and its size limit; the broken rule is
            // appended whole.
            report.failure = format("seed %u, event %lld (%s): ", m_options.seed,
                                    static_cast<long long>(event), line.c_str()) +
                             broken;
            break;
        }
    }
    // Cleared before the handlers are restored, so a later crash is not blamed on the last event.
    s_crashNote[0] = '\0';
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &old[i], nullptr);
    report.longestFrame = m_driver.longestFrameSeconds();
    report.peakMemoryMb = peakMemoryMb();
    return report;
}

std::string Monkey::figures(const MonkeyReport& report)
{
    std::string out =
        format("monkey: seed %u, %lld events; screens", report.seed, static_cast<long long>(report.events));
    // The first screen follows a space and the others a comma, as in "screens Title 3, Map 5".
    // Appending screen by screen applies format()'s limit to each piece, not to the whole list.
    const char* sep = " ";
    for (const auto& [screen, events] : report.screens) {
        out += format("%s%s %lld", sep, screen.c_str(), static_cast<long long>(events));
        sep = ", ";
    }
    out += format("; longest frame %.1f ms; peak memory %.0f MB; peak nodes %zu; peak textures %zu",
                  report.longestFrame * 1000.0, report.peakMemoryMb, report.peakNodes, report.peakTextures);
    return out;
}

} // namespace engine
