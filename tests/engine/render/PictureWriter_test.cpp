#include "engine/render/PictureWriter.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#include "engine/support/InlineWorkersGuard.hpp"
#include "engine/support/SdlSupport.hpp"
#include "engine/support/WriteFaultGuard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

using namespace engine;

namespace
{

// Soft alpha over colours that differ in every pixel: nothing is left out or rounded.
RefPtr<Image> picture(int w, int h, uint32_t seed)
{
    auto img = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->setPixelRGBA(x, y,
                              uint32_t(x * 23 + seed) << 24 | uint32_t(y * 41) << 16 |
                                  uint32_t((x + y) * 7) << 8 | uint32_t((x * y + seed) & 0xff));
    return img;
}

void expectSamePixels(const Image& want, const std::string& path, bool withAlpha)
{
    auto back = Image::createFromFile(path); // SDL_image decodes it
    ASSERT_TRUE(back) << path;
    ASSERT_EQ(back->width(), want.width());
    ASSERT_EQ(back->height(), want.height());
    int wrong = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const uint32_t expected = withAlpha ? want.pixelRGBA(x, y) : want.pixelRGBA(x, y) | 0xffu;
            if (back->pixelRGBA(x, y) != expected) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << path;
}

// Many pictures, some for the same path: each file holds the last picture
// handed over for it, and every pixel survives the trip.
TEST(PictureWriterTest, EveryPictureArrivesWholeAndTheLastOneForAPathWins)
{
    testsupport::TempDir dir;
    std::vector<RefPtr<Image>> kept;
    {
        PictureWriter writer(3);
        for (uint32_t i = 0; i < 12; ++i) {
            kept.push_back(picture(17, 9, i));
            auto copy = Image::create(17, 9);
            std::copy(kept.back()->data(), kept.back()->data() + 17 * 9 * 4, copy->data());
            writer.write(copy, dir.file("p" + std::to_string(i % 4) + ".png"), i % 2 == 0);
        }
        EXPECT_TRUE(writer.finish().empty());
        EXPECT_EQ(writer.pending(), 0u);
    }
    for (uint32_t i = 8; i < 12; ++i)
        expectSamePixels(*kept[i], dir.file("p" + std::to_string(i % 4) + ".png"), i % 2 == 0);
}

// A write that fails is told by finish() on the caller's thread, with the path
// and the reason, and logged there; the others are written.
TEST(PictureWriterTest, AFailedWriteIsReportedAndLoggedByFinish)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.file("full"));
    LogCapture log;
    PictureWriter writer(2);
    {
        WriteFault fault;
        fault.folder = dir.file("full");
        fault.writeErrno = ENOSPC;
        testsupport::WriteFaultGuard guard(fault);
        writer.write(picture(8, 8, 1), dir.file("full/a.png"), true);
        writer.write(picture(8, 8, 2), dir.file("b.png"), true);
        const std::vector<std::string> failures = writer.finish();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("full/a.png"), std::string::npos) << failures[0];
        EXPECT_NE(failures[0].find("No space left on device"), std::string::npos) << failures[0];
    }
    EXPECT_EQ(log.count(LogLevel::Error, "full/a.png"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("full/a.png")));
    expectSamePixels(*picture(8, 8, 2), dir.file("b.png"), true);
    EXPECT_TRUE(writer.finish().empty()) << "failures are told once";
}

RefPtr<Image> turned(const Image& image)
{
    RefPtr<Image> out = Image::create(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out->setPixelRGBA(x, image.height() - 1 - y, image.pixelRGBA(x, y));
    return out;
}

bool samePixels(const Image& a, const Image& b)
{
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.data(), a.data() + size_t(a.width()) * size_t(a.height()) * 4, b.data());
}

// Each case on worker threads and inline.
const bool kInlineOrNot[] = {false, true};

