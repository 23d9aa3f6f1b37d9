/*
 * Tests the process-wide random source, which can be the system's, a seeded generator or a
 * function supplied by the test. next32() gives the raw 32-bit numbers, and nextUnit() and
 * nextBelow() reduce one such number to a fraction or to a range.
 */
#include "engine/base/Random.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace engine;

namespace
{

struct RandomTest : ::testing::Test {
    // The source is global, so a seed or a script left in place would make later tests predictable
    // too.
    void TearDown() override { Random::useSystemSource(); }
};

std::vector<uint32_t> draw(int n)
{
    std::vector<uint32_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Random::next32());
    return v;
}

TEST_F(RandomTest, SameSeedSameSequence)
{
    Random::setSeed(7);
    auto a = draw(100);
    Random::setSeed(7);
    EXPECT_EQ(draw(100), a);
    Random::setSeed(8);
    EXPECT_NE(draw(100), a);
    EXPECT_TRUE(Random::isDeterministic());
}

TEST_F(RandomTest, SeededSequenceIsTheSameOnEveryMachine)
{
    // std::mt19937 is fully specified: its 10000th output of the default seed is fixed.
    Random::setSeed(5489u);
    uint32_t v = 0;
    for (int i = 0; i < 10000; ++i)
        v = Random::next32();
    // This holds only if next32() passes on the generator's outputs unchanged, one per call.
    EXPECT_EQ(v, 4123659995u);
}

TEST_F(RandomTest, InjectedGeneratorAndReductions)
{
    // One number is used per call: 0 as it is, 0x80000000 / 2^32 = 0.5, then the largest value,
    // which must stay below 1 (as a float it would round up to 1), and 17, whose remainder by 10
    // is 7.
    std::vector<uint32_t> script{0, 0x80000000u, 0xffffffffu, 17};
    size_t i = 0;
    Random::setGenerator([&] { return script[i++ % script.size()]; });
    EXPECT_EQ(Random::next32(), 0u);
    EXPECT_DOUBLE_EQ(Random::nextUnit(), 0.5);
    EXPECT_LT(Random::nextUnit(), 1.0);
    EXPECT_EQ(Random::nextBelow(10), 7u);
}

TEST_F(RandomTest, SystemSourceVaries)
{
    Random::useSystemSource();
    EXPECT_FALSE(Random::isDeterministic());
    auto v = draw(64);
    // Allows up to three repeats among 64 draws, so that a chance collision doesn't fail the test.
    EXPECT_GT(std::set<uint32_t>(v.begin(), v.end()).size(), 60u);
}

} // namespace
