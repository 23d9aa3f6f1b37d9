#include "engine/render/Image.hpp"

#include "engine/base/Log.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

namespace engine
{

namespace
{

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL_image keeps its decoders loaded once initialised; doing it on first use
// keeps a missing optional decoder from failing the start-up.
void ensureImageLib()
{
    static bool done = false;
    if (done) return;
    done = true;
    int want = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(want) & want) != want) logWarning("SDL_image: %s", IMG_GetError());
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

// The file's first bytes: enough for the size fields of any PNG and of JPEGs
// whose metadata is not huge (those go to the decoder unchecked).
std::vector<uint8_t> readHeader(const std::string& path, bool& ok)
{
    constexpr std::streamsize kHeaderBytes = 64 * 1024;
    std::ifstream in(path, std::ios::binary);
    ok = bool(in);
    if (!ok) return {};
    std::vector<uint8_t> data(static_cast<size_t>(kHeaderBytes));
    in.read(reinterpret_cast<char*>(data.data()), kHeaderBytes);
    ok = !in.bad();
    data.resize(size_t(in.gcount()));
    return data;
}

// A growable buffer behind an SDL_RWops: the PNG encoder writes into memory,
// and the checked file write (FileUtils) puts the bytes on disk. SDL_image does
// not check its own file writes, so a full disk gave it a cut-off "success".
struct PngBuffer {
    std::vector<uint8_t> bytes;
    size_t at = 0;
    bool failed = false;
};

PngBuffer& bufferOf(SDL_RWops* rw) { return *static_cast<PngBuffer*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL bufferSize(SDL_RWops* rw) { return Sint64(bufferOf(rw).bytes.size()); }

Sint64 SDLCALL bufferSeek(SDL_RWops* rw, Sint64 offset, int whence)
{
    PngBuffer& b = bufferOf(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = Sint64(b.at);
    if (whence == RW_SEEK_END) base = Sint64(b.bytes.size());
    if (base + offset < 0) return SDL_SetError("seek before the start of the buffer");
    b.at = size_t(base + offset);
    return Sint64(b.at);
}

size_t SDLCALL bufferRead(SDL_RWops* rw, void* ptr, size_t size, size_t count)
{
    PngBuffer& b = bufferOf(rw);
    if (size == 0 || b.at >= b.bytes.size()) return 0;
    const size_t n = std::min(count, (b.bytes.size() - b.at) / size);
    std::memcpy(ptr, b.bytes.data() + b.at, n * size);
    b.at += n * size;
    return n;
}

size_t SDLCALL bufferWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t count)
{
    PngBuffer& b = bufferOf(rw);
    if (size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) {
        b.failed = true;
        return 0;
    }
    const size_t n = size * count;
    try {
        if (b.at + n > b.bytes.size()) b.bytes.resize(b.at + n);
    } catch (const std::bad_alloc&) { // must not unwind through C
        b.failed = true;
        SDL_OutOfMemory();
        return 0;
    }
    std::memcpy(b.bytes.data() + b.at, ptr, n);
    b.at += n;
    return count;
}

int SDLCALL bufferClose(SDL_RWops*) { return 0; } // the owner frees it

struct RWopsDeleter {
    void operator()(SDL_RWops* rw) const { SDL_FreeRW(rw); }
};

// A whole PNG: the signature first and the IEND chunk (always the same 12
// bytes) last.
bool looksWhole(const std::vector<uint8_t>& png)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    return png.size() >= sizeof kSignature + sizeof kEnd &&
           std::memcmp(png.data(), kSignature, sizeof kSignature) == 0 &&
           std::memcmp(png.data() + png.size() - sizeof kEnd, kEnd, sizeof kEnd) == 0;
}

bool encodePngInto(const Image& image, bool withAlpha, std::vector<uint8_t>& out, std::string& why)
{
    ensureImageLib();
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) {
        why = "the image is empty";
        return false;
    }
    SurfacePtr surface(withAlpha ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)
                                 : SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24));
    if (!surface || SDL_LockSurface(surface.get()) != 0) {
        why = SDL_GetError();
        return false;
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = image.data() + size_t(y) * size_t(w) * 4;
        uint8_t* dst = static_cast<uint8_t*>(surface->pixels) + size_t(surface->pitch) * size_t(y);
        if (withAlpha) {
            std::memcpy(dst, src, size_t(w) * 4);
        } else {
            for (int x = 0; x < w; ++x) {
                dst[x * 3 + 0] = src[x * 4 + 0];
                dst[x * 3 + 1] = src[x * 4 + 1];
                dst[x * 3 + 2] = src[x * 4 + 2];
            }
        }
    }
    SDL_UnlockSurface(surface.get());

    PngBuffer buffer;
    std::unique_ptr<SDL_RWops, RWopsDeleter> rw(SDL_AllocRW());
    if (!rw) {
        why = SDL_GetError();
        return false;
    }
    rw->size = bufferSize;
    rw->seek = bufferSeek;
    rw->read = bufferRead;
    rw->write = bufferWrite;
    rw->close = bufferClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &buffer;
    if (IMG_SavePNG_RW(surface.get(), rw.get(), 0) != 0) {
        why = std::string("the PNG encoder failed: ") + IMG_GetError();
        return false;
    }
    if (buffer.failed || !looksWhole(buffer.bytes)) {
        why = buffer.failed ? "out of memory while encoding" : "the PNG encoder gave a cut-off picture";
        return false;
    }
    out = std::move(buffer.bytes);
    return true;
}

} // namespace

RefPtr<Image> Image::create(int width, int height)
{
    assert(width >= 0 && height >= 0);
    RefPtr<Image> img(new Image());
    img->m_width = width;
    img->m_height = height;
    img->m_pixels.assign(size_t(width) * size_t(height) * 4, 0);
    return img;
}

RefPtr<Image> Image::createFromFile(const std::string& path)
{
    ensureImageLib();
    bool readable = false;
    const std::vector<uint8_t> header = readHeader(path, readable);
    if (!readable) {
        logError("cannot load image '%s': cannot read the file", path.c_str());
        return nullptr;
    }
    uint32_t claimedW = 0, claimedH = 0;
    if (headerSize(header, claimedW, claimedH) != HeaderKind::Unknown &&
        (claimedW > kMaxSide || claimedH > kMaxSide || uint64_t(claimedW) * claimedH > kMaxPixels)) {
        logError("cannot load image '%s': its header claims %u x %u pixels (at most %u a side, %llu in all)",
                 path.c_str(), claimedW, claimedH, kMaxSide, static_cast<unsigned long long>(kMaxPixels));
        return nullptr;
    }
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        logError("cannot load image '%s': %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        logError("cannot convert image '%s': %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    RefPtr<Image> img = create(rgba->w, rgba->h);
    if (SDL_LockSurface(rgba.get()) != 0) {
        logError("cannot read image '%s': %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    const size_t row = size_t(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(img->m_pixels.data() + row * size_t(y),
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(rgba->pitch) * size_t(y), row);
    SDL_UnlockSurface(rgba.get());
    return img;
}

uint32_t Image::pixelRGBA(int x, int y) const
{
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height);
    const uint8_t* p = m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void Image::setPixelRGBA(int x, int y, uint32_t rgba)
{
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height);
    uint8_t* p = m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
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
    if (!encodePngInto(*this, withAlpha, png, why)) {
        logError("cannot save '%s': %s", path.c_str(), why.c_str());
        return {false, why};
    }
    return FileUtils::instance().writeData(path, png.data(), png.size(), folders);
}

} // namespace engine
