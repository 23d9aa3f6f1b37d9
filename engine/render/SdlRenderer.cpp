#include "engine/render/SdlRenderer.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/StartTrace.hpp"
#include "engine/render/FillShortcuts.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Texture.hpp"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <map>

namespace engine
{

// [SECTION] texture bookkeeping
namespace
{
// Never destroyed: textures held by static caches untrack themselves at exit.
std::map<Texture*, SDL_Renderer*>& trackedTextures()
{
    static auto* s = new std::map<Texture*, SDL_Renderer*>();
    return *s;
}
SdlRenderer* g_current = nullptr;
std::vector<SdlRenderer*>& liveRenderers()
{
    static auto* s = new std::vector<SdlRenderer*>();
    return *s;
}
} // namespace

namespace detail
{
void trackTextureHandle(Texture* texture, SDL_Renderer* owner) { trackedTextures()[texture] = owner; }
void untrackTextureHandle(Texture* texture) { trackedTextures().erase(texture); }
std::vector<Texture*> texturesOfCurrentRenderer()
{
    std::vector<Texture*> mine;
    SDL_Renderer* owner = g_current ? g_current->sdlRenderer() : nullptr;
    for (auto& [texture, renderer] : trackedTextures())
        if (owner != nullptr && renderer == owner) mine.push_back(texture);
    return mine;
}
} // namespace detail

// [SECTION] batch
struct SdlRenderer::Batch {
    // Held until the flush: the node that drew may release the last other
    // reference before then (removed from its parent, given a new texture).
    RefPtr<Texture> texture;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool nearest = false; // sampled nearest-pixel for this batch (see pixelExact)
    bool clipped = false; // drawn inside `clip` only (see visibleClip)
    SDL_Rect clip{};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

namespace
{

SDL_BlendMode premultipliedBlend()
{
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Keeps the GL driver loaded for the rest of the process: reloading it for
// every renderer is slow, and a driver unloaded before exit leaves its own
// allocations unattributable in leak reports. Call with a GL window alive.
void pinGlDriver()
{
    static bool pinned = false;
    if (!pinned && SDL_GL_LoadLibrary(nullptr) == 0) pinned = true;
}

SDL_Vertex toSdl(const fill::QuadVertex& v)
{
    return {{v.position.x, v.position.y},
            {v.color.r, v.color.g, v.color.b, v.color.a},
            {v.texCoord.x, v.texCoord.y}};
}

bool wantSoftware(bool forced)
{
    if (forced) return true;
    const char* env = std::getenv("GARAGE_RENDERER");
    return env && std::strcmp(env, "software") == 0;
}

} // namespace

// [SECTION] creation
std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height, bool forceSoftware)
{
    assert(width > 0 && height > 0);
    // Batching stays on even where a driver is forced (SDL turns it off then).
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());

    if (!wantSoftware(forceSoftware)) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            // Once started, the video subsystem stays up for the process (like
            // the pinned GL driver below): restarting it per renderer is slow.
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                logWarning("headless video: %s", SDL_GetError());
            }
            StartTrace::mark("headless video started");
        }
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            r->m_window =
                SDL_CreateWindow("garage", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
            if (r->m_window) {
                r->m_ownsWindow = true;
                StartTrace::mark("headless GL window made");
                pinGlDriver();
                StartTrace::mark("GL driver loaded");
                r->m_renderer = SDL_CreateRenderer(r->m_window, -1,
                                                   SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
                if (!r->m_renderer) {
                    logInfo("no accelerated headless renderer (%s); using the software renderer",
                            SDL_GetError());
                    SDL_DestroyWindow(r->m_window);
                    r->m_window = nullptr;
                    r->m_ownsWindow = false;
                }
            } else {
                logInfo("no headless GL window (%s); using the software renderer", SDL_GetError());
            }
        }
    }
    if (!r->m_renderer) {
        r->m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!r->m_surface) {
            logError("cannot create the headless surface: %s", SDL_GetError());
            return nullptr;
        }
        r->m_renderer = SDL_CreateSoftwareRenderer(r->m_surface);
        if (!r->m_renderer) {
            logError("cannot create the software renderer: %s", SDL_GetError());
            return nullptr;
        }
        r->m_software = true;
    }
    if (!r->finishSetup()) return nullptr;
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window)
{
    assert(window);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->m_window = window;
    r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r->m_renderer) {
        logWarning("no accelerated renderer (%s); using the software renderer", SDL_GetError());
        r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        r->m_software = true;
    }
    if (!r->m_renderer) {
        logError("cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) pinGlDriver();
    if (!r->finishSetup()) return nullptr;
    return r;
}

bool SdlRenderer::finishSetup()
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_renderer, &info) == 0) {
        m_driverName = info.name ? info.name : "";
        if (info.flags & SDL_RENDERER_SOFTWARE) m_software = true;
    }
    m_batch = std::make_unique<Batch>();
    m_batch->vertices.reserve(4096);
    m_batch->indices.reserve(6144);
    if (SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND) != 0)
        logWarning("cannot set the draw blend mode: %s", SDL_GetError());
    updateMapping();
    // Probe once whether the driver blends custom (premultiplied) modes.
    if (SDL_Texture* probe =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
        m_premultipliedBlendOk = SDL_SetTextureBlendMode(probe, premultipliedBlend()) == 0;
        SDL_DestroyTexture(probe);
    }
    liveRenderers().push_back(this);
    g_current = this;
    logInfo("renderer: %s%s, output %dx%d", m_driverName.c_str(), isHeadless() ? " (headless)" : "",
            int(m_outputSize.width), int(m_outputSize.height));
    return true;
}

