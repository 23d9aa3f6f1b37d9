// The `garage` program: the game in a window, or headless for scripts, tests
// and the tour. It plays the host application's part: library load, then the
// renderer-initialisation entry point with the surface size.
#include "engine/base/Log.hpp"
#include "engine/platform/DesktopLoop.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "game/app/HeadlessGame.hpp"
#include "game/app/NativeEntry.hpp"
#include "game/app/Tour.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace
{

constexpr int kExitBadUsage = 2;
constexpr int kExitNoWindow = 3; // scripts/run falls back to the tour on this

const char* kUsage = "usage: garage [options]\n"
                     "\n"
                     "  (no mode)           play in a window: 1024 x 768, resizable, F11 full screen\n"
                     "  --headless          run without a window; needs --script\n"
                     "    --script FILE     play a script of timed input (FILE '-' reads standard input\n"
                     "                      line by line and answers 'ok' after each line)\n"
                     "    --out DIR         where screenshots, dumps, audio.jsonl, host.jsonl and\n"
                     "                      log.txt go (default: the current folder)\n"
                     "    --seed N          seed of the random source (default 1)\n"
                     "  --tour DIR          walk through every screen, a screenshot per step, into DIR\n"
                     "  --assets DIR        the pictures and sounds (default: the build's generated assets)\n"
                     "  --data DIR          the writable folder (default: $XDG_DATA_HOME/garage)\n"
                     "  --frames N          window mode: quit after N frames (smoke tests)\n"
                     "  --help              this text\n"
                     "\n"
                     "Script lines: seed N | wait S | tap X Y | down X Y | move X Y | up X Y |\n"
                     "  drag X1 Y1 X2 Y2 S | back | background | foreground | shot NAME | dump NAME\n"
                     "  (design points: 1024 x 768, origin at the bottom left; '#' starts a comment)\n";

struct Options {
    enum class Mode { Window, Headless, Tour } mode = Mode::Window;
    std::string script, out = ".", tourDir, assets, data;
    uint32_t seed = 1;
    int frames = 0;
};

bool parseUnsigned(const std::string& text, unsigned long long limit, unsigned long long& out)
{
    if (text.empty() || text[0] == '-') return false;
    char* end = nullptr;
    out = std::strtoull(text.c_str(), &end, 10);
    return end && *end == '\0' && out <= limit;
}

// Returns -1 to go on, else the exit code.
int parse(int argc, char** argv, Options& o)
{
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "garage: %s\n\n%s", why.c_str(), kUsage);
        return kExitBadUsage;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        unsigned long long n = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--headless") {
            o.mode = Options::Mode::Headless;
        } else if (arg == "--script") {
            if (!value(o.script)) return fail("--script needs a file (or -)");
        } else if (arg == "--out") {
            if (!value(o.out)) return fail("--out needs a folder");
        } else if (arg == "--seed") {
            if (!value(v) || !parseUnsigned(v, 0xffffffffull, n)) return fail("--seed needs a whole number");
            o.seed = uint32_t(n);
        } else if (arg == "--tour") {
            o.mode = Options::Mode::Tour;
            if (!value(o.tourDir)) return fail("--tour needs a folder");
        } else if (arg == "--assets") {
            if (!value(o.assets)) return fail("--assets needs a folder");
        } else if (arg == "--data") {
            if (!value(o.data)) return fail("--data needs a folder");
        } else if (arg == "--frames") {
            if (!value(v) || !parseUnsigned(v, 1u << 30, n)) return fail("--frames needs a whole number");
            o.frames = int(n);
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    if (o.mode == Options::Mode::Headless && o.script.empty())
        return fail("--headless needs --script FILE (or --script -)");
    return -1;
}

int runWindow(const Options& o)
{
    engine::DesktopOptions desktop;
    desktop.title = "Garage";
    desktop.width = 1024;
    desktop.height = 768;
    desktop.resizable = true;
    desktop.maxFrames = o.frames;
    engine::DesktopLoop loop(desktop);
    loop.setSurfaceCreated([](int width, int height) { Native_Renderer_Init(width, height); });
    Native_Library_Load(nullptr);
    if (!loop.open()) {
        std::fprintf(stderr, "garage: no window could be opened (is a display available?)\n");
        return kExitNoWindow;
    }
    const int code = loop.run();
    Native_Shutdown();
    return code;
}

int runHeadless(const Options& o)
{
    engine::HeadlessOptions headless;
    headless.outDir = o.mode == Options::Mode::Tour ? o.tourDir : o.out;
    headless.seed = o.seed;
    engine::HeadlessDriver driver(headless);
    if (!Start_Headless_Game(driver)) return 1;

    bool ok = true;
    if (o.mode == Options::Mode::Tour) {
        std::string error;
        ok = Run_Tour(driver, &error);
        if (ok)
            std::printf("tour written to %s (see tour.txt)\n", headless.outDir.c_str());
        else
            std::fprintf(stderr, "garage: the tour stopped: %s\n", error.c_str());
    } else if (o.script == "-") {
        driver.runStepMode(std::cin, std::cout);
    } else {
        std::ifstream script(o.script);
        if (!script) {
            std::fprintf(stderr, "garage: cannot read the script '%s'\n", o.script.c_str());
            ok = false;
        } else {
            ok = driver.run(script);
        }
    }
    Native_Shutdown();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (int code = parse(argc, argv, options); code >= 0) return code;

    auto& files = engine::FileUtils::instance();
    if (!options.assets.empty()) files.setAssetRoot(options.assets);
    if (!options.data.empty()) files.setWritablePath(options.data);
    if (!files.isFileExist("MAINSCREEN_Bg.png"))
        engine::logWarning("no game pictures in '%s' (use --assets DIR)", files.assetRoot().c_str());

    if (options.mode == Options::Mode::Window) return runWindow(options);
    return runHeadless(options);
}
