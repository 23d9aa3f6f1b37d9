// Start-up to the first frame: the garage program run as a player starts it,
// timed from the moment it is spawned to its start trace's "first frame"
// line (GARAGE_START_TRACE=1), so loading the program and its libraries, the
// GL driver, the first screen's pictures and the first drawn frame all count.
//   BM_StartHeadless: --headless with an empty script; goal 80 ms.
//   BM_StartWindow:   a real window (only where DISPLAY is set, e.g. under
//                     Xvfb); goal 150 ms.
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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace
{

struct StartRun {
    double firstFrameMs = -1;         // spawn to the "first frame" line
    std::map<std::string, double> at; // trace marks, ms from the program's first mark
};

// Spawns the program with the trace on and reads its standard error until the
// program ends; false if it could not run or never showed a frame.
bool runOnce(const std::vector<std::string>& args, StartRun& out)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GARAGE_START_TRACE=", 19) != 0) envText.emplace_back(*e);
    envText.emplace_back("GARAGE_START_TRACE=1");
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
    return out.firstFrameMs >= 0;
}

void startBench(benchmark::State& state, const std::vector<std::string>& args, double goalMs)
{
    const int runs = std::getenv("GARAGE_BENCH_TINY") ? 1 : 7;
    std::vector<double> total, renderer, screen, draw;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            StartRun run;
            if (!runOnce(args, run)) {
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
                                 [&](benchmark::State& s) { startBench(s, headless, 80); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        benchmark::RegisterBenchmark("BM_StartWindow",
                                     [&](benchmark::State& s) { startBench(s, window, 150); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    else
        std::fprintf(stderr, "start_bench: no DISPLAY, the window start is not measured\n");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