SdlRenderer::~SdlRenderer()
{
    m_batch.reset(); // unflushed triangles are dropped, and their texture with them
    m_targets.clear();
    if (m_renderer) {
        // Free the handles of our textures while the renderer can still do it;
        // the Texture objects live on with their sizes.
        std::vector<Texture*> mine;
        for (auto& [tex, owner] : trackedTextures())
            if (owner == m_renderer) mine.push_back(tex);
        for (Texture* tex : mine)
            tex->adoptHandle(nullptr, tex->pixelsWide(), tex->pixelsHigh());
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_surface) SDL_FreeSurface(m_surface);
    if (m_ownsWindow && m_window) SDL_DestroyWindow(m_window);
    auto& live = liveRenderers();
    std::erase(live, this);
    if (g_current == this) g_current = live.empty() ? nullptr : live.back();
}

SdlRenderer* SdlRenderer::current() { return g_current; }

// [SECTION] frame and mapping
void SdlRenderer::setDesignSize(Size s)
{
    assert(s.width > 0 && s.height > 0);
    flush();
    m_designSize = s;
    updateMapping();
}

void SdlRenderer::updateMapping()
{
    if (!m_targets.empty()) {
        Texture* t = m_targets.back().texture.get();
        m_sx = 1;
        m_sy = 1;
        m_flipH = float(t->pixelsHigh());
        return;
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0) {
        logError("cannot read the output size: %s", SDL_GetError());
        w = int(m_designSize.width);
        h = int(m_designSize.height);
    }
    m_outputSize = Size(float(w), float(h));
    m_sx = float(w) / m_designSize.width;
    m_sy = float(h) / m_designSize.height;
    m_flipH = float(h);
}

Size SdlRenderer::pixelSize() const
{
    if (!m_targets.empty())
        return Size(float(m_targets.back().texture->pixelsWide()),
                    float(m_targets.back().texture->pixelsHigh()));
    return m_outputSize;
}

Size SdlRenderer::targetSize() const
{
    if (!m_targets.empty()) return m_targets.back().texture->contentSize();
    return m_designSize;
}

void SdlRenderer::beginFrame(Color4B clearColor)
{
    flush();
    while (!m_targets.empty())
        popTarget();
    updateMapping();
    m_drawCalls = 0;
    m_triangles = 0;
    clear(clearColor);
}

void SdlRenderer::clear(Color4B c)
{
    flush();
    if (SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a) != 0 || SDL_RenderClear(m_renderer) != 0)
        logError("clear failed: %s", SDL_GetError());
    if (m_recorder) {
        DrawRecord rec;
        rec.kind = DrawRecord::Kind::Clear;
        rec.clearColor = c;
        m_recorder->push_back(std::move(rec));
    }
}

void SdlRenderer::present()
{
    flush();
    if (m_window && !m_ownsWindow) {
        SDL_RenderPresent(m_renderer);
        m_unsubmitted = 0;
    }
}

bool SdlRenderer::pushTarget(Texture* target)
{
    assert(target);
    if (!target->handle()) return false;
    flush();
    if (SDL_SetRenderTarget(m_renderer, target->handle()) != 0) {
        logError("cannot draw into '%s': %s", target->name().c_str(), SDL_GetError());
        return false;
    }
    m_targets.push_back({RefPtr<Texture>(target)});
    updateMapping();
    if (m_recorder) {
        DrawRecord rec;
        rec.kind = DrawRecord::Kind::PushTarget;
        rec.texture = target;
        m_recorder->push_back(std::move(rec));
    }
    return true;
}

