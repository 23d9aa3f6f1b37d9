/*
 * One-time work hangs on function-local statics: setUp installs the log check on its first call,
 * and scratchDir makes its folder when first asked, which writeScratch does for the path it
 * builds.
 */
#include "fuzz/FuzzSupport.hpp"

#include "engine/base/Log.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fuzzsupport
{

void setUp()
{
    static bool done = false;
    if (done) return;
    done = true;
    const char* show = std::getenv("GARAGE_FUZZ_LOG");
    engine::Log::setStderrEnabled(show && *show == '1');
    engine::Log::addSink([](engine::LogLevel, const std::string& text) {
        constexpr size_t kLongest = 8192;
        if (text.size() > kLongest) {
            // A line of 8192 bytes still passes and 8193 aborts; the report prints just the first
            // 200.
            std::fprintf(stderr, "log line of %zu bytes: %.200s...\n", text.size(), text.c_str());
            std::abort();
        }
    });
}

const std::string& scratchDir()
{
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/garage-fuzz-XXXXXX";
        // mkdtemp fills in the X's in place, so the pattern becomes the folder's path.
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir;
}

std::string writeScratch(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = scratchDir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) std::abort();
    return path;
}

} // namespace fuzzsupport
