#include "engine/render/Image.hpp"

#include "engine/base/Log.hpp"
#include "engine/render/PngEncoder.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace engine;

namespace
{

RefPtr<Image> gradient(int w, int h)
{
    auto img = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->setPixelRGBA(
                x, y, uint32_t(x * 40) << 24 | uint32_t(y * 50) << 16 | 0x3300u | uint32_t(40 + x * 30));
    return img;
}

TEST(ImageTest, NewImageIsTransparentBlackWithTopDownPixelAccess)
{
    auto img = Image::create(3, 2);
    EXPECT_EQ(img->pixelRGBA(2, 1), 0u);
    img->setPixelRGBA(2, 0, 0x11223344u);
    EXPECT_EQ(img->data()[2 * 4 + 0], 0x11); // row 0 comes first in memory
    EXPECT_EQ(img->data()[2 * 4 + 3], 0x44);
    EXPECT_EQ(img->pixelRGBA(2, 0), 0x11223344u);
}

TEST(ImageTest, PngRoundTripsWithAlpha)
{
    testsupport::TempDir dir;
    auto img = gradient(5, 4);
    ASSERT_TRUE(img->saveToFile(dir.file("g.png"), true));
    auto back = Image::createFromFile(dir.file("g.png"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 5);
    ASSERT_EQ(back->height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back->pixelRGBA(x, y), img->pixelRGBA(x, y)) << x << "," << y;
}

TEST(ImageTest, PngWithoutAlphaKeepsColoursAndIsOpaque)
{
    testsupport::TempDir dir;
    auto img = gradient(5, 4);
    ASSERT_TRUE(img->saveToFile(dir.file("g.png"), false));
    auto back = Image::createFromFile(dir.file("g.png"));
    ASSERT_TRUE(back);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back->pixelRGBA(x, y), img->pixelRGBA(x, y) | 0xffu);
}

// Pictures the PNG writer treats differently: rows with pixels, all-zero rows
// (fully transparent) at the top, between and at the bottom, and colours under
// zero alpha, which straight alpha keeps.
struct RoundTripCase {
    const char* name;
    int width, height;
    bool withAlpha;
    RefPtr<Image> (*make)(int w, int h);
};

RefPtr<Image> transparent(int w, int h) { return Image::create(w, h); }

RefPtr<Image> gradientUnderZeroAlpha(int w, int h)
{
    auto img = gradient(w, h);
    img->setPixelRGBA(1, 2, 0x40506000u);
    return img;
}

// Repeated rows between transparent ones: if the compressor reached back over
// a transparent run it did not see, these rows would decode wrong.
RefPtr<Image> stripes(int w, int h)
{
    auto img = Image::create(w, h);
    for (int y = 1; y < h; y += 2)
        for (int x = 0; x < w; ++x)
            img->setPixelRGBA(x, y, 0x20406080u + uint32_t(x % 7));
    return img;
}

// The hand-off picture: a car-sized patch of art (soft edge, flat areas) on
// transparency, and a small part far below it.
RefPtr<Image> carOnTransparency(int w, int h)
{
    auto img = Image::create(w, h);
    for (int y = 200; y < 560; ++y)
        for (int x = 500; x < 1540; ++x) {
            const float dx = (x - 1020) / 520.0f, dy = (y - 380) / 180.0f;
            const float d = dx * dx + dy * dy;
            if (d >= 1) continue;
            const uint32_t a = d < 0.9f ? 255u : uint32_t((1 - d) * 10 * 255);
            img->setPixelRGBA(x, y, uint32_t(x / 40 * 9) << 24 | uint32_t(y / 30 * 21) << 16 | 0x8000u | a);
        }
    for (int y = 700; y < 710; ++y)
        for (int x = 10; x < 30; ++x)
            img->setPixelRGBA(x, y, 0xff000080u);
    return img;
}

TEST(ImageTest, PngRoundTripsKeepEveryPixel)
{
    const RoundTripCase cases[] = {
        {"rgba_odd_size", 3, 5, true, gradientUnderZeroAlpha},
        {"rgb_odd_size", 3, 5, false, gradient},
        {"rgba_transparent", 3, 5, true, transparent},
        {"rgb_black", 3, 5, false, transparent},
        {"rgba_stripes", 40, 9, true, stripes},
        {"rgb_stripes", 40, 9, false, stripes},
        {"rgba_car_2048x768", 2048, 768, true, carOnTransparency},
        {"rgb_car_2048x768", 2048, 768, false, carOnTransparency},
    };
    testsupport::TempDir dir;
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto img = c.make(c.width, c.height);
        const std::string path = dir.file(std::string(c.name) + ".png");
        ASSERT_TRUE(img->saveToFile(path, c.withAlpha));
        auto back = Image::createFromFile(path);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->width(), c.width);
        ASSERT_EQ(back->height(), c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint32_t want = c.withAlpha ? img->pixelRGBA(x, y) : img->pixelRGBA(x, y) | 0xffu;
                if (back->pixelRGBA(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << back->pixelRGBA(x, y)
                                  << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Bands of rows compressed on several threads (a band of one row, bands that
// end or start in transparent runs, more bands than rows) decode to the very
// pixels of the picture, with and without alpha.
TEST(ImageTest, PngsCompressedInBandsKeepEveryPixel)
{
    struct Picture {
        const char* name;
        int width, height;
        RefPtr<Image> (*make)(int w, int h);
    };
    const Picture pictures[] = {
        {"stripes", 40, 9, stripes},
        {"gradient", 7, 11, gradientUnderZeroAlpha},
        {"transparent", 5, 4, transparent},
        {"car", 2048, 768, carOnTransparency},
    };
    for (const Picture& p : pictures)
        for (unsigned threads : {2u, 3u, 5u, 16u})
            for (bool withAlpha : {true, false}) {
                SCOPED_TRACE(std::string(p.name) + " threads " + std::to_string(threads) +
                             (withAlpha ? " rgba" : " rgb"));
                auto img = p.make(p.width, p.height);
                std::vector<uint8_t> png;
                std::string why;
                ASSERT_TRUE(encodePng(*img, withAlpha, png, why, threads)) << why;
                auto back = Image::createFromMemory(png, "banded.png");
                ASSERT_TRUE(back);
                ASSERT_EQ(back->width(), p.width);
                ASSERT_EQ(back->height(), p.height);
                int wrong = 0;
                for (int y = 0; y < p.height; ++y)
                    for (int x = 0; x < p.width; ++x) {
                        const uint32_t want = withAlpha ? img->pixelRGBA(x, y) : img->pixelRGBA(x, y) | 0xffu;
                        if (back->pixelRGBA(x, y) != want) ++wrong;
                    }
                EXPECT_EQ(wrong, 0);
            }
}

TEST(ImageTest, LoadsJpeg)
{
    auto img = Image::createFromFile(std::string(GARAGE_TEST_FIXTURES) + "/engine/red_blue.jpg");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 16);
    EXPECT_EQ(img->height(), 8);
    auto near = [](uint32_t p, int r, int g, int b) {
        return std::abs(int(p >> 24) - r) < 12 && std::abs(int((p >> 16) & 0xff) - g) < 12 &&
               std::abs(int((p >> 8) & 0xff) - b) < 12 && (p & 0xff) == 0xff;
    };
    EXPECT_TRUE(near(img->pixelRGBA(3, 4), 255, 0, 0));
    EXPECT_TRUE(near(img->pixelRGBA(12, 4), 0, 0, 255));
}

TEST(ImageTest, MissingOrDamagedFileIsALoggedErrorAndNull)
{
    testsupport::TempDir dir;
    testsupport::writeBytes(dir.file("bad.png"), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    LogCapture log;
    EXPECT_FALSE(Image::createFromFile(dir.file("absent.png")));
    EXPECT_FALSE(Image::createFromFile(dir.file("bad.png")));
    EXPECT_EQ(log.count(LogLevel::Error, "absent.png"), 1);
    EXPECT_EQ(log.count(LogLevel::Error, "bad.png"), 1);
}

// A picture name that leads to a FIFO, a folder, a device or a file whose
// read fails gives the decoders' error at once: no hang, no exception.
TEST(ImageTest, APictureThatIsNoRegularFileIsRefusedWithoutBlocking)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.png"));
    const std::pair<std::string, const char*> cases[] = {
        {dir.file("fifo.png"), "FIFO"},
        {dir.file("folder.png"), "folder"},
        {"/dev/zero", "device"},
        {"/proc/self/mem", "Input/output error"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        auto decoding = std::async(std::launch::async, [path = path] {
            std::string error;
            RefPtr<Image> image = Image::decodeFile(path, error);
            return std::make_pair(image, error);
        });
        if (decoding.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "decoding blocked";
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        std::pair<RefPtr<Image>, std::string> result;
        EXPECT_NO_THROW(result = decoding.get());
        EXPECT_FALSE(result.first);
        EXPECT_NE(result.second.find(reason), std::string::npos) << result.second;
    }
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture cut short anywhere (an interrupted copy or download) loads as a
// logged error and null, never a crash; cut only after its pixels it may load.
TEST(ImageTest, TruncatedFilesAreALoggedErrorAndNull)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(gradient(6, 5)->saveToFile(dir.file("whole.png")));
    const std::string png = readBytes(dir.file("whole.png"));
    const std::string iend("IEND");
    const size_t pixelsEnd = png.rfind(iend) - 4; // before the end chunk's length
    for (size_t cut : {size_t(0), size_t(4), size_t(8), size_t(20), size_t(33), size_t(40), pixelsEnd - 1}) {
        SCOPED_TRACE(cut);
        testsupport::writeBytes(dir.file("cut.png"), png.substr(0, cut));
        LogCapture log;
        EXPECT_FALSE(Image::createFromFile(dir.file("cut.png")));
        EXPECT_EQ(log.count(LogLevel::Error, "cut.png"), 1);
    }
}

// Inputs the fuzzer found: each made SDL_image hang or leak before the
// reader checked them. Each is refused with one error naming the picture.
TEST(ImageTest, DamagedPicturesTheFuzzerFoundAreRefusedQuickly)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(gradient(6, 5)->saveToFile(dir.file("whole.png")));
    const std::string png = readBytes(dir.file("whole.png"));
    const size_t afterHeader = 8 + 12 + 13; // signature, IHDR chunk
    const std::pair<const char*, std::string> cases[] = {
        // A chunk claiming two gigabytes: libpng checksummed the same bytes for minutes.
        {"huge_chunk.png", png.substr(0, afterHeader) + std::string("\x7f\xff\x00\x00tEXtComment", 15)},
        // Every chunk whole but no end chunk: the decoder read on past the bytes.
        {"no_end.png", png.substr(0, png.rfind("IEND") - 4)},
        // Another format SDL_image knows (IFF) with a PNG inside: its reader leaked.
        {"iff.png", "FORM" + png},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(Image::createFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), name));
        EXPECT_EQ(log.count(LogLevel::Error, name), 1);
    }
    const std::vector<uint8_t> whole(png.begin(), png.end());
    auto back = Image::createFromMemory(whole, "whole.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelRGBA(5, 4), gradient(6, 5)->pixelRGBA(5, 4));
}

// A few bytes whose header claims an enormous picture must not make us
// allocate for it: refused before decoding.
TEST(ImageTest, AHeaderClaimingAHugePictureIsRefused)
{
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto be16 = [](uint32_t v) { return std::string{char(v >> 8), char(v)}; };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(uint32_t(data.size())) + type + data + be32(crc(type + data));
    };
    auto png = [&](uint32_t w, uint32_t h) {
        const std::string ihdr = be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
        return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", "x^garbage") +
               chunk("IEND", "");
    };
    auto jpeg = [&](uint32_t w, uint32_t h) {
        const std::string app0 =
            std::string("\xff\xe0", 2) + be16(16) + std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
        const std::string sof = std::string("\xff\xc0", 2) + be16(11) + "\x08" + be16(h) + be16(w) +
                                std::string("\x01\x01\x11\x00", 4);
        return std::string("\xff\xd8", 2) + app0 + sof + std::string("\xff\xd9", 2);
    };
    const std::pair<const char*, std::string> cases[] = {
        {"square.png", png(60000, 60000)},
        {"long.png", png(20000, 1)},
        {"square.jpg", jpeg(60000, 60000)},
    };
    testsupport::TempDir dir;
    for (const auto& [name, bytes] : cases) {
        testsupport::writeBytes(dir.file(name), bytes);
        LogCapture log;
        EXPECT_FALSE(Image::createFromFile(dir.file(name)));
        EXPECT_EQ(log.count(LogLevel::Error, "header claims"), 1) << name;
    }
}

TEST(ImageTest, SaveIntoAMissingDirectoryFailsCleanly)
{
    testsupport::TempDir dir;
    LogCapture log;
    EXPECT_FALSE(Image::create(2, 2)->saveToFile(dir.file("no/such/dir/x.png")));
    EXPECT_GE(log.count(LogLevel::Error), 1);
}

} // namespace
