/*
 * Turns CPU images into SDL textures and gathers alpha facts about them that let a renderer skip
 * clear areas and blending. The factories fill in name and size first, then hand any SDL handle to
 * adoptHandle, which owns it, tracks it under the current renderer and applies blend and scale
 * modes. Each texture made from an image also remembers a file or an image as its source, and
 * rebuildAll goes back to that source after a device reset. A failed upload still gives a texture
 * object, with a size but no handle.
 */
#include "engine/render/Texture.hpp"

#include "engine/base/GameThread.hpp"
#include "engine/base/Log.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/TextureCache.hpp"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace engine
{

namespace
{

// Returns a handle the caller owns, or null without a renderer, for an empty image or when SDL
// fails.
SDL_Texture* upload(const Image& image, const std::string& name)
{
    SdlRenderer* renderer = SdlRenderer::current();
    if (!renderer || image.width() <= 0 || image.height() <= 0) return nullptr;
    SDL_Texture* handle = SDL_CreateTexture(renderer->sdlRenderer(), SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_STATIC, image.width(), image.height());
    if (!handle) {
        logError("cannot create texture '%s' (%dx%d): %s", name.c_str(), image.width(), image.height(),
                 SDL_GetError());
        return nullptr;
    }
    // The pitch is width * 4 bytes, so image rows must be tightly packed RGBA.
    if (SDL_UpdateTexture(handle, nullptr, image.data(), image.width() * 4) != 0) {
        logError("cannot upload texture '%s': %s", name.c_str(), SDL_GetError());
        // The half-made texture has no owner yet, so it is destroyed here or it would leak.
        SDL_DestroyTexture(handle);
        return nullptr;
    }
    return handle;
}

// One pass over the alpha channel: whether every pixel is opaque, and the
// rectangle of the pixels that are not fully transparent.
struct AlphaFacts {
    bool opaque = false;
    Texture::PixelRect visible;
};

AlphaFacts alphaFacts(const Image& image)
{
    AlphaFacts facts;
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return facts;
    const uint8_t* p = image.data();
    uint8_t all = 255;
    // Inverted start values: the first row with a visible pixel replaces them, and maxY still at
    // -1 afterwards means the picture is wholly clear.
    int minX = w, maxX = -1, minY = h, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = p + size_t(y) * size_t(w) * 4;
        uint8_t rowAll = 255, rowAny = 0;
        for (int x = 0; x < w; ++x) {
            // ANDed alphas stay 255 only if each one is 255 (255 & 254 gives 254); ORed alphas
            // stay 0 only if each one is 0.
            rowAll &= row[x * 4 + 3];
            rowAny |= row[x * 4 + 3];
        }
        all &= rowAll;
        // Besides skipping clear rows, this guarantees that the two unbounded scans below meet a
        // non-zero alpha and stop inside the row.
        if (rowAny == 0) continue;
        minY = std::min(minY, y);
        maxY = y;
        int first = 0;
        while (row[first * 4 + 3] == 0)
            ++first;
        int last = w - 1;
        while (row[last * 4 + 3] == 0)
            --last;
        // Alphas 0, 9, 0, 255 in a row of four give first 1 and last 3, hence a width of 3 - 1 + 1
        // = 3 if no other row reaches further.
        minX = std::min(minX, first);
        maxX = std::max(maxX, last);
    }
    facts.opaque = all == 255;
    if (maxY >= 0) facts.visible = {minX, minY, maxX - minX + 1, maxY - minY + 1};
    return facts;
}

std::vector<Texture::CellAlpha> cellsOf(const Image& image)
{
    const int w = image.width(), h = image.height(), n = Texture::kCellSize;
    std::vector<Texture::CellAlpha> cells;
    if (w <= 0 || h <= 0) return cells;
    const uint8_t* p = image.data();
    for (int cy = 0; cy * n < h; ++cy)
        for (int cx = 0; cx * n < w; ++cx) {
            // The range takes in one pixel beyond the cell on each side, clamped to the picture,
            // because linear sampling at a cell's edge mixes in its neighbour. In a picture 70
            // wide, the cell at 32 reads columns 31 to 64 and the last one reads 63 to 69.
            const int x0 = std::max(0, cx * n - 1), x1 = std::min(w, cx * n + n + 1);
            const int y0 = std::max(0, cy * n - 1), y1 = std::min(h, cy * n + n + 1);
            uint8_t all = 255, any = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t a = p[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3];
                    all &= a;
                    any |= a;
                }
            // Cells go in row by row, so a cell's index is cy * cellColumns() + cx.
            cells.push_back(any == 0     ? Texture::CellAlpha::Clear
                            : all == 255 ? Texture::CellAlpha::Opaque
                                         : Texture::CellAlpha::Mixed);
        }
    return cells;
}

RefPtr<Image> copyOf(const Image& image)
{
    RefPtr<Image> copy = Image::create(image.width(), image.height());
    if (copy && image.width() > 0 && image.height() > 0)
        std::memcpy(copy->data(), image.data(), size_t(image.width()) * size_t(image.height()) * 4);
    return copy;
}

} // namespace

