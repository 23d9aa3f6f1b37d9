// Start-up to the first frame: the garage program run as a player starts it,
// timed from the moment it is spawned to its start trace's "first frame"
// line (GARAGE_START_TRACE=1), so loading the program and its libraries, the
// GL driver, the first screen's pictures and the first drawn frame all count.
//   BM_StartHeadless: --headless with an empty script; goal 80 ms.
//   BM_StartWindow:   a real X window, on DISPLAY, or without one on an Xvfb
//                     this program starts on a free display (the label says
//                     which); skipped with a message where there is neither.
//                     SDL_VIDEODRIVER is dropped for it (scripts/bench sets
//                     offscreen, which would measure no window). Goal 150 ms.
// Counters: ours_ms and goal_ms (medians of the runs), and from the trace
// (ms, medians): renderer_ms (program start to the renderer made),
// first_screen_ms (the game's launch: building the first screen, nearly all
// of it its pictures), draw_ms (the first frame drawn and waited for).
// GARAGE_BENCH_TINY=1: one run each.
#include "BenchSupport.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

struct StartRun {
    double firstFrameMs = -1;         // spawn to the "first frame" line
    std::map<std::string, double> at; // trace marks, ms from the program's first mark
};

// Variables put in (or, with an empty value, taken out of) the program's environment.
using EnvChanges = std::map<std::string, std::string>;

// Spawns the program with the trace on and reads its standard error until the
// program ends; false if it could not run or never showed a frame.
bool runOnce(const std::vector<std::string>& args, const EnvChanges& changes, StartRun& out)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);

    EnvChanges all = changes;
    all["GARAGE_START_TRACE"] = "1";
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (!eq || !all.count(std::string(*e, size_t(eq - *e)))) envText.emplace_back(*e);
    }
    for (const auto& [name, value] : all)
        if (!value.empty()) envText.push_back(name + "=" + value);
    std::vector<char*> env, argv;
    for (auto& e : envText)
        env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> argText = args;
    for (auto& a : argText)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    if (spawned != 0) {
        close(pipeFd[0]);
        return false;
    }
    // A program that hangs (a driver stuck at start) is ended after a minute:
    // the run fails with a message instead of holding up everything after it.
    std::mutex m;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!ended.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
            std::fprintf(stderr, "start_bench: %s showed nothing for a minute; ended\n", argv[0]);
            kill(pid, SIGKILL);
        }
    });
    FILE* err = fdopen(pipeFd[0], "r");
    char line[4096];
    while (err && std::fgets(line, sizeof line, err)) {
        double ms = 0;
        char what[256] = {};
        if (std::sscanf(line, "start-trace %lf %255[^\n]", &ms, what) != 2) continue;
        out.at[what] = ms;
        if (std::strcmp(what, "first frame") == 0 && out.firstFrameMs < 0)
            out.firstFrameMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    if (err) std::fclose(err);
    int status = 0;
    waitpid(pid, &status, 0);
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    ended.notify_all();
    watchdog.join();
    return out.firstFrameMs >= 0;
}

void startBench(benchmark::State& state, const std::vector<std::string>& args, const EnvChanges& env,
                double goalMs)
{
    const int runs = std::getenv("GARAGE_BENCH_TINY") ? 1 : 7;
    std::vector<double> total, renderer, screen, draw;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            StartRun run;
            if (!runOnce(args, env, run)) {
                state.SkipWithError("the game showed no first frame (see its log)");
                return;
            }
            total.push_back(run.firstFrameMs);
            renderer.push_back(run.at["renderer created"]);
            screen.push_back(run.at["game launched"] - run.at["music asked for"]);
            draw.push_back(run.at["first frame"] - run.at["game launched"]);
        }
    }
    state.counters["ours_ms"] = bench::median(total);
    state.counters["goal_ms"] = goalMs;
    state.counters["renderer_ms"] = bench::median(renderer);
    state.counters["first_screen_ms"] = bench::median(screen);
    state.counters["draw_ms"] = bench::median(draw);
    state.counters["runs"] = double(total.size());
    bench::machineCounters(state);
}

std::string scratch(const char* what)
{
    const std::string dir = std::filesystem::temp_directory_path().string() + "/garage-start-bench/" + what;
    std::filesystem::create_directories(dir);
    return dir;
}

// An X server of this program's own: Xvfb on the first free display (it
// picks one and writes its number to -displayfd once it takes connections).
// Stopped when the program ends.
class OwnXvfb
{
  public:
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> argText = {"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                            "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& a : argText)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            m_pid = 0;
            close(fds[0]);
            return false;
        }
        char number[32] = {};
        size_t got = 0;
        ssize_t n = 0;
        while (got + 1 < sizeof number && (n = read(fds[0], number + got, sizeof number - 1 - got)) > 0) {
            got += size_t(n);
            if (std::memchr(number, '\n', got)) break;
        }
        close(fds[0]);
        if (got == 0 || !std::isdigit(static_cast<unsigned char>(number[0]))) {
            stop();
            return false;
        }
        m_display = ":" + std::to_string(std::atoi(number));
        return true;
    }
    void stop()
    {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }
    const std::string& display() const { return m_display; }
    ~OwnXvfb() { stop(); }

  private:
    pid_t m_pid = 0;
    std::string m_display;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string garage = GARAGE_BENCH_GARAGE;
    const std::string script = scratch("script") + "/empty.txt";
    std::fclose(std::fopen(script.c_str(), "w"));
    const std::vector<std::string> headless = {garage,  "--headless",   "--script", script,
                                               "--out", scratch("out"), "--data",   scratch("data")};
    const std::vector<std::string> window = {garage, "--frames", "2", "--data", scratch("data")};

    benchmark::RegisterBenchmark("BM_StartHeadless",
                                 [&](benchmark::State& s) { startBench(s, headless, {}, 80); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // The window start on a real X server: the user's, else an Xvfb of our own.
    OwnXvfb xvfb;
    std::string display, label;
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        display = d;
        label = std::string("X on ") + d;
    } else if (xvfb.start()) {
        display = xvfb.display();
        label = "Xvfb " + display;
    }
    // Audio as the bench's caller set it; the video driver is X's, whatever
    // the caller forced for the headless figures.
    const EnvChanges windowEnv = {{"DISPLAY", display}, {"SDL_VIDEODRIVER", ""}, {"WAYLAND_DISPLAY", ""}};
    benchmark::RegisterBenchmark("BM_StartWindow",
                                 [&](benchmark::State& s) {
                                     if (display.empty()) {
                                         s.SkipWithError("no DISPLAY and no Xvfb to start: the window "
                                                         "start is not measured");
                                         for (auto _ : s) {
                                         }
                                         return;
                                     }
                                     s.SetLabel(label);
                                     startBench(s, window, windowEnv, 150);
                                 })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (display.empty())
        std::fprintf(stderr, "start_bench: no DISPLAY and no Xvfb, the window start is skipped\n");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
