// Our renderer against a real peer (SFML 2.5) on the game's own busiest frames.
//
// The scenes are the tour's dumps (busy_*.json: the draw list of each
// screen's busiest frame, see DESIGN.md). They come from GARAGE_PEER_DUMPS
// when set (a folder of a `garage --tour` run); otherwise the benchmark plays
// the tour itself, in this process, into a temporary folder. Each scene is
// then drawn:
//   ours: the dump's quads through SdlRenderer's normal batched path (each
//         quad one drawTriangles call, as sprites submit them; textures from
//         the texture cache), headless as the game draws;
//   plain peer: bench/peer/sfml_peer on the same dump, a child process
//         (under xvfb-run when there is no DISPLAY: SFML needs GLX);
//   tuned peer: sfml_peer --tuned, which also skips blending for opaque
//         pictures, samples pixel-exact quads nearest-pixel and cuts quads
//         to their picture's visible rectangle, as any SFML program could.
// Each frame on every side: clear, draw everything, read one pixel back
// (glReadPixels, which waits for Mesa to finish the frame). Figures are
// medians of per-frame times over the same number of frames.
//
// Counters: ours_ms, plain_ms (the plain peer), peer_ms (the tuned peer, the
// one the goal is against), ours_x (ours / tuned), goal_x (0.8), quads,
// draw_calls, overdraw (pixels our frame fills per screen of pixels) and
// overdraw_unculled (the same without leaving out what opaque pictures above
// cover), ours_screens and goal_screens (overdraw against its goal: 1.5, 3
// for the replay's page turn), plain_arrays, peer_arrays, and how far the pictures differ:
// diff_mean (mean absolute channel difference, 0-255), diff_px (share of
// pixels where a channel differs by more than 32) and diff_any (share of
// pixels differing at all), for ours against the plain peer (diff_*), ours
// against the tuned one (tuned_diff_*) and the tuned peer against the plain
// one (peers_diff_*); plus the machine counters. The pictures of each scene
// are written to GARAGE_PEER_OUT (default: the temporary folder) as
// NAME.ours.png, NAME.peer.png (plain) and NAME.tuned.png.
//
// GARAGE_BENCH_TINY=1: the first scene only (the start screen, played up to
// its dump), a few frames; without a display for the peer, ours alone (the
// label says the peer was skipped).
#include "peer/DumpReader.hpp"

#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/runtime/HeadlessDriver.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "game/app/HeadlessGame.hpp"
#include "game/app/Tour.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

using namespace engine;

namespace
{

bool tiny()
{
    const char* t = std::getenv("GARAGE_BENCH_TINY");
    return t && std::string(t) == "1";
}

const std::string& tempDir()
{
    static const std::string dir = std::filesystem::temp_directory_path().string() + "/garage-peer-bench";
    return dir;
}

std::string outDir()
{
    const char* out = std::getenv("GARAGE_PEER_OUT");
    return out && *out ? out : tempDir() + "/pictures";
}

// The game, booted headless once: its renderer is the one we measure, and
// without GARAGE_PEER_DUMPS it plays the tour to make the dumps.
HeadlessDriver& game()
{
    static std::unique_ptr<HeadlessDriver> driver = [] {
        FileUtils::instance().setAssetRoot(GARAGE_BENCH_ASSETS);
        std::filesystem::remove_all(tempDir());
        FileUtils::instance().setWritablePath(tempDir() + "/data");
        HeadlessOptions options;
        options.outDir = tempDir() + "/tour";
        options.recordAudio = false;
        auto d = std::make_unique<HeadlessDriver>(options);
        if (!Start_Headless_Game(*d)) std::abort();
        return d;
    }();
    return *driver;
}

// The folder holding the dumps.
std::string dumpFolder()
{
    const char* given = std::getenv("GARAGE_PEER_DUMPS");
    if (given && *given) return given;
    HeadlessDriver& d = game();
    std::string error;
    if (tiny()) {
        // The tour up to its first dump: the start screen, shutter rolling.
        for (const Tour_Step& step : Tour_Steps()) {
            for (const std::string& line : step.script)
                if (!d.step(line, &error)) std::abort();
            if (!step.dump.empty()) {
                if (!d.step("dump " + step.dump, &error)) std::abort();
                break;
            }
        }
    } else if (!Run_Tour(d, &error)) {
        std::fprintf(stderr, "peer_bench: the tour failed: %s\n", error.c_str());
        std::abort();
    }
    return d.outDir();
}

std::vector<std::string> sceneNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("busy_", 0) == 0 && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    if (tiny() && names.size() > 1) names.resize(1);
    return names;
}

