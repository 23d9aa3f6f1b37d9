#include "engine/render/Image.hpp"

#include "engine/base/Log.hpp"
#include "engine/render/PngEncoder.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cassert>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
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

// Picture files are read whole before decoding; past this a file is no
// picture the game ships (the largest is a few megabytes).
constexpr std::streamoff kMaxFileBytes = 256 * 1024 * 1024;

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
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        logError("cannot load image '%s': cannot read the file", path.c_str());
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileBytes) {
        logError("cannot load image '%s': %lld bytes is no picture", path.c_str(),
                 static_cast<long long>(size));
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        logError("cannot load image '%s': cannot read the file", path.c_str());
        return nullptr;
    }
    return createFromMemory(bytes, path);
}

RefPtr<Image> Image::createFromMemory(const std::vector<uint8_t>& bytes, const std::string& name)
{
    ensureImageLib();
    if (bytes.size() > size_t(kMaxFileBytes)) {
        logError("cannot load image '%s': %zu bytes is no picture", name.c_str(), bytes.size());
        return nullptr;
    }
    uint32_t claimedW = 0, claimedH = 0;
    const HeaderKind kind = headerSize(bytes, claimedW, claimedH);
    if (kind != HeaderKind::Unknown &&
        (claimedW > kMaxSide || claimedH > kMaxSide || uint64_t(claimedW) * claimedH > kMaxPixels)) {
        logError("cannot load image '%s': its header claims %u x %u pixels (at most %u a side, %llu in all)",
                 name.c_str(), claimedW, claimedH, kMaxSide, static_cast<unsigned long long>(kMaxPixels));
        return nullptr;
    }
    if (kind == HeaderKind::Png && !pngChunksWhole(bytes)) {
        logError("cannot load image '%s': the PNG is cut short or damaged (a chunk runs past its end)",
                 name.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) {
        logError("cannot load image '%s': %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    // Only the two formats the game ships go to a decoder: SDL_image's
    // others (IFF, XCF, SVG ...) are not needed, and its IFF reader leaks on
    // damaged files.
    SDL_Surface* decoded = nullptr;
    if (kind == HeaderKind::Png)
        decoded = IMG_LoadPNG_RW(rw);
    else if (kind == HeaderKind::Jpeg || IMG_isJPG(rw))
        decoded = IMG_LoadJPG_RW(rw);
    else
        SDL_SetError("neither PNG nor JPEG");
    SDL_RWclose(rw);
    SurfacePtr loaded(decoded);
    if (!loaded) {
        logError("cannot load image '%s': %s", name.c_str(), IMG_GetError());
        return nullptr;
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        logError("cannot convert image '%s': %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    RefPtr<Image> img = create(rgba->w, rgba->h);
    if (SDL_LockSurface(rgba.get()) != 0) {
        logError("cannot read image '%s': %s", name.c_str(), SDL_GetError());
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
    if (!encodePng(*this, withAlpha, png, why)) {
        logError("cannot save '%s': %s", path.c_str(), why.c_str());
        return {false, why};
    }
    return FileUtils::instance().writeData(path, png.data(), png.size(), folders);
}

} // namespace engine
