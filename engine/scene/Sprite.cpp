/*
 * Turns a texture and a pixel rectangle into one quad for the renderer. The factories and texture
 * setters end in setTextureRect, which keeps the content size equal to the rectangle's size.
 * Drawing reads both: the size gives the corner positions, the rectangle the texture coordinates.
 * A file name asked for is stored after the texture is set, because setting a texture overwrites
 * the name with the texture's own.
 */
#include "engine/scene/Sprite.hpp"

#include "engine/render/TextureCache.hpp"

namespace engine
{

RefPtr<Sprite> Sprite::create()
{
    RefPtr<Sprite> s(new Sprite());
    s->initWithTexture(nullptr, Rect(), true);
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& fileName)
{
    RefPtr<Sprite> s(new Sprite());
    s->initWithTexture(TextureCache::instance().addImage(fileName), Rect(), true);
    s->m_fileName = fileName;
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& fileName, const Rect& rect)
{
    RefPtr<Sprite> s(new Sprite());
    s->initWithTexture(TextureCache::instance().addImage(fileName), rect, false);
    s->m_fileName = fileName;
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture)
{
    RefPtr<Sprite> s(new Sprite());
    s->initWithTexture(texture, Rect(), true);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture, const Rect& rect)
{
    RefPtr<Sprite> s(new Sprite());
    s->initWithTexture(texture, rect, false);
    return s;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool wholeTexture)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_texture = texture;
    // In place: an animation changes pictures every few frames, and the name's
    // room is kept.
    if (texture)
        m_fileName.assign(texture->name());
    else
        m_fileName.clear();
    // The flag tells "whole picture" apart from an empty rectangle, which is kept as given when
    // the flag is false.
    if (wholeTexture)
        setTextureRect(texture ? Rect(Vec2(), texture->contentSize()) : Rect());
    else
        setTextureRect(rect);
    return true;
}

std::string Sprite::textureFileName() const
{
    if (!m_fileName.empty()) return m_fileName;
    return m_texture ? m_texture->name() : std::string();
}

void Sprite::setTexture(Texture* texture)
{
    m_texture = texture;
    // In place: an animation changes pictures every few frames, and the name's
    // room is kept.
    if (texture)
        m_fileName.assign(texture->name());
    else
        m_fileName.clear();
    setTextureRect(texture ? Rect(Vec2(), texture->contentSize()) : Rect());
}

void Sprite::setTextureFile(const std::string& fileName)
{
    setTexture(TextureCache::instance().addImage(fileName));
    m_fileName = fileName;
}

void Sprite::setTextureRect(const Rect& rect)
{
    m_rect = rect;
    setContentSize(rect.size);
}

void Sprite::quadVertices(const AffineTransform& nodeToTarget, Vertex out[4]) const
{
    const float w = m_contentSize.width, h = m_contentSize.height;
    float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
    // With no texture, or one without pixels, the full 0..1 range stays and no division by zero
    // can happen.
    if (m_texture && m_texture->pixelsWide() > 0 && m_texture->pixelsHigh() > 0) {
        const float tw = float(m_texture->pixelsWide()), th = float(m_texture->pixelsHigh());
        // For a 256 x 128 texture and a 64 x 64 rectangle at (64, 32), u runs from 0.25 to 0.5 and
        // v from 0.25 to 0.75.
        u0 = m_rect.minX() / tw;
        u1 = m_rect.maxX() / tw;
        vTop = m_rect.minY() / th; // texture rects count rows from the top
        vBottom = m_rect.maxY() / th;
    }
    // Flipping swaps texture coordinates, not corners, so the quad's outline stays where it is.
    if (m_flipX) std::swap(u0, u1);
    if (m_flipY) std::swap(vTop, vBottom);
    const Color4B c{m_color.r, m_color.g, m_color.b, m_opacity};
    // Node space has y up while texture rows run down, so the corners at y = 0 take vBottom.
    out[0] = {nodeToTarget.apply(Vec2(0, 0)), c, Vec2(u0, vBottom)};
    out[1] = {nodeToTarget.apply(Vec2(w, 0)), c, Vec2(u1, vBottom)};
    out[2] = {nodeToTarget.apply(Vec2(0, h)), c, Vec2(u0, vTop)};
    out[3] = {nodeToTarget.apply(Vec2(w, h)), c, Vec2(u1, vTop)};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToTarget)
{
    // Opacity 0 skips the draw whatever the blend mode.
    if (!m_texture || m_opacity == 0) return;
    Vertex quad[4];
    quadVertices(nodeToTarget, quad);
    renderer.drawQuad(m_texture.get(), quad, m_blend);
}

} // namespace engine
