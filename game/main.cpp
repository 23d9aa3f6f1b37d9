// The `garage` program: the game in a window, or headless for scripts, tests
// and the tour. It plays the host application's part: library load, then the
// renderer-initialisation entry point with the surface size. In a browser it
// is the page's game alone (runBrowser).
#include "engine/base/GameThread.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/BrowserPlatform.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/KeyValueStore.hpp"
#include "engine/platform/StartTrace.hpp"
#include "engine/runtime/BrowserLoop.hpp"
#include "engine/runtime/DesktopLoop.hpp"
#include "engine/runtime/FrameStats.hpp"
#include "engine/runtime/HeadlessDriver.hpp"
#include "engine/runtime/Monkey.hpp"
#include "engine/scene/Director.hpp"
#include "game/app/Garage_Options.hpp"
#include "game/app/HeadlessGame.hpp"
#include "game/app/NativeEntry.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/app/Tour.hpp"
#include "game/host/Host_Callbacks.hpp"

#include <cstdio>
#include <cstdlib>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

#ifdef __EMSCRIPTEN__
// The page's folders: the file package unpacks the assets into the first,
// the second is kept in the browser's IndexedDB.
constexpr const char* kBrowserAssets = "/assets";
constexpr const char* kBrowserData = "/data";
// The page's frame figures for bench/web, kept from the first frame when the
// page's address asks for them (?frame-stats); and what the functions the
// page calls last returned (it reads the text at once).
std::unique_ptr<engine::FrameStats> browserStats;
std::string browserReply;
#endif

// Where the game reads and writes: in log.txt for a headless run (its sink is
// up once the driver started), on the terminal with --verbose.
void logFolders()
{
    auto& files = engine::FileUtils::instance();
    engine::logInfo("assets: %s", files.assetRoot().c_str());
    engine::logInfo("writable folder: %s", files.writablePath().c_str());
}

int runWindow(const Garage_Options& o)
{
    engine::DesktopOptions desktop;
    desktop.title = "Garage";
    desktop.width = 1024;
    desktop.height = 768;
    desktop.resizable = true;
    desktop.maxFrames = o.frames;
    engine::DesktopLoop loop(desktop);
    std::unique_ptr<engine::FrameStats> stats;
    if (o.frameStats) stats = std::make_unique<engine::FrameStats>();
    loop.setSurfaceCreated([](int width, int height) { Native_Renderer_Init(width, height); });
    logFolders();
    Native_Library_Load(nullptr);
    if (!loop.open()) {
        if (loop.noDisplay())
            std::fprintf(
                stderr,
                "garage: no display found (DISPLAY and WAYLAND_DISPLAY name none that answers), so "
                "there is no window to play in.\n"
                "  Without one: 'garage --tour DIR' writes a screenshot of every screen into DIR, and\n"
                "  'garage --headless --script FILE --out DIR' plays a script (see garage --help).\n");
        else
            std::fprintf(stderr, "garage: no window could be opened (is a display available?)\n");
        return Garage_Exit_No_Window;
    }
    const int code = loop.run();
    if (stats) std::printf("%s", stats->table().c_str());
    stats.reset();
    Native_Shutdown();
    return code;
}

#ifdef __EMSCRIPTEN__
// The page's game: the assets come over the network file by file, the
// writable folder is kept in the browser. Starts once that folder is loaded
// (the car and the pictures of earlier visits) and the start screen's files
// have come, and then belongs to the browser's animation frames; main() has
// returned by then.
void startInBrowser()
{
    static engine::BrowserLoop loop;
    loop.setSurfaceCreated([](int width, int height) { Native_Renderer_Init(width, height); });
    logFolders();
    Screen_Flow::Preload_First_Screen();
    Native_Library_Load(nullptr);
    // The road's pictures next, in its order (for the car of the last visit);
    // the rest of the list after them.
    for (Screen_Name screen : {Screen_Name::Selection, Screen_Name::Care, Screen_Name::Accessories})
        engine::browser::fetchAssets(Screen_Flow::Pictures(screen), false);
    if (!loop.open()) {
        engine::logError("the game cannot draw in this page (no WebGL?)");
        return;
    }
    if (EM_ASM_INT({ return location.search.indexOf('frame-stats') >= 0 ? 1 : 0; }))
        browserStats = std::make_unique<engine::FrameStats>();
    // The page's host answers on this, the page's one thread (Web_Callbacks);
    // what it said before the game was up is delivered now.
    Host_Callbacks::Set_Game_Thread(std::this_thread::get_id());
    Host_Callbacks::Run_Pending();
    loop.start();
}