void SdlRenderer::popTarget()
{
    assert(!m_targets.empty());
    flush();
    m_targets.pop_back();
    if (m_recorder) {
        DrawRecord rec;
        rec.kind = DrawRecord::Kind::PopTarget;
        m_recorder->push_back(std::move(rec));
    }
    SDL_Texture* next = m_targets.empty() ? nullptr : m_targets.back().texture->handle();
    if (SDL_SetRenderTarget(m_renderer, next) != 0)
        logError("cannot restore the render target: %s", SDL_GetError());
    updateMapping();
}

RefPtr<Image> SdlRenderer::readTarget()
{
    flush();
    int w = 0, h = 0;
    if (!m_targets.empty()) {
        w = m_targets.back().texture->pixelsWide();
        h = m_targets.back().texture->pixelsHigh();
    } else {
        w = int(m_outputSize.width);
        h = int(m_outputSize.height);
    }
    RefPtr<Image> img = Image::create(w, h);
    if (w == 0 || h == 0) return img;
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img->data(), w * 4) != 0) {
        logError("cannot read back the frame: %s", SDL_GetError());
        return nullptr;
    }
    m_unsubmitted = 0; // a read-back waits for everything drawn
    return img;
}

RefPtr<Image> SdlRenderer::readScreen()
{
    assert(m_targets.empty() && "readScreen while drawing into a render texture");
    RefPtr<Image> img = readTarget();
    if (!img) return img;
    // The screen is opaque; a driver's framebuffer may not keep alpha at all.
    uint8_t* p = img->data();
    for (size_t i = 0, n = size_t(img->width()) * size_t(img->height()); i < n; ++i)
        p[i * 4 + 3] = 255;
    return img;
}

RefPtr<Image> SdlRenderer::readScreenRaw(bool& bottomUp)
{
    assert(m_targets.empty() && "readScreenRaw while drawing into a render texture");
    bottomUp = false;
    // SDL reads into a buffer of its own, turns the rows there and converts
    // every pixel to the asked format: three passes over the frame.
    using ReadPixelsFn = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    using PixelStoreFn = void (*)(GLenum, GLint);
    using GetErrorFn = GLenum (*)();
    static const auto readPixels = reinterpret_cast<ReadPixelsFn>(SDL_GL_GetProcAddress("glReadPixels"));
    static const auto pixelStore = reinterpret_cast<PixelStoreFn>(SDL_GL_GetProcAddress("glPixelStorei"));
    static const auto getError = reinterpret_cast<GetErrorFn>(SDL_GL_GetProcAddress("glGetError"));
    const int w = int(m_outputSize.width), h = int(m_outputSize.height);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(m_renderer, &viewport);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(m_renderer, &sx, &sy);
    const bool whole = viewport.x == 0 && viewport.y == 0 && viewport.w == w && viewport.h == h && sx == 1 &&
                       sy == 1 && w > 0 && h > 0;
    if (m_software || m_driverName != "opengl" || !readPixels || !pixelStore || !getError || !whole ||
        SDL_GetRenderTarget(m_renderer) != nullptr)
        return readScreen();
    flush();
    SDL_RenderFlush(m_renderer);
    RefPtr<Image> img = Image::create(w, h);
    while (getError() != GL_NO_ERROR) {
    }
    pixelStore(GL_PACK_ALIGNMENT, 4);
    pixelStore(GL_PACK_ROW_LENGTH, 0);
    readPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img->data());
    if (getError() != GL_NO_ERROR) return readScreen();
    m_unsubmitted = 0;
    bottomUp = true;
    return img;
}

// [SECTION] drawing

