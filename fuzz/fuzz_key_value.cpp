// The key-value store's file: loaded, read, written back and loaded again.
// What held must hold: a readable object keeps every key through a write.
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/KeyValueStore.hpp"
#include "fuzz/FuzzSupport.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::setUp();
    const std::string path = fuzzsupport::writeScratch("settings.json", data, size);
    engine::KeyValueStore store(path);
    // The game's own keys, read with every getter.
    for (const char* key : {"music", "isAdColonyAdAvailable", "Which_Car", ""}) {
        (void)store.getBoolForKey(key, true);
        (void)store.getIntegerForKey(key, 7);
        (void)store.getFloatForKey(key, 0.5f);
        (void)store.getDoubleForKey(key, 0.25);
        (void)store.getStringForKey(key, "x");
    }
    const int before = store.getIntegerForKey("music", 1);
    if (!store.setIntegerForKey("fuzz_written", 42)) std::abort();
    engine::KeyValueStore again(path);
    if (again.getIntegerForKey("fuzz_written") != 42) std::abort();
    if (again.getIntegerForKey("music", 1) != before) std::abort();
    return 0;
}
