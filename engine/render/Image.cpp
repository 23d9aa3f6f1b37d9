#include "engine/render/Image.hpp"

#include "engine/base/Log.hpp"
#include "engine/render/PngEncoder.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine
{

namespace
{

// SDL_image serves the JPEG pictures only, behind one lock: each of its
// loaders also updates the library's shared record of initialised formats,
// so two threads must never be inside it at once. The game's JPEGs are three
// large backdrops; its hundreds of PNGs go through our own libpng reader below,
// which keeps all of its state in the call.
std::mutex& imageLibLock()
{
    // Never destroyed: a decode may still run while statics go at exit.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// Limits for decoding: a few bytes of header can claim gigabytes of pixels,
// and the decoder would allocate them before finding the data missing.
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(8192) * 8192;

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

enum class HeaderKind { Png, Jpeg, Unknown };

// The size a PNG or JPEG header claims; kind Unknown when the bytes are neither
// (or the JPEG ends before its frame header, which the decoder then reports).
HeaderKind headerSize(const std::vector<uint8_t>& d, uint32_t& w, uint32_t& h)
{
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (d.size() >= 24 && std::memcmp(d.data(), kPng, 8) == 0 && std::memcmp(d.data() + 12, "IHDR", 4) == 0) {
        w = be32(d.data() + 16);
        h = be32(d.data() + 20);
        return HeaderKind::Png;
    }
    if (d.size() < 4 || d[0] != 0xff || d[1] != 0xd8) return HeaderKind::Unknown;
    for (size_t i = 2; i + 4 <= d.size();) {
        if (d[i] != 0xff) return HeaderKind::Unknown;
        const uint8_t marker = d[i + 1];
        if (marker == 0xff) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) { // no length
            i += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) return HeaderKind::Unknown; // no frame header before the data
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (i + 9 > d.size()) return HeaderKind::Unknown;
            h = be16(d.data() + i + 5);
            w = be16(d.data() + i + 7);
            return HeaderKind::Jpeg;
        }
        i += 2 + be16(d.data() + i + 2);
    }
    return HeaderKind::Unknown;
}

// Whether a PNG's chunks lie wholly inside the bytes, up to IEND. SDL_image's
// reader does not stop at the end of the data: a chunk claiming two gigabytes,
// or a file cut before IEND, had libpng checksum the same buffer for minutes.
bool pngChunksWhole(const std::vector<uint8_t>& d)
{
    for (size_t i = 8; i + 12 <= d.size();) {
        const uint64_t length = be32(d.data() + i);
        if (length > 0x7fffffffu || length + 12 > d.size() - i) return false;
        if (std::memcmp(d.data() + i + 4, "IEND", 4) == 0) return true;
        i += size_t(length) + 12;
    }
    return false;
}

// [PNG] Our own libpng reader: every bit of its state lives in this call, so
// any number of threads may decode at once. It asks libpng for the same
// pixels SDL_image's reader gave (16-bit channels cut to their high byte,
// palettes, grey and transparency keys expanded, no gamma change), straight
// into the image's rows as RGBA.
struct PngInput {
    const uint8_t* data;
    size_t size;
    size_t at;
    char message[160];
};

void pngRead(png_structp png, png_bytep out, size_t count)
{
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > in->size - in->at) png_error(png, "the data ends early");
    std::memcpy(out, in->data + in->at, count);
    in->at += count;
}

[[noreturn]] void pngFail(png_structp png, png_const_charp message)
{
    auto* in = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(in->message, sizeof in->message, "%s", message);
    png_longjmp(png, 1);
}

// libpng's warnings (an odd colour profile, say) change no pixel; its default
// handler would print them from whichever thread decodes.
void pngIgnore(png_structp, png_const_charp) {}

// The two steps that libpng may leave through longjmp hold no C++ object.
bool pngReadHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, width, height, &depth, &colour, nullptr, nullptr, nullptr);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER); // opaque pictures get an alpha of 255
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(*width) * 4) png_error(png, "unexpected row layout");
    return true;
}