void SdlRenderer::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount, BlendMode blend)
{
    assert(vertices && indices && vertexCount >= 0 && indexCount >= 0);
    // Wholly beside, above or below the target: a scrolling track or the wide
    // accessories strip draws most of its sprites there, and skipping them
    // also keeps them from breaking a batch.
    if (indexCount == 0 || fill::outsideTarget(vertices, vertexCount, targetSize())) return;
    bool premultiplied = false;
    if (texture) {
        if (!texture->handle()) return; // a texture without pixels draws nothing
        premultiplied = texture->isPremultiplied();
    }
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    switch (blend) {
    case BlendMode::Alpha:
        mode = (premultiplied && m_premultipliedBlendOk) ? premultipliedBlend() : SDL_BLENDMODE_BLEND;
        break;
    case BlendMode::Additive:
        mode = SDL_BLENDMODE_ADD;
        break;
    case BlendMode::None:
        mode = SDL_BLENDMODE_NONE;
        break;
    }
    // A fully opaque picture at full opacity replaces what lies beneath:
    // blending it would give the same pixels at a higher cost.
    if (mode == SDL_BLENDMODE_BLEND && texture && texture->isOpaque() &&
        std::all_of(vertices, vertices + vertexCount, [](const Vertex& v) { return v.color.a == 255; }))
        mode = SDL_BLENDMODE_NONE;

    const bool premultiplyColours = premultiplied && m_premultipliedBlendOk && blend == BlendMode::Alpha;
    fill::QuadVertex mapped[4];
    const bool quad = vertexCount == 4 && indexCount == 6;
    if (quad)
        for (int i = 0; i < 4; ++i)
            mapped[i] = mapVertex(vertices[i], premultiplyColours);
    // What the game asked for is what a recording keeps.
    if (m_recorder) record(texture, blend, premultiplyColours, vertices, vertexCount, indices, indexCount);
    // The quad shortcuts (FillShortcuts.hpp): the same pixels for less work.
    // Clear texels add nothing where the target's pixels are kept (not when
    // the blend replaces them).
    const fill::Picture picture = texture ? fill::Picture::of(*texture) : fill::Picture{};
    if (quad && texture && mode != SDL_BLENDMODE_NONE && !fill::trimToVisible(mapped, indices, picture))
        return;
    // Nearest sampling texel for texel: a fraction of the work on a CPU
    // rasteriser (the full-screen backgrounds are such quads).
    const bool nearest = quad && texture && texture->isLinearFilter() && !m_software &&
                         fill::pixelExact(mapped, indices, float(picture.width), float(picture.height));
    if (quad && texture && mode != SDL_BLENDMODE_NONE && drawInCells(texture, mode, nearest, mapped, indices))
        return;

    // A picture that is mostly clear margin, drawn scaled or turned (the
    // race's window-sized car and tyre pictures), is clipped to what can show.
    fill::PixelBox box;
    const bool clipped = quad && texture && mode != SDL_BLENDMODE_NONE && !nearest &&
                         fill::visibleClip(mapped, picture, pixelSize(), box);
    const SDL_Rect clip{box.x, box.y, box.width, box.height};

    Batch& b = *m_batch;
    if (!b.indices.empty() &&
        (b.texture.get() != texture || b.blend != mode || b.nearest != nearest || b.clipped || clipped))
        flush();
    if (b.texture.get() != texture) b.texture = texture;
    b.blend = mode;
    b.nearest = nearest;
    b.clipped = clipped;
    b.clip = clip;

    const int base = int(b.vertices.size());
    if (quad) {
        for (const fill::QuadVertex& v : mapped)
            b.vertices.push_back(toSdl(v));
    } else {
        for (int i = 0; i < vertexCount; ++i)
            b.vertices.push_back(toSdl(mapVertex(vertices[i], premultiplyColours)));
    }
    for (int i = 0; i < indexCount; ++i) {
        assert(indices[i] >= 0 && indices[i] < vertexCount);
        b.indices.push_back(base + indices[i]);
    }
}

void SdlRenderer::submit()
{
    flush();
    SDL_RenderFlush(m_renderer);
    m_unsubmitted = 0;
    if (m_software) return;
    // SDL has no call of its own for this; the GL renderer's context is current.
    using FlushFn = void (*)();
    static const auto glFlush = reinterpret_cast<FlushFn>(SDL_GL_GetProcAddress("glFlush"));
    if (glFlush) glFlush();
}

// A large texel-for-texel quad of a picture with holes (a wall around an
// open door, a car over its clear corners) goes in pieces along the
// picture's cells: clear cells are left out, opaque ones drawn without
// blending (at full opacity), the rest as they were. Same pixels, less work.
bool SdlRenderer::drawInCells(Texture* texture, int blendMode, bool nearest, const fill::QuadVertex* quad,
                              const int* indices)
{
    const auto mode = SDL_BlendMode(blendMode);
    if (!m_cells.split(quad, indices, fill::Picture::of(*texture), mode == SDL_BLENDMODE_BLEND)) return false;
    for (const fill::CellPiece& piece : m_cells.pieces())
        appendQuad(texture, piece.opaque ? SDL_BLENDMODE_NONE : mode, nearest, piece.quad);
    return true;
}

