// Our PNG reader (thread-safe, used by the texture cache's workers) gives the
// very pixels SDL_image's reader gave before it, for every kind of PNG a tool
// may write and for the game's own art; and several threads may decode at once.
#include "engine/render/Image.hpp"

#include "engine/support/SdlSupport.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace
{

// One row of the table of PNG variants. For a palette picture transparencyKey gives each entry its
// own alpha; for the others it names a single colour that reads as transparent.
struct PngKind {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
    bool transparencyKey; // a tRNS chunk
};

// A repeatable scatter of values from 0 to 2^bitDepth - 1, so a test can work out again what was
// written. The product wraps as unsigned 32-bit before the shift: x 0, y 1, channel 0 gives 167 at
// 8 bits and 3 at 2 bits.
int sampleAt(int x, int y, int channel, int bitDepth)
{
    return int(((x * 13 + y * 7 + channel * 29) * 2654435761u >> 7) % (1u << bitDepth));
}

// Writes a PNG of the kind through libpng: samples from sampleAt.
std::vector<uint8_t> writePng(const PngKind& kind, int w, int h)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The empty result tells the caller that writing
    // failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), kind.bitDepth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A palette holds at most 256 entries: depth 2 gives 4 and depth 8 gives 256.
    const int levels = 1 << std::min(kind.bitDepth, 8);
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(static_cast<size_t>(levels));
        std::vector<png_byte> alpha(static_cast<size_t>(levels));
        for (int i = 0; i < levels; ++i) {
            // The casts wrap modulo 256, so entry 7 has red 259 - 256 = 3. As 37 is odd, the reds
            // of up to 256 entries all differ, and a wrong index shows as a wrong colour.
            palette[size_t(i)] = {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5)};
            // Alpha climbs evenly from 0 to 255; four entries get 0, 85, 170 and 255.
            alpha[size_t(i)] = png_byte(i * 255 / (levels - 1));
        }
        png_set_PLTE(png, info, palette.data(), levels);
        if (kind.transparencyKey) png_set_tRNS(png, info, alpha.data(), levels, nullptr);
    } else if (kind.transparencyKey) {
        // libpng reads gray for grey pictures and the other three for RGB, so one struct serves
        // both: grey 1, or the colour 1, 2, 2. The grey key test depends on that 1.
        png_color_16 key{};
        key.gray = key.red = png_uint_16(1);
        key.green = key.blue = png_uint_16(2);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Rows start zeroed because samples under 16 bits are ORed in below. The row size comes from
    // libpng, which rounds packed samples up to whole bytes.
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(h), std::vector<png_byte>(rowBytes));
    const int bitsPerPixel = channels * kind.bitDepth;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const int sample = sampleAt(x, y, c, kind.bitDepth);
                const size_t bit = size_t(x) * size_t(bitsPerPixel) + size_t(c * kind.bitDepth);
                png_byte* row = rows[size_t(y)].data();
                if (kind.bitDepth == 16) {
                    // PNG stores 16-bit samples with the high byte first.
                    row[bit / 8] = png_byte(sample >> 8);
                    row[bit / 8 + 1] = png_byte(sample);
                } else {
                    // Small samples fill a byte from its high bits down. At depth 2, pixel 5 of a
                    // one-channel row starts at bit 10, so it lands in byte 1 shifted left by 8 -
                    // 2 - 2 = 4. At depth 8 the shift is 0.
                    row[bit / 8] |= png_byte(sample << (8 - kind.bitDepth - int(bit % 8)));
                }
            }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // png_write_image takes full rows and makes the Adam7 passes itself, so interlaced kinds need
    // no special handling.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The pixels SDL_image gives, as RGBA rows.
std::vector<uint32_t> sdlImagePixels(const std::vector<uint8_t>& bytes, int& w, int& h)
{
    // The stream reads straight from the caller's bytes without copying them, so they must stay
    // alive until it is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
    // IMG_LoadPNG_RW leaves the stream open, so it is closed here whether or not loading worked.
    SDL_RWclose(rw);
    if (!loaded) return {};
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which the byte reads
    // below count on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    w = rgba->w;
    h = rgba->h;
    std::vector<uint32_t> out;
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by pitch, since a surface may pad them beyond width times 4.
            const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            // Red goes into the top byte to match pixelRGBA: bytes 11 22 33 44 become 0x11223344.
            out.push_back(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

// Walks row by row like sdlImagePixels, so the same index means the same pixel in both lists.
std::vector<uint32_t> ourPixels(const Image& img)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out.push_back(img.pixelRGBA(x, y));
    return out;
}

// The sizes are asserted before the pixels, so both lists have equal length when the loop indexes
// them. A failed ASSERT leaves only this helper, and the calling test goes on with its next
// picture.
void expectSamePixels(const std::vector<uint8_t>& bytes, const std::string& name)
{
    int w = 0, h = 0;
    const std::vector<uint32_t> theirs = sdlImagePixels(bytes, w, h);
    ASSERT_FALSE(theirs.empty()) << name << ": " << IMG_GetError();
    std::string error;
    RefPtr<Image> ours = Image::decodeMemory(bytes, name, error);
    ASSERT_TRUE(ours) << error;
    ASSERT_EQ(ours->width(), w);
    ASSERT_EQ(ours->height(), h);
    const std::vector<uint32_t> mine = ourPixels(*ours);
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i] != theirs[i]) {
            // Only the first difference is reported, to keep a wholly wrong picture from flooding
            // the log. With width 19, index 40 is pixel 2,2.
            ADD_FAILURE() << name << ": pixel " << i % size_t(w) << "," << i / size_t(w) << " is " << std::hex
                          << mine[i] << ", SDL_image gives " << theirs[i];
            return;
        }
}

