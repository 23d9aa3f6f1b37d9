/*
 * Redirects drawing into an off-screen texture and reads the result back as straight-alpha pixels.
 * begin() pushes the texture as the renderer's target and end() pops it. Between the two,
 * m_drawing marks the pair as open, while m_renderer is set only if the push succeeded. clear(),
 * visit() and readImage() open a pair of their own when none is open, and saving and caching both
 * go through readImage().
 */
#include "engine/scene/RenderTexture.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Node.hpp"

#include <algorithm>
#include <cassert>

namespace engine
{

void unpremultiplyAlpha(Image& image)
{
    uint8_t* p = image.data();
    for (size_t i = 0, n = size_t(image.width()) * size_t(image.height()); i < n; ++i, p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        // Zero alpha would divide by zero below, and such a pixel has no colour to recover.
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap
        // matters when a channel exceeds its alpha: 200 at alpha 100 gives 510, which would wrap
        // in a byte.
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(std::min(255u, (p[c] * 255u + a / 2) / a));
    }
}

RefPtr<RenderTexture> RenderTexture::create(int width, int height)
{
    // Sizes often come from content sizes computed at run time: a bad one is
    // reported and clamped so the caller still gets a usable target.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        logError("render texture of %d x %d pixels: each side must be 1 to %d; clamped", width, height,
                 kMaxSide);
        width = std::clamp(width, 1, kMaxSide);
        height = std::clamp(height, 1, kMaxSide);
    }
    RefPtr<RenderTexture> rt(new RenderTexture());
    rt->m_width = width;
    rt->m_height = height;
    rt->m_texture = Texture::createTarget(width, height, "RenderTexture");
    if (rt->m_texture->handle()) rt->clear(rt->m_clearColor); // target contents start undefined
    return rt;
}

RenderTexture::~RenderTexture()
{
    // Dying inside an open pair still pops the target.
    if (m_drawing) end();
}

void RenderTexture::begin() { begin(nullptr); }

void RenderTexture::begin(const fill::PixelBox* part)
{
    assert(!m_drawing && "RenderTexture::begin twice");
    SdlRenderer* renderer = SdlRenderer::current();
    if (!renderer || !m_texture->handle()) {
        m_drawing = true; // balanced by end(); nothing is drawn
        return;
    }
    // A refused push still counts as drawing, so the caller's end() passes its assert; the null
    // m_renderer makes end() skip the pop.
    m_drawing = renderer->pushTarget(m_texture.get(), part);
    m_renderer = m_drawing ? renderer : nullptr;
    if (!m_drawing) m_drawing = true;
}

void RenderTexture::beginWithClear(Color4B color)
{
    begin();
    if (m_renderer) m_renderer->clear(color);
}

void RenderTexture::beginWithClear(Color4B color, const fill::PixelBox& part)
{
    begin(&part);
    if (m_renderer) m_renderer->clear(color);
}

void RenderTexture::end()
{
    assert(m_drawing && "RenderTexture::end without begin");
    if (m_renderer) m_renderer->popTarget();
    m_renderer = nullptr;
    m_drawing = false;
}

void RenderTexture::clear(Color4B color)
{
    // Inside an open pair this clears in place, since a second begin() would trip its assert.
    if (m_drawing) {
        if (m_renderer) m_renderer->clear(color);
        return;
    }
    begin();
    if (m_renderer) m_renderer->clear(color);
    end();
}

void RenderTexture::visit(Node* node)
{
    assert(node);
    const bool own = !m_drawing;
    if (own) begin();
    if (m_renderer) {
        // Keeps the node alive if its own visit drops the last other reference.
        RefPtr<Node> hold(node);
        node->visit(*m_renderer, AffineTransform::identity());
        // Submits pending drawing while this texture is still the target.
        m_renderer->flush();
    }
    if (own) end();
}

RefPtr<Image> RenderTexture::readImage()
{
    SdlRenderer* renderer = m_renderer ? m_renderer : SdlRenderer::current();
    if (!renderer || !m_texture->handle()) return Image::create(m_width, m_height);
    const bool own = !m_drawing;
    // readTarget() takes no texture, so this one has to be the current target when it is called.
    if (own) begin();
    RefPtr<Image> img = renderer->readTarget();
    if (own) end();
    if (!img) return Image::create(m_width, m_height);
    unpremultiplyAlpha(*img);
    return img;
}

WriteResult RenderTexture::saveToFile(const std::string& nameOrPath, bool withAlpha)
{
    return readImage()->saveToFile(FileUtils::instance().writeTarget(nameOrPath), withAlpha,
                                   FileUtils::MissingFolders::Create);
}

Texture* RenderTexture::addToCache(const std::string& key)
{
    // Looked up first, so a key already in use costs no read-back.
    if (Texture* existing = TextureCache::instance().textureForKey(key)) return existing;
    RefPtr<Image> img = readImage();
    return TextureCache::instance().addImage(*img, key);
}

} // namespace engine
