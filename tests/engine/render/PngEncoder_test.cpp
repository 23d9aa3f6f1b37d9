#include "engine/render/PngEncoder.hpp"

#include "engine/render/Image.hpp"
#include "engine/support/InlineWorkersGuard.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace engine;

namespace
{

// Transparent rows (skipped by the compressor) between rows that differ in
// every pixel, so each band holds both kinds.
RefPtr<Image> bandedPicture(int w, int h)
{
    RefPtr<Image> img = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->setPixelRGBA(x, y,
                              (y / 7) % 3 == 0 ? 0u
                                               : uint32_t(x * 13 + y) << 24 | uint32_t(y * 29) << 16 |
                                                     uint32_t(x ^ y) << 8 | uint32_t((x + 2 * y) & 0xff));
    return img;
}

// The bands compressed one after the other on the calling thread make the
// very bytes the helper threads make.
TEST(PngEncoderTest, BandsEncodedInlineAreTheBytesOfBandsEncodedOnThreads)
{
    RefPtr<Image> img = bandedPicture(301, 97);
    for (unsigned threads : {0u, 2u, 3u, 5u})
        for (bool withAlpha : {true, false}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + (withAlpha ? " rgba" : " rgb"));
            std::vector<uint8_t> onThreads, inlineRun;
            std::string why;
            {
                testsupport::InlineWorkersGuard workers(false);
                ASSERT_TRUE(encodePng(*img, withAlpha, onThreads, why, threads)) << why;
            }
            {
                testsupport::InlineWorkersGuard workers(true);
                ASSERT_TRUE(encodePng(*img, withAlpha, inlineRun, why, threads)) << why;
            }
            EXPECT_EQ(onThreads, inlineRun);
        }
}

} // namespace