// [SECTION] our side
struct OurOp {
    peer::DumpOp::Kind kind = peer::DumpOp::Kind::Draw;
    Texture* texture = nullptr; // Draw: the picture; BeginTarget: the target
    BlendMode blend = BlendMode::Alpha;
    std::vector<Vertex> vertices; // target units (design space on the screen)
    std::vector<int> indices;
    Color4B clear;
    bool keepsInside = false; // BeginTarget: drawing keeps inside `inside`
    fill::PixelBox inside;
};

struct OurScene {
    std::vector<RefPtr<Texture>> textures;
    std::vector<RefPtr<RenderTexture>> targets; // kept alive for their textures
    std::vector<OurOp> ops;
};

bool buildOurs(const peer::Dump& dump, OurScene& scene)
{
    SdlRenderer& r = *game().renderer();
    for (const peer::DumpTexture& t : dump.textures) {
        RefPtr<Texture> tex;
        if (t.kind == "target") {
            RefPtr<RenderTexture> rt = RenderTexture::create(t.width, t.height);
            tex = rt->getTexture();
            scene.targets.push_back(rt);
        } else {
            tex = TextureCache::instance().addImage(t.path);
            if (!tex || tex->isPlaceholder()) return false;
            if (t.premultiplied) tex->setPremultiplied(true);
        }
        tex->setLinearFilter(t.smooth);
        scene.textures.push_back(tex);
    }
    // Pixels (y down) back to target units (y up): the screen's design space
    // or a target's own pixels.
    const Size design = r.designSize();
    std::vector<float> heights{float(dump.height)};
    for (const peer::DumpOp& op : dump.ops) {
        OurOp o;
        o.kind = op.kind;
        switch (op.kind) {
        case peer::DumpOp::Kind::Clear:
            o.clear = Color4B{op.clear[0], op.clear[1], op.clear[2], op.clear[3]};
            break;
        case peer::DumpOp::Kind::BeginTarget:
            o.texture = scene.textures[size_t(op.texture)].get();
            o.keepsInside = op.keepsInside;
            o.inside = {op.inside[0], op.inside[1], op.inside[2], op.inside[3]};
            heights.push_back(float(dump.textures[size_t(op.texture)].height));
            break;
        case peer::DumpOp::Kind::EndTarget:
            if (heights.size() > 1) heights.pop_back();
            break;
        case peer::DumpOp::Kind::Draw: {
            o.texture = op.texture >= 0 ? scene.textures[size_t(op.texture)].get() : nullptr;
            o.blend = op.blend == peer::DumpBlend::Additive ? BlendMode::Additive
                      : op.blend == peer::DumpBlend::None   ? BlendMode::None
                                                            : BlendMode::Alpha;
            const bool onScreen = heights.size() == 1;
            const float sx = onScreen ? design.width / float(dump.width) : 1;
            const float sy = onScreen ? design.height / float(dump.height) : 1;
            for (const peer::DumpVertex& v : op.vertices) {
                Color4B c{v.r, v.g, v.b, v.a};
                // The renderer multiplies by alpha itself for premultiplied pictures.
                if (op.blend == peer::DumpBlend::Premultiplied && v.a > 0 && v.a < 255) {
                    c.r = uint8_t(std::min(255, v.r * 255 / v.a));
                    c.g = uint8_t(std::min(255, v.g * 255 / v.a));
                    c.b = uint8_t(std::min(255, v.b * 255 / v.a));
                }
                o.vertices.push_back({Vec2(v.x * sx, (heights.back() - v.y) * sy), c, Vec2(v.u, v.v)});
            }
            o.indices = op.indices;
            break;
        }
        }
        scene.ops.push_back(std::move(o));
    }
    return true;
}