bool pngReadRows(png_structp png, png_infop info, png_bytep* rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

bool decodePng(const std::vector<uint8_t>& bytes, RefPtr<Image>& out, std::string& why)
{
    PngInput in{bytes.data(), bytes.size(), 0, "damaged PNG"};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, pngFail, pngIgnore);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        why = "out of memory";
        return false;
    }
    png_set_read_fn(png, &in, pngRead);
    png_uint_32 width = 0, height = 0;
    bool ok = pngReadHeader(png, info, &width, &height);
    if (ok && (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)) {
        std::snprintf(in.message, sizeof in.message, "%u x %u pixels", unsigned(width), unsigned(height));
        ok = false;
    }
    if (ok) {
        out = Image::createForOverwrite(int(width), int(height));
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = out->data() + size_t(y) * width * 4;
        ok = pngReadRows(png, info, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        out = nullptr;
        why = in.message;
    }
    return ok;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// [JPEG] Through SDL_image, one thread at a time (see imageLibLock).
RefPtr<Image> decodeWithImageLib(const std::vector<uint8_t>& bytes, const std::string& name, bool jpeg,
                                 std::string& error)
{
    std::lock_guard<std::mutex> hold(imageLibLock());
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) {
        error = "cannot load image '" + name + "': " + SDL_GetError();
        return nullptr;
    }
    // Only the two formats the game ships go to a decoder: SDL_image's
    // others (IFF, XCF, SVG ...) are not needed, and its IFF reader leaks on
    // damaged files.
    if (!jpeg && !IMG_isJPG(rw)) {
        SDL_RWclose(rw);
        error = "cannot load image '" + name + "': neither PNG nor JPEG";
        return nullptr;
    }
    SDL_Surface* decoded = IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    SurfacePtr loaded(decoded);
    if (!loaded) {
        error = "cannot load image '" + name + "': " + IMG_GetError();
        return nullptr;
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        error = "cannot convert image '" + name + "': " + SDL_GetError();
        return nullptr;
    }
    RefPtr<Image> img = Image::create(rgba->w, rgba->h);
    if (SDL_LockSurface(rgba.get()) != 0) {
        error = "cannot read image '" + name + "': " + SDL_GetError();
        return nullptr;
    }
    const size_t row = size_t(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(img->data() + row * size_t(y),
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(rgba->pitch) * size_t(y), row);
    SDL_UnlockSurface(rgba.get());
    return img;
}

} // namespace

RefPtr<Image> Image::create(int width, int height)
{
    assert(width >= 0 && height >= 0);
    RefPtr<Image> img(new Image());
    img->m_width = width;
    img->m_height = height;
    img->m_pixels = std::make_unique<uint8_t[]>(size_t(width) * size_t(height) * 4);
    return img;
}

RefPtr<Image> Image::createForOverwrite(int width, int height)
{
    assert(width >= 0 && height >= 0);
    RefPtr<Image> img(new Image());
    img->m_width = width;
    img->m_height = height;
    // Left uninitialised (what make_unique_for_overwrite does; not in every
    // standard library the game builds with).
    img->m_pixels.reset(new uint8_t[size_t(width) * size_t(height) * 4]);
    return img;
}

RefPtr<Image> Image::createFromFile(const std::string& path)
{
    std::string error;
    RefPtr<Image> img = decodeFile(path, error);
    if (!img) logError("%s", error.c_str());
    return img;
}

RefPtr<Image> Image::createFromMemory(const std::vector<uint8_t>& bytes, const std::string& name)
{
    std::string error;
    RefPtr<Image> img = decodeMemory(bytes, name, error);
    if (!img) logError("%s", error.c_str());
    return img;
}

RefPtr<Image> Image::decodeFile(const std::string& path, std::string& error)
{
    ReadResult read = readFile(path, kMaxFileBytes);
    if (!read) {
        error = "cannot load image '" + path + "': " + read.error;
        return nullptr;
    }
    return decodeMemory(*read.bytes, path, error);
}

RefPtr<Image> Image::decodeMemory(const std::vector<uint8_t>& bytes, const std::string& name,
                                  std::string& error)
{
    const std::string prefix = "cannot load image '" + name + "': ";
    if (bytes.size() > kMaxFileBytes) {
        error = prefix + std::to_string(bytes.size()) + " bytes is no picture";
        return nullptr;
    }
    uint32_t claimedW = 0, claimedH = 0;
    const HeaderKind kind = headerSize(bytes, claimedW, claimedH);
    if (kind != HeaderKind::Unknown &&
        (claimedW > kMaxSide || claimedH > kMaxSide || uint64_t(claimedW) * claimedH > kMaxPixels)) {
        error = prefix + "its header claims " + std::to_string(claimedW) + " x " + std::to_string(claimedH) +
                " pixels (at most " + std::to_string(kMaxSide) + " a side, " + std::to_string(kMaxPixels) +
                " in all)";
        return nullptr;
    }
    if (kind == HeaderKind::Png) {
        if (!pngChunksWhole(bytes)) {
            error = prefix + "the PNG is cut short or damaged (a chunk runs past its end)";
            return nullptr;
        }
        RefPtr<Image> img;
        std::string why;
        if (!decodePng(bytes, img, why)) {
            error = prefix + why;
            return nullptr;
        }
        return img;
    }
    return decodeWithImageLib(bytes, name, kind == HeaderKind::Jpeg, error);
}

uint32_t Image::pixelRGBA(int x, int y) const
{
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height);
    const uint8_t* p = m_pixels.get() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void Image::setPixelRGBA(int x, int y, uint32_t rgba)
{
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height);
    uint8_t* p = m_pixels.get() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    p[0] = uint8_t(rgba >> 24);
    p[1] = uint8_t(rgba >> 16);
    p[2] = uint8_t(rgba >> 8);
    p[3] = uint8_t(rgba);
}

WriteResult Image::saveToFile(const std::string& path, bool withAlpha,
                              FileUtils::MissingFolders folders) const
{
    std::vector<uint8_t> png;
    std::string why;
    if (!encodePng(*this, withAlpha, png, why)) {
        logError("cannot save '%s': %s", path.c_str(), why.c_str());
        return {false, why};
    }
    return FileUtils::instance().writeData(path, png.data(), png.size(), folders);
}

} // namespace engine
