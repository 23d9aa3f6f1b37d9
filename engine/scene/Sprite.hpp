#pragma once
// A textured quad. Content size = the texture rectangle's size (pixels = design
// units). The sprite holds its texture, so it stays alive after the texture
// cache forgot it. Tint (colour) and opacity go into the vertex colours; a
// sprite with no texture draws nothing. Filtering is the texture's business.
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Node.hpp"

#include <string>

namespace engine
{

class Sprite : public Node
{
  public:
    // No texture (content size 0 until one is set).
    static RefPtr<Sprite> create();
    // The picture file, through TextureCache::instance().addImage (a missing
    // file gives the cache's placeholder and one warning; never null).
    static RefPtr<Sprite> create(const std::string& fileName);
    // A part of the picture: rect in texture pixels, origin at the picture's
    // top-left corner, y down.
    static RefPtr<Sprite> create(const std::string& fileName, const Rect& rect);
    static RefPtr<Sprite> createWithTexture(Texture* texture);
    static RefPtr<Sprite> createWithTexture(Texture* texture, const Rect& rect);

    const char* typeName() const override { return "Sprite"; }
    // The file name as the game asked for it; else the texture's name; else "".
    std::string textureFileName() const override;
    // The same without a copy.
    const std::string& textureFile() const { return m_fileName; }
    bool supportsOpacity() const override { return true; }

    // Shows the whole new picture: texture rect and content size follow it.
    // The file name for dumps becomes the texture's name.
    void setTexture(Texture* texture);
    // Picture swap through the texture cache; keeps `fileName` for dumps.
    void setTextureFile(const std::string& fileName);
    Texture* getTexture() const { return m_texture.get(); }

    // Sub-rectangle in texture pixels (origin top left); sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_rect; }

    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    // The four corners as drawn (bottom-left, bottom-right, top-left,
    // top-right) with the given node-to-target transform.
    void quadVertices(const AffineTransform& nodeToTarget, Vertex out[4]) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

  protected:
    Sprite() = default;
    bool initWithTexture(Texture* texture, const Rect& rect, bool wholeTexture);

    RefPtr<Texture> m_texture;
    std::string m_fileName;
    Rect m_rect;
    bool m_flipX = false;
    bool m_flipY = false;
    BlendMode m_blend = BlendMode::Alpha;
};

} // namespace engine