void SdlRenderer::appendQuad(Texture* texture, int blendMode, bool nearest, const fill::QuadVertex* quad)
{
    const auto mode = SDL_BlendMode(blendMode);
    Batch& b = *m_batch;
    if (!b.indices.empty() &&
        (b.texture.get() != texture || b.blend != mode || b.nearest != nearest || b.clipped))
        flush();
    if (b.texture.get() != texture) b.texture = texture;
    b.blend = mode;
    b.nearest = nearest;
    b.clipped = false;
    const int base = int(b.vertices.size());
    for (int i = 0; i < 4; ++i)
        b.vertices.push_back(toSdl(quad[i]));
    for (int k : {0, 1, 2, 2, 1, 3})
        b.indices.push_back(base + k);
}

fill::QuadVertex SdlRenderer::mapVertex(const Vertex& v, bool premultiplyColours) const
{
    fill::QuadVertex out;
    out.position.x = v.pos.x * m_sx;
    out.position.y = m_flipH - v.pos.y * m_sy;
    if (premultiplyColours) {
        out.color.r = uint8_t((v.color.r * v.color.a + 127) / 255);
        out.color.g = uint8_t((v.color.g * v.color.a + 127) / 255);
        out.color.b = uint8_t((v.color.b * v.color.a + 127) / 255);
    } else {
        out.color.r = v.color.r;
        out.color.g = v.color.g;
        out.color.b = v.color.b;
    }
    out.color.a = v.color.a;
    out.texCoord = v.uv;
    return out;
}

void SdlRenderer::record(Texture* texture, BlendMode blend, bool premultiplied, const Vertex* vertices,
                         int vertexCount, const int* indices, int indexCount)
{
    DrawRecord rec;
    rec.texture = texture;
    switch (blend) {
    case BlendMode::Alpha:
        rec.blend = premultiplied ? RecordedBlend::Premultiplied : RecordedBlend::Alpha;
        break;
    case BlendMode::Additive:
        rec.blend = RecordedBlend::Additive;
        break;
    case BlendMode::None:
        rec.blend = RecordedBlend::None;
        break;
    }
    // In output pixels, as SDL is given them.
    for (int i = 0; i < vertexCount; ++i) {
        const fill::QuadVertex v = mapVertex(vertices[i], premultiplied);
        rec.vertices.push_back({v.position, v.color, v.texCoord});
    }
    rec.indices.assign(indices, indices + indexCount);
    m_recorder->push_back(std::move(rec));
}

void SdlRenderer::flush()
{
    if (!m_batch) return;
    Batch& b = *m_batch;
    if (b.indices.empty()) return;
    SDL_Texture* handle = b.texture ? b.texture->handle() : nullptr;
    if (handle) {
        // A driver without the custom (premultiplied) mode falls back to plain blending.
        if (SDL_SetTextureBlendMode(handle, b.blend) != 0 &&
            SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND) != 0)
            logError("cannot set a texture's blend mode: %s", SDL_GetError());
    } else if (SDL_SetRenderDrawBlendMode(m_renderer, b.blend) != 0) {
        logError("cannot set the draw blend mode: %s", SDL_GetError());
    }
    // SDL sets a scale mode at once, not in its queue: what is queued is
    // drawn first, and this batch is drawn before the mode goes back.
    const bool nearest = handle && b.nearest;
    if (nearest &&
        (SDL_RenderFlush(m_renderer) != 0 || SDL_SetTextureScaleMode(handle, SDL_ScaleModeNearest) != 0))
        logError("cannot sample '%s' nearest-pixel: %s", b.texture->name().c_str(), SDL_GetError());
    if (b.clipped && SDL_RenderSetClipRect(m_renderer, &b.clip) != 0)
        logError("cannot clip a draw: %s", SDL_GetError());
    if (SDL_RenderGeometry(m_renderer, handle, b.vertices.data(), int(b.vertices.size()), b.indices.data(),
                           int(b.indices.size())) != 0) {
        logError("draw failed: %s", SDL_GetError());
    }
    if (b.clipped && SDL_RenderSetClipRect(m_renderer, nullptr) != 0)
        logError("cannot end a draw's clip: %s", SDL_GetError());
    if (nearest &&
        (SDL_RenderFlush(m_renderer) != 0 || SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear) != 0))
        logError("cannot sample '%s' linearly again: %s", b.texture->name().c_str(), SDL_GetError());
    ++m_drawCalls;
    ++m_unsubmitted;
    m_triangles += int(b.indices.size()) / 3;
    b.vertices.clear();
    b.indices.clear();
    b.texture.reset(); // the frame no longer needs it
}

} // namespace engine
