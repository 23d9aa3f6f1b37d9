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

// One draw of the frame as it waits for the flush.
struct SdlRenderer::Piece {
    RefPtr<Texture> texture; // held until drawn: its node may go first
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool nearest = false;
    bool clipped = false;
    SDL_Rect clip{};
    int vertex0 = 0, vertexCount = 0, index0 = 0, indexCount = 0; // indices from vertex0
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;                         // bounds, output pixels
    bool texel = false;       // a texel-for-texel quad: may be cut into pieces
    fill::TexelQuad quad;     // when texel
    bool replaces = false;    // an upright quad that replaces every pixel it fills
    bool fillsOpaque = false; // any other piece whose every triangle replaces what it fills
    bool fullAlpha = false;   // every vertex at full opacity
    bool dropped = false;
    int split0 = 0, splitCount = -1; // cut: its pieces in Frame::split instead
    bool plainQuad = false;          // a cut piece: indices 0 1 2 2 1 3, none in Frame::indices
};

struct SdlRenderer::Frame {
    std::vector<Piece> pieces, split;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // A target's frame: the box its drawing keeps to, and the rectangle of
    // it known to be opaque so far.
    bool clipped = false;
    SDL_Rect clip{};
    Texture::PixelRect opaque;
    Frame()
    {
        pieces.reserve(1024);
        vertices.reserve(4096);
        indices.reserve(6144);
    }
    void clear()
    {
        pieces.clear();
        split.clear();
        vertices.clear();
        indices.clear();
    }
    bool uses(const Texture* texture) const
    {
        return std::any_of(pieces.begin(), pieces.end(),
                           [texture](const Piece& p) { return p.texture.get() == texture; });
    }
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
    m_frames.push_back(std::make_unique<Frame>());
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
    m_frames.clear(); // unflushed triangles are dropped, and their textures with them
    m_batch.reset();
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
    m_pixelsFilled = 0;
    clear(clearColor);
}