void finishFrame(SdlRenderer& r)
{
    uint32_t pixel;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r.sdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

void ourFrame(const OurScene& scene)
{
    SdlRenderer& r = *game().renderer();
    // The frame's first step is its clear: beginFrame does it.
    const bool firstClears = !scene.ops.empty() && scene.ops[0].kind == peer::DumpOp::Kind::Clear;
    r.beginFrame(firstClears ? scene.ops[0].clear : Color4B{0, 0, 0, 255});
    for (size_t i = firstClears ? 1 : 0; i < scene.ops.size(); ++i) {
        const OurOp& op = scene.ops[i];
        switch (op.kind) {
        case peer::DumpOp::Kind::Clear:
            r.clear(op.clear);
            break;
        case peer::DumpOp::Kind::BeginTarget:
            r.pushTarget(op.texture, op.keepsInside ? &op.inside : nullptr);
            break;
        case peer::DumpOp::Kind::EndTarget:
            r.popTarget();
            break;
        case peer::DumpOp::Kind::Draw:
            r.drawTriangles(op.texture, op.vertices.data(), int(op.vertices.size()), op.indices.data(),
                            int(op.indices.size()), op.blend);
            break;
        }
    }
    r.flush();
    finishFrame(r);
}

double medianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

std::string glRendererName()
{
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : game().renderer()->driverName();
}

// bench::machineCounters' figures, from the game's renderer (BenchSupport's
// own would become the current renderer and take the uploads).
void machineCounters(benchmark::State& state)
{
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    const char* lp = std::getenv("LP_NUM_THREADS");
    state.counters["lp_threads"] = lp ? std::atof(lp) : -1; // -1: Mesa's default (all cores)
    state.counters["software"] = game().renderer()->isSoftware() ? 1 : 0;
}

// [SECTION] the peer
bool onPath(const char* program)
{
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// sfml_peer --serve on one dump, a child process we take turns with: a batch
// of our frames, a batch of its frames, and so on, so that the machine's
// load changes the same for both.
class PeerProcess
{
  public:
    PeerProcess(const std::string& dumpPath, bool tuned)
    {
        std::vector<std::string> args;
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            if (!onPath("xvfb-run")) {
                m_why = "no X display and no xvfb-run";
                return;
            }
            args = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"};
        }
        args.insert(args.end(), {GARAGE_PEER_PROGRAM, dumpPath, "--serve", "--assets", GARAGE_BENCH_ASSETS});
        if (tuned) args.push_back("--tuned");
        // Close-on-exec: a second peer started later must not inherit our
        // end of this one's input, or closing it would never end this one.
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0) {
            m_why = "no pipe";
            return;
        }
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            m_why = "no pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        if (spawned != 0) {
            close(toChild[1]);
            close(fromChild[0]);
            m_pid = -1;
            m_why = "cannot start the peer";
            return;
        }
        m_in = fdopen(toChild[1], "w");
        m_out = fdopen(fromChild[0], "r");
        const std::string ready = readLine();
        char name[256] = {};
        if (std::sscanf(ready.c_str(), "ready quads %*d arrays %d renderer %255s", &m_arrays, name) != 2) {
            m_why = "the peer did not start: " + ready.substr(0, 300);
            return;
        }
        m_renderer = name;
        m_ready = true;
    }
    ~PeerProcess() { finish(); }

    // Ends the peer (the end of its input ends it); true when it exited
    // cleanly (no crash, no sanitizer report).
    bool finish()
    {
        if (m_in) std::fclose(m_in);
        if (m_out) std::fclose(m_out);
        m_in = m_out = nullptr;
        if (m_pid > 0) {
            int status = 0;
            if (waitpid(m_pid, &status, 0) == m_pid) m_clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            m_pid = -1;
        }
        return m_clean;
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool ready() const { return m_ready; }
    const std::string& why() const { return m_why; }
    const std::string& renderer() const { return m_renderer; }
    int arrays() const { return m_arrays; }

    // The peer's frame times for `frames` frames; empty when it failed.
    std::vector<double> frames(int frames)
    {
        std::vector<double> times;
        if (!request("frames " + std::to_string(frames))) return times;
        const std::string line = readLine();
        if (line.rfind("times", 0) != 0) {
            fail("the peer failed: " + line.substr(0, 300));
            return times;
        }
        std::istringstream in(line.substr(5));
        for (double t; in >> t;)
            times.push_back(t);
        return times;
    }
    bool png(const std::string& path) { return request("png " + path) && readLine() == "ok"; }

  private:
    bool request(const std::string& line)
    {
        if (!m_ready) return false;
        if (std::fprintf(m_in, "%s\n", line.c_str()) < 0 || std::fflush(m_in) != 0) {
            fail("the peer went away");
            return false;
        }
        return true;
    }
    std::string readLine()
    {
        // xvfb-run's own messages come first on a busy display server.
        std::string line;
        char buffer[1 << 16];
        while (m_out && std::fgets(buffer, sizeof buffer, m_out)) {
            line += buffer;
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
                return line;
            }
        }
        return line;
    }
    void fail(const std::string& why)
    {
        m_ready = false;
        m_why = why;
    }

    pid_t m_pid = -1;
    FILE* m_in = nullptr;
    FILE* m_out = nullptr;
    bool m_ready = false;
    bool m_clean = false;
    int m_arrays = 0;
    std::string m_why, m_renderer;
};

