/*
 * Serves 32-bit random values from an installed generator, or from the system source when none is
 * set. Each draw goes through next32, so replacing the generator in the shared state switches the
 * derived doubles and bounded values too.
 */
#include "engine/base/Random.hpp"

#include <cassert>
#include <cstdlib>
#include <memory>
#include <random>

namespace engine
{

namespace
{

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 36))
#define ENGINE_HAVE_ARC4RANDOM 1
#endif

uint32_t systemNext()
{
#ifdef ENGINE_HAVE_ARC4RANDOM
    return ::arc4random();
#else
    // Seeded once, on the first call that reaches it.
    static std::mt19937 gen([] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd()};
        return std::mt19937(seq);
    }());
    return uint32_t(gen());
#endif
}

struct RandomState {
    std::function<uint32_t()> generator; // empty: system source
};

RandomState& state()
{
    static RandomState s;
    return s;
}

} // namespace

uint32_t Random::next32()
{
    auto& g = state().generator;
    return g ? g() : systemNext();
}

// The largest draw, 4294967295, gives a value just below 1; a double holds it exactly.
double Random::nextUnit() { return double(next32()) * (1.0 / 4294967296.0); }

uint32_t Random::nextBelow(uint32_t n)
{
    assert(n > 0 && "nextBelow needs a positive range");
    // A draw of 10 with n = 4 gives 2. With asserts compiled out, n = 0 returns 0 and consumes no
    // draw.
    return n == 0 ? 0 : next32() % n;
}

void Random::setSeed(uint32_t seed)
{
    // Held by shared_ptr so that copies of the std::function advance one common sequence.
    auto gen = std::make_shared<std::mt19937>(seed);
    state().generator = [gen] { return uint32_t((*gen)()); };
}

void Random::setGenerator(std::function<uint32_t()> generator) { state().generator = std::move(generator); }

void Random::useSystemSource() { state().generator = nullptr; }

bool Random::isDeterministic() { return bool(state().generator); }

} // namespace engine