// The writer turns and frees only a picture it holds alone: one its caller
// still holds is copied, and the caller's pixels stay as they were.
TEST(PictureWriterTest, APictureTheCallerStillHoldsIsWrittenFromACopy)
{
    for (bool inlineRun : kInlineOrNot) {
        SCOPED_TRACE(inlineRun ? "inline" : "on threads");
        testsupport::InlineWorkersGuard workers(inlineRun);
        testsupport::TempDir dir;
        RefPtr<Image> kept = picture(9, 7, 3);
        {
            PictureWriter writer(2);
            writer.write(kept, dir.file("up.png"), true, true);
            writer.write(kept, dir.file("as-is.png"), true, false);
            EXPECT_TRUE(writer.finish().empty());
        }
        EXPECT_EQ(kept->refCount(), 1);
        EXPECT_TRUE(samePixels(*kept, *picture(9, 7, 3))) << "the caller's picture was changed";
        expectSamePixels(*turned(*kept), dir.file("up.png"), true);
        expectSamePixels(*kept, dir.file("as-is.png"), true);
    }
}

// A picture written comes back as the spare, once: filled again and handed
// over it is written with its new pixels, and a caller's own picture never
// comes back.
TEST(PictureWriterTest, AWrittenPictureComesBackToBeFilledAgain)
{
    for (bool inlineRun : kInlineOrNot) {
        SCOPED_TRACE(inlineRun ? "inline" : "on threads");
        testsupport::InlineWorkersGuard workers(inlineRun);
        testsupport::TempDir dir;
        PictureWriter writer(2);
        EXPECT_FALSE(writer.takeSpare());
        writer.write(picture(9, 7, 1), dir.file("first.png"), true);
        EXPECT_TRUE(writer.finish().empty());
        RefPtr<Image> spare = writer.takeSpare();
        ASSERT_TRUE(spare);
        EXPECT_EQ(spare->refCount(), 1);
        EXPECT_FALSE(writer.takeSpare()) << "one taker";
        const RefPtr<Image> second = picture(9, 7, 2);
        std::copy(second->data(), second->data() + 9 * 7 * 4, spare->data());
        writer.write(std::move(spare), dir.file("second.png"), true);
        RefPtr<Image> kept = picture(9, 7, 3);
        writer.write(kept, dir.file("third.png"), true);
        EXPECT_TRUE(writer.finish().empty());
        expectSamePixels(*picture(9, 7, 1), dir.file("first.png"), true);
        expectSamePixels(*second, dir.file("second.png"), true);
        RefPtr<Image> back = writer.takeSpare();
        ASSERT_TRUE(back);
        EXPECT_NE(back.get(), kept.get());
        EXPECT_EQ(kept->refCount(), 1);
    }
}

// Where a picture goes and the write fault it meets are taken when it is
// handed over: changing either afterwards (on the game thread, while a
// worker writes) does not reach it.
TEST(PictureWriterTest, TheFolderAndTheFaultAreThoseInForceWhenAPictureIsHandedOver)
{
    for (bool inlineRun : kInlineOrNot) {
        SCOPED_TRACE(inlineRun ? "inline" : "on threads");
        testsupport::InlineWorkersGuard workers(inlineRun);
        testsupport::TempDir first, second;
        testsupport::FileRootsGuard roots(first.path(), first.path());
        LogCapture log;
        PictureWriter writer(2);
        {
            WriteFault fault;
            fault.folder = first.file("failing");
            fault.writeErrno = EIO;
            testsupport::WriteFaultGuard guard(fault);
            writer.write(picture(6, 5, 1), "failing/a.png", true);
        }
        writer.write(picture(6, 5, 2), "b.png", true);
        FileUtils::instance().setWritablePath(second.path());
        const std::vector<std::string> failures = writer.finish();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("failing/a.png"), std::string::npos) << failures[0];
        EXPECT_NE(failures[0].find("Input/output error"), std::string::npos) << failures[0];
        expectSamePixels(*picture(6, 5, 2), first.file("b.png"), true);
        EXPECT_FALSE(std::filesystem::exists(second.file("b.png")));
    }
}

} // namespace