int runBrowser()
{
    auto& files = engine::FileUtils::instance();
    files.setAssetRoot(kBrowserAssets);
    files.setWritablePath(kBrowserData);
    // Both are asked for at once; the game starts when the second is done.
    static int waiting = 2;
    auto oneDone = [] {
        if (--waiting == 0) startInBrowser();
    };
    engine::browser::mountStorage(kBrowserData, [oneDone](bool ok, const std::string& why) {
        if (!ok) engine::logWarning("%s: what the game saves lasts for this visit only", why.c_str());
        oneDone();
    });
    std::vector<std::string> first = Screen_Flow::Pictures(Screen_Name::Main);
    const std::vector<std::string> later = Screen_Flow::Later_Pictures(Screen_Name::Main);
    first.insert(first.end(), later.begin(), later.end());
    engine::browser::fetchFirstAssets(kBrowserAssets, first, oneDone);
    return 0;
}
#endif

int runHeadless(const Garage_Options& o)
{
    engine::HeadlessOptions headless;
    headless.outDir = o.mode == Garage_Options::Mode::Tour ? o.tourDir : o.out;
    headless.seed = o.seed;
    headless.backgroundShots = true; // the run goes on while its pictures are written
    engine::HeadlessDriver driver(headless);
    if (!Start_Headless_Game(driver)) return 1;
    logFolders();
    std::unique_ptr<engine::FrameStats> stats;
    if (o.frameStats) {
        stats = std::make_unique<engine::FrameStats>();
        engine::Director::instance().setDrawEnabled(true); // every frame, for its figures
    }

    bool ok = true;
    if (o.mode == Garage_Options::Mode::Tour) {
        std::string error;
        ok = Run_Tour(driver, &error);
        if (ok)
            std::printf("tour written to %s (see tour.txt)\n", headless.outDir.c_str());
        else
            std::fprintf(stderr, "garage: the tour in %s %s\n", headless.outDir.c_str(), error.c_str());
    } else if (o.monkey > 0) {
        engine::MonkeyOptions monkeyOptions;
        monkeyOptions.events = o.monkey;
        monkeyOptions.seed = o.seed;
        engine::Monkey monkey(driver, monkeyOptions);
        monkey.setRuleCheck(Game_Broken_Rule);
        const engine::MonkeyReport report = monkey.run();
        std::printf("%s\n", engine::Monkey::figures(report).c_str());
        if (!report.ok) {
            std::fprintf(
                stderr,
                "garage: monkey: %s\ngarage: the events so far: %s (replay with --seed %u --script)\n",
                report.failure.c_str(), report.scriptPath.c_str(), report.seed);
            ok = false;
        }
    } else if (o.script == "-") {
        driver.runStepMode(std::cin, std::cout);
    } else {
        std::ifstream script(o.script);
        if (!script) {
            std::fprintf(stderr, "garage: cannot read the script '%s'\n", o.script.c_str());
            ok = false;
        } else {
            ok = driver.run(script);
            if (!ok && engine::HeadlessDriver::stopSignal() == 0)
                std::fprintf(stderr, "garage: the script stopped at a line it cannot run (see above)\n");
        }
    }
    if (stats) std::printf("%s", stats->table().c_str());
    stats.reset();
    const int stopSignal = engine::HeadlessDriver::stopSignal();
    if (stopSignal != 0) {
        // Asked to stop: leave as a finished run would, the settings on disk.
        engine::logInfo("stopped by signal %d after frame %lld", stopSignal,
                        static_cast<long long>(driver.frame()));
        std::fprintf(stderr, "garage: stopped by signal %d\n", stopSignal);
        if (engine::KeyValueStore::instance().size() > 0) (void)engine::KeyValueStore::instance().flush();
    }
    Native_Shutdown();
    if (stopSignal != 0) return 128 + stopSignal;
    return ok ? 0 : 1;
}

} // namespace