void SdlRenderer::clear(Color4B c)
{
    flush();
    if (!m_targets.empty()) {
        const Texture* t = m_targets.back().texture.get();
        frame().opaque =
            c.a == 255 ? Texture::PixelRect{0, 0, t->pixelsWide(), t->pixelsHigh()} : Texture::PixelRect{};
    }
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

bool SdlRenderer::pushTarget(Texture* target, const fill::PixelBox* only)
{
    assert(target);
    if (!target->handle()) return false;
    // What waits to be drawn with the target's present pixels is drawn first.
    for (size_t level = 0; level <= m_targets.size(); ++level)
        if (m_frames[level]->uses(target)) resolve(level);
    drawBatch();
    if (SDL_SetRenderTarget(m_renderer, target->handle()) != 0) {
        logError("cannot draw into '%s': %s", target->name().c_str(), SDL_GetError());
        return false;
    }
    m_targets.push_back({RefPtr<Texture>(target)});
    if (m_frames.size() <= m_targets.size()) m_frames.push_back(std::make_unique<Frame>());
    Frame& f = frame();
    f.clear();
    f.clipped = only != nullptr;
    if (only) f.clip = {only->x, only->y, only->width, only->height};
    f.opaque = target->drawnOpaque();
    updateMapping();
    if (m_recorder) {
        DrawRecord rec;
        rec.kind = DrawRecord::Kind::PushTarget;
        rec.texture = target;
        if (only) {
            rec.keepsInside = true;
            rec.inside[0] = only->x;
            rec.inside[1] = only->y;
            rec.inside[2] = only->width;
            rec.inside[3] = only->height;
        }
        m_recorder->push_back(std::move(rec));
    }
    return true;
}

void SdlRenderer::popTarget()
{
    assert(!m_targets.empty());
    flush();
    m_targets.back().texture->setDrawnOpaque(frame().opaque);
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

RefPtr<Image> SdlRenderer::readScreenRaw(bool& bottomUp, RefPtr<Image> reuse)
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
    // Every pixel is read over: neither a new picture's zeroes nor fresh
    // pages for it each frame.
    RefPtr<Image> img = reuse && reuse->refCount() == 1 && reuse->width() == w && reuse->height() == h
                            ? std::move(reuse)
                            : Image::createForOverwrite(w, h);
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
    addPiece(texture, mode, nearest, clipped ? &box : nullptr, quad, mapped, vertices, vertexCount, indices,
             indexCount, premultiplyColours);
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
        addQuadPiece(texture, piece.opaque ? SDL_BLENDMODE_NONE : mode, nearest, piece.quad);
    return true;
}

void SdlRenderer::addQuadPiece(Texture* texture, int blendMode, bool nearest, const fill::QuadVertex* quad,
                               const fill::PixelBox* clip)
{
    static const int kIdx[6] = {0, 1, 2, 2, 1, 3};
    addPiece(texture, blendMode, nearest, clip, true, quad, nullptr, 4, kIdx, 6, false);
}

void SdlRenderer::addPiece(Texture* texture, int blendMode, bool nearest, const fill::PixelBox* clip,
                           bool quad, const fill::QuadVertex* quadVertices, const Vertex* vertices,
                           int vertexCount, const int* indices, int indexCount, bool premultiplyColours)
{
    Frame& f = frame();
    Piece& p = f.pieces.emplace_back();
    if (texture) p.texture = texture;
    p.blend = SDL_BlendMode(blendMode);
    p.nearest = nearest;
    if (clip) {
        p.clipped = true;
        p.clip = {clip->x, clip->y, clip->width, clip->height};
    }
    if (f.clipped) {
        if (!p.clipped)
            p.clip = f.clip;
        else if (!SDL_IntersectRect(&p.clip, &f.clip, &p.clip))
            p.clip = {0, 0, 0, 0};
        p.clipped = true;
    }
    p.vertex0 = int(f.vertices.size());
    p.vertexCount = vertexCount;
    p.index0 = int(f.indices.size());
    p.indexCount = indexCount;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < vertexCount; ++i) {
        const fill::QuadVertex v = quad ? quadVertices[i] : mapVertex(vertices[i], premultiplyColours);
        f.vertices.push_back(toSdl(v));
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    p.x0 = minX;
    p.y0 = minY;
    p.x1 = maxX;
    p.y1 = maxY;
    for (int i = 0; i < indexCount; ++i) {
        assert(indices[i] >= 0 && indices[i] < vertexCount);
        f.indices.push_back(indices[i]);
    }
    noteFacts(f, p);
    if (quad && fill::isPlainQuad(indices)) noteQuad(p, quadVertices);
    noteTargetOpacity(f, p);
}

void SdlRenderer::noteQuad(Piece& p, const fill::QuadVertex* quadVertices)
{
    Texture* texture = p.texture.get();
    if (texture)
        p.texel = fill::texelForTexel(quadVertices, float(texture->pixelsWide()),
                                      float(texture->pixelsHigh()), p.quad);
    // Upright, and replacing what lies beneath: drawn without blending, or
    // flat colour at full opacity (blending then gives the colour itself).
    const bool solid = !texture && p.blend == SDL_BLENDMODE_BLEND && p.fullAlpha;
    p.replaces = fill::isUpright(quadVertices) && (p.blend == SDL_BLENDMODE_NONE || solid);
    if (p.replaces) p.fillsOpaque = false;
}

// Whether every triangle of a piece replaces what it fills: drawn without
// blending, or at full opacity with a picture opaque wherever it reads.
void SdlRenderer::noteFacts(Frame& f, Piece& p)
{
    // Only the vertices the triangles use: a mesh may carry others.
    const SDL_Vertex* v = &f.vertices[size_t(p.vertex0)];
    const int* idx = &f.indices[size_t(p.index0)];
    bool full = true;
    float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
    for (int k = 0; k < p.indexCount; ++k) {
        const SDL_Vertex& c = v[idx[k]];
        full = full && c.color.a == 255;
        u0 = std::min(u0, c.tex_coord.x);
        u1 = std::max(u1, c.tex_coord.x);
        v0 = std::min(v0, c.tex_coord.y);
        v1 = std::max(v1, c.tex_coord.y);
    }
    const bool blends = p.blend == SDL_BLENDMODE_BLEND || p.blend == premultipliedBlend();
    bool opaqueRead = !p.texture || p.texture->isOpaque();
    if (!opaqueRead) {
        // Linear filtering reads a texel beyond the coordinates' box (the
        // edge's own beyond the picture's edges).
        const Texture::PixelRect o = p.texture->drawnOpaque();
        const float w = float(p.texture->pixelsWide()), h = float(p.texture->pixelsHigh());
        opaqueRead = o.width > 0 && o.height > 0 && std::max(0.0f, u0 * w - 1) >= float(o.x) &&
                     std::max(0.0f, v0 * h - 1) >= float(o.y) &&
                     std::min(w, u1 * w + 1) <= float(o.x + o.width) &&
                     std::min(h, v1 * h + 1) <= float(o.y + o.height);
    }
    p.fullAlpha = full;
    p.fillsOpaque = p.blend == SDL_BLENDMODE_NONE || (blends && full && opaqueRead);
}

// A target's frame keeps the rectangle known to be opaque: a piece that
// replaces all of what it may draw makes it so; one drawn without blending
// may leave translucent pixels.
void SdlRenderer::noteTargetOpacity(Frame& f, const Piece& p)
{
    if (m_targets.empty()) return;
    const Texture* t = m_targets.back().texture.get();
    SDL_Rect region{0, 0, t->pixelsWide(), t->pixelsHigh()};
    if (f.clipped && !SDL_IntersectRect(&region, &f.clip, &region)) return;
    const bool opaqueColours = p.fullAlpha && (!p.texture || p.texture->isOpaque());
    if (p.replaces && opaqueColours && p.x0 <= float(region.x) && p.y0 <= float(region.y) &&
        p.x1 >= float(region.x + region.w) && p.y1 >= float(region.y + region.h)) {
        f.opaque = {region.x, region.y, region.w, region.h};
        return;
    }
    // Blending keeps an opaque pixel opaque; replacing it may not.
    if (p.blend == SDL_BLENDMODE_NONE && !opaqueColours) f.opaque = {};
}

// From the last piece back: a piece whose pixels all lie under tiles that
// later pieces replace is left out; one that is partly covered is cut to
// what shows (texel for texel pictures in pieces along texel edges, any other
// clipped to the box of its tiles that show); then what it replaces covers
// those before it.
void SdlRenderer::cull(Frame& f, Size px)
{
    m_coverage.reset(int(px.width), int(px.height));
    constexpr int kTilePixels = fill::Coverage::kTile * fill::Coverage::kTile;
    for (size_t i = f.pieces.size(); i-- > 0;) {
        Piece& p = f.pieces[i];
        float x0 = p.x0, y0 = p.y0, x1 = p.x1, y1 = p.y1;
        if (p.clipped) {
            x0 = std::max(x0, float(p.clip.x));
            y0 = std::max(y0, float(p.clip.y));
            x1 = std::min(x1, float(p.clip.x + p.clip.w));
            y1 = std::min(y1, float(p.clip.y + p.clip.h));
        }
        const fill::Coverage::Tiles tiles = m_coverage.touched(x0, y0, x1, y1);
        const int covered = tiles.empty() ? 0 : m_coverage.coveredCount(tiles);
        if (tiles.empty() || covered == tiles.count()) {
            p.dropped = true;
            continue;
        }
        bool mapped = false;
        if (!(p.texel && covered >= 4 && splitAlongTexels(p)) && !byTiles(p, tiles, mapped) &&
            covered * kTilePixels >= 16384) {
            // Anything else is clipped to the box of its tiles that show.
            clipToTiles(p, m_coverage.uncoveredBox(tiles), double(x1 - x0) * double(y1 - y0));
        }
        // What was left out lies under later pieces: the whole box is replaced.
        if (p.replaces) m_coverage.cover(x0, y0, x1, y1);
        if (mapped) coverReplacedTiles(tiles);
        if (p.fillsOpaque && !p.clipped) {
            const SDL_Vertex* v = &f.vertices[size_t(p.vertex0)];
            const int* idx = &f.indices[size_t(p.index0)];
            for (int k = 0; k + 2 < p.indexCount; k += 3) {
                auto at = [&](int j) { return Vec2(v[idx[k + j]].position.x, v[idx[k + j]].position.y); };
                m_coverage.coverTriangle(at(0), at(1), at(2));
            }
        }
    }
}

// A texel-for-texel quad partly covered: in pieces along texel edges that
// leave the covered tiles out.
bool SdlRenderer::splitAlongTexels(Piece& p)
{
    Frame& f = *m_resolving;
    if (!m_coverageSplitter.split(p.quad, float(p.texture->pixelsWide()), float(p.texture->pixelsHigh()),
                                  m_coverage))
        return false;
    p.split0 = int(f.split.size());
    p.splitCount = int(m_coverageSplitter.pieces().size());
    for (const fill::CellPiece& cut : m_coverageSplitter.pieces()) {
        Piece& s = f.split.emplace_back();
        s.texture = p.texture;
        s.blend = p.blend;
        s.nearest = p.nearest;
        s.clipped = p.clipped;
        s.clip = p.clip;
        s.vertex0 = int(f.vertices.size());
        s.vertexCount = 4;
        s.plainQuad = true;
        for (const fill::QuadVertex& v : cut.quad)
            f.vertices.push_back(toSdl(v));
    }
    if (p.splitCount == 0) p.dropped = true;
    return true;
}

// A large quad drawn scaled or turned, tile by tile: drawn only in boxes of
// the tiles where it shows something that later pieces do not cover (the
// same triangles, clipped: every pixel drawn is drawn as before), and the
// tiles it fully replaces cover those before it.
bool SdlRenderer::byTiles(Piece& p, const fill::Coverage::Tiles& tiles, bool& mapped)
{
    mapped = false;
    if (!p.texture || p.texel || p.vertexCount != 4 || p.indexCount != 6 ||
        (p.x1 - p.x0) * (p.y1 - p.y0) < 16384)
        return false;
    Frame& f = *m_resolving;
    if (!fill::isPlainQuad(&f.indices[size_t(p.index0)])) return false;
    fill::QuadVertex quad[4];
    bool full = true;
    for (int k = 0; k < 4; ++k) {
        const SDL_Vertex& v = f.vertices[size_t(p.vertex0 + k)];
        quad[k] = {{v.position.x, v.position.y},
                   {v.color.r, v.color.g, v.color.b, v.color.a},
                   {v.tex_coord.x, v.tex_coord.y}};
        full = full && v.color.a == 255;
    }
    const bool none = p.blend == SDL_BLENDMODE_NONE;
    const bool blends = p.blend == SDL_BLENDMODE_BLEND || p.blend == premultipliedBlend();
    if (!fill::quadTileEffects(quad, fill::Picture::of(*p.texture), !none, full && blends, none, tiles,
                               m_effects))
        return false;
    mapped = true;
    m_drawTiles.assign(m_effects.size(), 0);
    int drawn = 0;
    size_t k = 0;
    fill::Coverage::Tiles around{tiles.c1, tiles.r1, tiles.c0, tiles.r0}; // the tiles to draw
    for (int row = tiles.r0; row < tiles.r1; ++row)
        for (int col = tiles.c0; col < tiles.c1; ++col, ++k)
            if (m_effects[k] != fill::TileEffect::Nothing && !m_coverage.covered(col, row)) {
                m_drawTiles[k] = 1;
                ++drawn;
                around.c0 = std::min(around.c0, col);
                around.c1 = std::max(around.c1, col + 1);
                around.r0 = std::min(around.r0, row);
                around.r1 = std::max(around.r1, row + 1);
            }
    constexpr int kTilePixels = fill::Coverage::kTile * fill::Coverage::kTile;
    // A clipped box is a draw call of its own: worth it only where it spares
    // about this many pixels.
    constexpr double kBoxPixels = 4096;
    if (drawn == 0) {
        p.dropped = true;
    } else if ((tiles.count() - drawn) * kTilePixels >= 8192 &&
               m_tileBoxes.makeCheapest(m_drawTiles, tiles, around, 12, kBoxPixels)) {
        p.split0 = int(f.split.size());
        p.splitCount = 0;
        for (const fill::PixelBox& b : m_tileBoxes.boxes()) {
            SDL_Rect box{b.x, b.y, b.width, b.height};
            if (p.clipped) {
                SDL_Rect both{};
                if (!SDL_IntersectRect(&box, &p.clip, &both)) continue;
                box = both;
            }
            Piece& s = f.split.emplace_back();
            s = p;
            s.splitCount = -1;
            s.clipped = true;
            s.clip = box;
            ++p.splitCount;
        }
        if (p.splitCount == 0) p.dropped = true;
    } else if (drawn < tiles.count()) {
        // Boxes cost more: the one around them all.
        clipToTiles(p, around, double(tiles.count()) * kTilePixels, kBoxPixels);
    }
    return true;
}

// Clips a piece to a box of tiles (and any clip it had), when that leaves
// out a quarter of `area` at least, or `spared` pixels when given; a piece
// with nothing left is dropped.
void SdlRenderer::clipToTiles(Piece& p, const fill::Coverage::Tiles& tiles, double area, double spared)
{
    const int t = fill::Coverage::kTile;
    SDL_Rect box{tiles.c0 * t, tiles.r0 * t, (tiles.c1 - tiles.c0) * t, (tiles.r1 - tiles.r0) * t};
    if (tiles.empty() || (p.clipped && !SDL_IntersectRect(&box, &p.clip, &box))) {
        p.dropped = true;
    } else if (double(box.w) * box.h < (spared > 0 ? area - spared : 0.75 * area)) {
        p.clipped = true;
        p.clip = box;
    }
}

// What a piece mapped by tiles replaces covers the pieces before it (after
// its own pieces are chosen).
void SdlRenderer::coverReplacedTiles(const fill::Coverage::Tiles& tiles)
{
    size_t i = 0;
    for (int row = tiles.r0; row < tiles.r1; ++row)
        for (int col = tiles.c0; col < tiles.c1; ++col, ++i)
            if (m_effects[i] == fill::TileEffect::Replaces) m_coverage.coverTile(col, row);
}

void SdlRenderer::submitPiece(const Frame& f, const Piece& p)
{
    Batch& b = *m_batch;
    Texture* texture = p.texture.get();
    if (!b.indices.empty() && (b.texture.get() != texture || b.blend != p.blend || b.nearest != p.nearest ||
                               b.clipped || p.clipped))
        drawBatch();
    if (b.texture.get() != texture) b.texture = texture;
    b.blend = p.blend;
    b.nearest = p.nearest;
    b.clipped = p.clipped;
    b.clip = p.clip;
    const int base = int(b.vertices.size());
    b.vertices.insert(b.vertices.end(), f.vertices.begin() + p.vertex0,
                      f.vertices.begin() + p.vertex0 + p.vertexCount);
    if (p.plainQuad) {
        for (int k : {0, 1, 2, 2, 1, 3})
            b.indices.push_back(base + k);
        return;
    }
    for (int i = 0; i < p.indexCount; ++i)
        b.indices.push_back(base + f.indices[size_t(p.index0 + i)]);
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

SdlRenderer::Frame& SdlRenderer::frame() { return *m_frames[m_targets.size()]; }

void SdlRenderer::flush()
{
    if (!m_batch || m_frames.empty()) return;
    resolve(m_targets.size());
    drawBatch();
}

void SdlRenderer::resolve(size_t level)
{
    Frame& f = *m_frames[level];
    if (f.pieces.empty()) return;
    // A level below the current one is drawn into its own target.
    const bool below = level < m_targets.size();
    drawBatch();
    if (below &&
        SDL_SetRenderTarget(m_renderer, level == 0 ? nullptr : m_targets[level - 1].texture->handle()) != 0)
        logError("cannot go back to a render target: %s", SDL_GetError());
    m_resolving = &f;
    m_resolveSize = level == 0 ? m_outputSize
                               : Size(float(m_targets[level - 1].texture->pixelsWide()),
                                      float(m_targets[level - 1].texture->pixelsHigh()));
    if (m_culling) cull(f, m_resolveSize);
    for (const Piece& p : f.pieces) {
        if (p.dropped) continue;
        if (p.splitCount < 0) {
            submitPiece(f, p);
            continue;
        }
        for (int k = 0; k < p.splitCount; ++k)
            submitPiece(f, f.split[size_t(p.split0 + k)]);
    }
    drawBatch();
    f.clear();
    m_resolving = nullptr;
    if (below && SDL_SetRenderTarget(m_renderer, m_targets.back().texture->handle()) != 0)
        logError("cannot restore the render target: %s", SDL_GetError());
}

void SdlRenderer::drawBatch()
{
    Batch& b = *m_batch;
    if (b.indices.empty()) return;
    if (m_countFill) {
        const Size px = m_resolving ? m_resolveSize : pixelSize();
        float x0 = 0, y0 = 0, x1 = px.width, y1 = px.height;
        if (b.clipped) {
            x0 = std::max(x0, float(b.clip.x));
            y0 = std::max(y0, float(b.clip.y));
            x1 = std::min(x1, float(b.clip.x + b.clip.w));
            y1 = std::min(y1, float(b.clip.y + b.clip.h));
        }
        for (size_t i = 0; i + 2 < b.indices.size(); i += 3) {
            auto at = [&](size_t k) {
                const SDL_FPoint& v = b.vertices[size_t(b.indices[k])].position;
                return Vec2(v.x, v.y);
            };
            m_pixelsFilled += fill::clippedTriangleArea(at(i), at(i + 1), at(i + 2), x0, y0, x1, y1);
        }
    }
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