// Mean absolute channel difference (0-255), the share of pixels with a
// channel more than 32 apart and the share with any channel apart.
struct PictureDiff {
    double mean = 0, far = 0, any = 0;
};
bool compare(const std::string& a, const std::string& b, PictureDiff& diff)
{
    RefPtr<Image> x = Image::createFromFile(a), y = Image::createFromFile(b);
    if (!x || !y || x->width() != y->width() || x->height() != y->height()) return false;
    const size_t n = size_t(x->width()) * size_t(x->height());
    double sum = 0;
    size_t far = 0, any = 0;
    for (size_t i = 0; i < n; ++i) {
        int worst = 0;
        for (int k = 0; k < 3; ++k) {
            const int d = std::abs(int(x->data()[i * 4 + k]) - int(y->data()[i * 4 + k]));
            sum += d;
            worst = std::max(worst, d);
        }
        if (worst > 32) ++far;
        if (worst > 0) ++any;
    }
    diff.mean = sum / double(n * 3);
    diff.far = double(far) / double(n);
    diff.any = double(any) / double(n);
    return true;
}

void diffCounters(benchmark::State& state, const std::string& prefix, const std::string& a,
                  const std::string& b)
{
    PictureDiff diff;
    if (!compare(a, b, diff)) return;
    state.counters[prefix + "diff_mean"] = diff.mean;
    state.counters[prefix + "diff_px"] = diff.far;
    state.counters[prefix + "diff_any"] = diff.any;
}

// xvfb-run -a can lose the race for a display number to another program
// starting an X server at the same moment: a few tries.
std::unique_ptr<PeerProcess> startPeer(const std::string& dumpPath, bool tuned)
{
    std::unique_ptr<PeerProcess> started;
    for (int attempt = 0; attempt < 3 && !(started && started->ready()); ++attempt)
        started = std::make_unique<PeerProcess>(dumpPath, tuned);
    return started;
}