TEST(ImageDecoding, EveryKindOfPngGivesSdlImagesPixels)
{
    // The 16-bit kinds also pin down how samples are narrowed, since the comparison sees 8 bits a
    // channel.
    const PngKind kinds[] = {
        {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb8 key", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, false},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey2", PNG_COLOR_TYPE_GRAY, 2, false, false},
        {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"grey alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
        {"palette8 alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"palette4", PNG_COLOR_TYPE_PALETTE, 4, false, false},
        {"rgba8 interlaced", PNG_COLOR_TYPE_RGBA, 8, true, false},
        {"palette2 interlaced", PNG_COLOR_TYPE_PALETTE, 2, true, true},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // The odd width leaves part of the last byte unused in packed rows: 19 one-bit pixels take
        // 3 bytes with 5 bits to spare.
        const std::vector<uint8_t> bytes = writePng(kind, 19, 11);
        ASSERT_FALSE(bytes.empty());
        expectSamePixels(bytes, kind.name);
    }
}

// Here SDL_image gave wrong colours (the game ships no such picture): the
// keyed grey is transparent, every other grey opaque.
TEST(ImageDecoding, AGreyPictureWithATransparencyKeyReadsAsItsGreys)
{
    const std::vector<uint8_t> bytes = writePng({"grey8 key", PNG_COLOR_TYPE_GRAY, 8, false, true}, 19, 11);
    std::string error;
    RefPtr<Image> img = Image::decodeMemory(bytes, "grey8 key", error);
    ASSERT_TRUE(img) << error;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 19; ++x) {
            const uint32_t g = uint32_t(sampleAt(x, y, 0, 8));
            // 1 is the key writePng sets for grey. Only alpha is checked, so the colour kept under
            // it is left open.
            if (g == 1) {
                EXPECT_EQ(img->pixelRGBA(x, y) & 0xffu, 0u) << x << "," << y;
            } else {
                // Grey 167 at 0,1 must read as 0xa7a7a7ff.
                EXPECT_EQ(img->pixelRGBA(x, y), g << 24 | g << 16 | g << 8 | 0xffu) << x << "," << y;
            }
        }
}

TEST(ImageDecoding, TheGamesArtGivesSdlImagesPixels)
{
    int checked = 0;
    for (const char* name : {"MAINSCREEN_Bg.png", "CAR6_FRONT_IPAD.png", "AIRPUMP_TYRE3_IPAD.png",
                             "Shower_Drop.png", "AV_Object_Button_Anim_1.png"}) {
        const std::string path = std::string(GARAGE_TEST_ASSETS) + "/" + name;
        if (!std::filesystem::exists(path)) continue; // a build without the studio's art
        SCOPED_TRACE(name);
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration; the empty
        // braces stand for the end iterator.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        expectSamePixels(bytes, name);
        ++checked;
    }
    // With none of the pictures present the test reports a skip, not a pass that compared nothing.
    if (checked == 0) GTEST_SKIP() << "no generated art in " << GARAGE_TEST_ASSETS;
}

// Four threads decode the same pictures at once and each gets them whole.
TEST(ImageDecoding, ThreadsDecodeAtOnce)
{
    testsupport::TempDir dir;
    const std::vector<uint8_t> bytes = writePng({"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, false}, 64, 48);
    testsupport::writeBytes(dir.file("a.png"), std::string(bytes.begin(), bytes.end()));
    std::string error;
    const RefPtr<Image> reference = Image::decodeFile(dir.file("a.png"), error);
    ASSERT_TRUE(reference) << error;
    const std::vector<uint32_t> expected = ourPixels(*reference);
    // Each thread adds only to its own int. A vector<bool> would pack the flags into shared bytes
    // and make those writes a data race.
    std::vector<int> whole(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // The thread number is captured by value because the loop variable moves on while
            // threads run; the rest is shared by reference and outlives the joins.
            for (int round = 0; round < 20; ++round) {
                std::string why;
                RefPtr<Image> img = Image::decodeFile(dir.file("a.png"), why);
                // A failed decode adds 0 and a matching one adds 1, so a thread with no failures
                // ends at 20.
                whole[size_t(t)] += img && ourPixels(*img) == expected;
            }
        });
    // The counts may be read only after the joins, and destroying a thread that was not joined
    // would end the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(whole, std::vector<int>(4, 20));
}

} // namespace
