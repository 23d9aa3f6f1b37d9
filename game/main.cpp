// The `garage` program: the game in a window, or headless for scripts, tests
// and the tour. It plays the host application's part: library load, then the
// renderer-initialisation entry point with the surface size.
#include "engine/base/GameThread.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/KeyValueStore.hpp"
#include "engine/platform/StartTrace.hpp"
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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{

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

int main(int argc, char** argv)
{
    engine::StartTrace::mark("main");
    // This thread runs the game: the scene, the log's sinks, the store.
    engine::claimGameThread();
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
