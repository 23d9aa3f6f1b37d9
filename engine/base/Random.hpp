#pragma once
// The platform's uniform 32-bit random source. Default: the system generator
// (arc4random where the C library has it, else a std::random_device-seeded
// generator), not reproducible. setSeed switches to a deterministic generator
// (std::mt19937 of that seed: the same seed gives the same sequence on every
// machine), for tests and scripted runs. Single-threaded.
#include <cstdint>
#include <functional>

namespace engine
{

class Random
{
  public:
    // Next uniform 32-bit value from the current source.
    static uint32_t next32();
    // Uniform in [0, 1): next32() scaled by 2^-32.
    static double nextUnit();
    // Uniform in [0, n) by modulo (n > 0), as callers that reduce modulo N do.
    static uint32_t nextBelow(uint32_t n);

    // Deterministic source seeded with `seed` from now on.
    static void setSeed(uint32_t seed);
    // Any source (tests: a scripted sequence). Null restores the default.
    static void setGenerator(std::function<uint32_t()> generator);
    // Back to the system generator.
    static void useSystemSource();
    // True while a seeded or injected generator is in use.
    static bool isDeterministic();
};

} // namespace engine
