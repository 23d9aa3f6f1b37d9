// The headless driver's script language: lines read from the input and run
// on a driver with no game (an empty director), so every command runs.
#include "engine/runtime/HeadlessDriver.hpp"
#include "fuzz/FuzzSupport.hpp"

#include <memory>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::setUp();
    static std::unique_ptr<engine::HeadlessDriver> driver = [] {
        engine::HeadlessOptions options;
        options.outDir = fuzzsupport::scratchDir();
        options.width = 64; // small frames: a shot costs little
        options.height = 48;
        options.forceSoftware = true;
        auto d = std::make_unique<engine::HeadlessDriver>(options);
        if (!d->start()) std::abort();
        return d;
    }();
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    driver->run(script);
    return 0;
}