#ifdef __EMSCRIPTEN__
// For bench/web, called from the page's console. Every frame so far, per
// screen: {"Main_Screen": [[update ms, draw ms, draw calls], ...], ...}; "{}"
// when the page's address did not ask for the figures.
extern "C" EMSCRIPTEN_KEEPALIVE const char* garage_frame_stats()
{
    browserReply = "{";
    if (browserStats) {
        char frame[80];
        for (const auto& [screen, frames] : browserStats->frames()) {
            browserReply += (browserReply.size() > 1 ? ",\"" : "\"") + screen + "\":[";
            for (size_t i = 0; i < frames.size(); ++i) {
                std::snprintf(frame, sizeof frame, "%s[%.4f,%.4f,%d]", i > 0 ? "," : "",
                              frames[i].update * 1000, frames[i].draw * 1000, frames[i].drawCalls);
                browserReply += frame;
            }
            browserReply += "]";
        }
    }
    browserReply += "}";
    return browserReply.c_str();
}

// The pictures a screen (a Screen_Name, as a number) shows: those its build
// asks for now, then the later ones, one a line.
extern "C" EMSCRIPTEN_KEEPALIVE const char* garage_screen_pictures(int screen)
{
    browserReply.clear();
    if (screen < 0 || screen > int(Screen_Name::Race)) return browserReply.c_str();
    for (const auto& list :
         {Screen_Flow::Pictures(Screen_Name(screen)), Screen_Flow::Later_Pictures(Screen_Name(screen))})
        for (const std::string& name : list)
            browserReply += name + "\n";
    return browserReply.c_str();
}
#endif

int main(int argc, char** argv)
{
    engine::StartTrace::mark("main");
    // This thread runs the game: the scene, the log's sinks, the store.
    engine::claimGameThread();
#ifdef __EMSCRIPTEN__
    // The page's console shows warnings and errors; the page passes no options.
    engine::Log::setStderrMinLevel(engine::LogLevel::Warning);
    engine::StartTrace::mark("options read");
    return runBrowser();
#endif
    Garage_Options options;
    std::string error;
    switch (Parse_Garage_Options(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    case Garage_Parse_Result::Help:
        std::fputs(Garage_Usage(), stdout);
        return 0;
    case Garage_Parse_Result::Version:
        std::printf("garage %s\n", Garage_Version());
        return 0;
    case Garage_Parse_Result::Bad_Usage:
        // One line the user can read at once; the whole text would scroll it away.
        std::fprintf(stderr, "garage: %s\nsee garage --help\n", error.c_str());
        return Garage_Exit_Bad_Usage;
    case Garage_Parse_Result::Run:
        break;
    }
    // The terminal is the user's: what needs them, unless asked for all.
    // Headless runs and the tour keep every line in their log.txt.
    if (!options.verbose) engine::Log::setStderrMinLevel(engine::LogLevel::Warning);

    auto& files = engine::FileUtils::instance();
    if (!options.assets.empty()) files.setAssetRoot(options.assets);
    if (!options.data.empty()) files.setWritablePath(options.data);
    // Without its asset folder the game would be placeholders only: say where
    // it looked and stop, as for a bad option.
    std::error_code folderError;
    if (!std::filesystem::is_directory(files.assetRoot(), folderError)) {
        std::fprintf(stderr, "garage: the asset folder '%s' is missing (use --assets DIR or GARAGE_ASSETS)\n",
                     files.assetRoot().c_str());
        return Garage_Exit_Bad_Usage;
    }
    if (!files.isFileExist("MAINSCREEN_Bg.png"))
        engine::logWarning("no game pictures in '%s' (use --assets DIR)", files.assetRoot().c_str());

    engine::StartTrace::mark("options read");
    Screen_Flow::Preload_First_Screen();
    if (options.mode == Garage_Options::Mode::Window) return runWindow(options);
    return runHeadless(options);
}