void BM_PeerScene(benchmark::State& state, const std::string& folder, const std::string& name)
{
    const std::string dumpPath = folder + "/" + name + ".json";
    peer::Dump dump;
    std::string error;
    if (!peer::readDump(dumpPath, GARAGE_BENCH_ASSETS, dump, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    OurScene scene;
    if (!buildOurs(dump, scene)) {
        state.SkipWithError("a picture of the dump cannot be loaded");
        return;
    }
    ourFrame(scene); // warm-up: first use of every texture
    for (auto _ : state)
        ourFrame(scene);

    std::unique_ptr<PeerProcess> plainSide = startPeer(dumpPath, false);
    std::unique_ptr<PeerProcess> tunedSide = startPeer(dumpPath, true);
    // Turns: a batch of our frames, then the same number of each peer's.
    const int rounds = tiny() ? 1 : 10, batch = tiny() ? 3 : 20;
    std::vector<double> ours, plain, tuned;
    for (int round = 0; round < rounds; ++round) {
        for (int f = 0; f < batch; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            ourFrame(scene);
            ours.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        for (auto [side, times] : {std::pair{plainSide.get(), &plain}, std::pair{tunedSide.get(), &tuned}})
            if (side->ready()) {
                const std::vector<double> t = side->frames(batch);
                times->insert(times->end(), t.begin(), t.end());
            }
    }
    const double oursMs = medianMs(ours);

    std::filesystem::create_directories(outDir());
    const std::string ourPng = outDir() + "/" + name + ".ours.png";
    const std::string plainPng = outDir() + "/" + name + ".peer.png";
    const std::string tunedPng = outDir() + "/" + name + ".tuned.png";
    // Overdraw: pixels filled per screen of pixels, with and without leaving
    // out what later opaque pictures cover (the frame last drawn is culled).
    SdlRenderer& r = *game().renderer();
    const double screen = double(dump.width) * double(dump.height);
    r.setCountingFill(true);
    r.setCulling(false);
    ourFrame(scene);
    state.counters["overdraw_unculled"] = r.pixelsFilled() / screen;
    r.setCulling(true);
    ourFrame(scene);
    state.counters["overdraw"] = r.pixelsFilled() / screen;
    r.setCountingFill(false);
    // The page turn draws two pictures of the scene: the page's and the one
    // beneath.
    state.counters["ours_screens"] = state.counters["overdraw"];
    state.counters["goal_screens"] = name == "busy_replay" ? 3.0 : 1.5;
    if (RefPtr<Image> picture = game().renderer()->readScreen();
        !picture || !picture->saveToFile(ourPng, false))
        state.SkipWithError("cannot write our picture");

    state.counters["ours_ms"] = oursMs;
    state.counters["quads"] = dump.quads;
    state.counters["draw_calls"] = game().renderer()->drawCalls();
    std::string label = "ours: " + glRendererName();
    const bool plainRan = plainSide->ready() && !plain.empty();
    const bool tunedRan = tunedSide->ready() && !tuned.empty();
    if (plainRan) {
        state.counters["plain_ms"] = medianMs(plain);
        state.counters["plain_arrays"] = plainSide->arrays();
        if (plainSide->png(plainPng)) diffCounters(state, "", ourPng, plainPng);
        label += ", peer: " + plainSide->renderer();
        if (!plainSide->finish()) state.SkipWithError("the plain peer did not exit cleanly");
    }
    if (tunedRan) {
        const double peerMs = medianMs(tuned);
        state.counters["peer_ms"] = peerMs;
        state.counters["ours_x"] = peerMs > 0 ? oursMs / peerMs : 0;
        state.counters["goal_x"] = 0.8;
        state.counters["peer_arrays"] = tunedSide->arrays();
        if (tunedSide->png(tunedPng)) {
            diffCounters(state, "tuned_", ourPng, tunedPng);
            if (plainRan) diffCounters(state, "peers_", tunedPng, plainPng);
        }
        if (!plainRan) label += ", peer: " + tunedSide->renderer();
        if (!tunedSide->finish()) state.SkipWithError("the tuned peer did not exit cleanly");
    }
    for (auto [side, ran, which] :
         {std::tuple{plainSide.get(), plainRan, "plain"}, std::tuple{tunedSide.get(), tunedRan, "tuned"}})
        if (!ran) {
            label += std::string("; ") + which + " peer skipped (" + side->why() + ")";
            if (!tiny())
                std::fprintf(stderr, "peer_bench %s: %s peer: %s\n", name.c_str(), which,
                             side->why().c_str());
        }
    state.SetLabel(label);
    machineCounters(state);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The game's renderer is the one measured: it must exist before the
    // shared one of BenchSupport, which would otherwise become current.
    game();
    const std::string folder = dumpFolder();
    const std::vector<std::string> names = sceneNames(folder);
    if (names.empty()) {
        std::fprintf(stderr, "peer_bench: no busy_*.json in %s\n", folder.c_str());
        return 1;
    }
    for (const std::string& name : names) {
        auto* b = benchmark::RegisterBenchmark(("BM_PeerScene/" + name).c_str(), BM_PeerScene, folder, name);
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        if (tiny()) b->Iterations(2);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