RefPtr<Texture> Texture::createFromImage(const Image& image, const std::string& name,
                                         const std::string& sourceFile)
{
    GARAGE_ASSERT_GAME_THREAD();
    RefPtr<Texture> tex(new Texture());
    tex->m_name = name;
    tex->m_width = image.width();
    tex->m_height = image.height();
    if (SDL_Texture* handle = upload(image, name)) {
        tex->adoptHandle(handle, image.width(), image.height());
        const AlphaFacts facts = alphaFacts(image);
        tex->m_opaque = facts.opaque;
        tex->m_visibleRect = facts.visible;
        // Tells a clear picture, whose rectangle is empty, from a texture never scanned, for which
        // visibleRect() answers the whole picture.
        tex->m_hasVisibleRect = true;
        tex->m_cells = cellsOf(image);
        // Only one source is kept: a named file spares the CPU copy.
        if (sourceFile.empty())
            tex->m_sourceImage = copyOf(image);
        else
            tex->m_sourceFile = sourceFile;
    }
    return tex;
}

// No alpha scan is made here, so the texture reports itself as not opaque, visible as a whole and
// without cells.
RefPtr<Texture> Texture::createFromSharedImage(const RefPtr<Image>& image, const std::string& name)
{
    GARAGE_ASSERT_GAME_THREAD();
    assert(image && "createFromSharedImage: null image");
    RefPtr<Texture> tex(new Texture());
    tex->m_name = name;
    tex->m_width = image->width();
    tex->m_height = image->height();
    if (SDL_Texture* handle = upload(*image, name)) {
        tex->adoptHandle(handle, image->width(), image->height());
        tex->m_sourceImage = image;
    }
    return tex;
}

bool Texture::rebuild()
{
    GARAGE_ASSERT_GAME_THREAD();
    SdlRenderer* renderer = SdlRenderer::current();
    if (!renderer) return false;
    SDL_Texture* fresh = nullptr;
    // The order matches how sources are stored: file, then kept image; with neither, the texture
    // is taken for a render target and comes back without its contents.
    if (!m_sourceFile.empty()) {
        if (RefPtr<Image> image = Image::createFromFile(m_sourceFile)) fresh = upload(*image, m_name);
    } else if (m_sourceImage) {
        fresh = upload(*m_sourceImage, m_name);
    } else {
        fresh = SDL_CreateTexture(renderer->sdlRenderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                  m_width, m_height);
    }
    if (!fresh) {
        logError("texture '%s' could not be made again after the device reset", m_name.c_str());
        return false;
    }
    // Reached only with a new handle in hand; adopting it destroys the old one and applies the
    // blend and scale modes again.
    adoptHandle(fresh, m_width, m_height);
    return true;
}

int Texture::rebuildAll()
{
    // The decoding threads stop with the old device (what they finished is
    // kept: it is memory, not GPU state); the next preload starts them again.
    TextureCache::instance().stopDecoding();
    int rebuilt = 0;
    // One failure is logged and left out of the count, and the rest are still rebuilt.
    for (Texture* texture : detail::texturesOfCurrentRenderer())
        rebuilt += texture->rebuild() ? 1 : 0;
    logInfo("render device reset: %d textures made again", rebuilt);
    return rebuilt;
}

RefPtr<Texture> Texture::createEmpty(int width, int height, const std::string& name)
{
    RefPtr<Texture> tex(new Texture());
    tex->m_name = name;
    tex->m_width = width;
    tex->m_height = height;
    return tex;
}

RefPtr<Texture> Texture::createTarget(int width, int height, const std::string& name)
{
    RefPtr<Texture> tex = createEmpty(width, height, name);
    // Set before the early returns, so a target without a handle is marked premultiplied too.
    tex->setPremultiplied(true);
    SdlRenderer* renderer = SdlRenderer::current();
    if (!renderer) return tex;
    SDL_Texture* handle = SDL_CreateTexture(renderer->sdlRenderer(), SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_TARGET, width, height);
    if (!handle) {
        logError("cannot create a %d x %d render texture: %s", width, height, SDL_GetError());
        return tex;
    }
    tex->adoptHandle(handle, width, height);
    return tex;
}

Texture::~Texture()
{
    if (m_handle) {
        // Untracked before the handle is destroyed, so the tracking does not keep a texture that
        // is going away.
        detail::untrackTextureHandle(this);
        SDL_DestroyTexture(m_handle);
    }
}

void Texture::setLinearFilter(bool linear)
{
    // Remembered even without a handle: adoptHandle applies it to whichever handle comes later.
    m_linear = linear;
    if (m_handle &&
        SDL_SetTextureScaleMode(m_handle, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest) != 0)
        logWarning("texture '%s': cannot set the scale mode: %s", m_name.c_str(), SDL_GetError());
}

void Texture::adoptHandle(SDL_Texture* handle, int width, int height)
{
    // Adopting the handle already held must do nothing, or it would be destroyed below and then
    // stored again.
    if (m_handle == handle) return;
    if (m_handle) {
        detail::untrackTextureHandle(this);
        SDL_DestroyTexture(m_handle);
    }
    m_handle = handle;
    m_width = width;
    m_height = height;
    if (!m_handle) return;
    SDL_Renderer* owner = SdlRenderer::current() ? SdlRenderer::current()->sdlRenderer() : nullptr;
    detail::trackTextureHandle(this, owner);
    if (SDL_SetTextureBlendMode(m_handle, SDL_BLENDMODE_BLEND) != 0)
        logWarning("texture '%s': cannot set the blend mode: %s", m_name.c_str(), SDL_GetError());
    setLinearFilter(m_linear);
}

} // namespace engine
