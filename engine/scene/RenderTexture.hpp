#pragma once
// An off-screen picture to draw nodes into.
//
//   auto rt = RenderTexture::create(2048, 768);
//   rt->beginWithClear({0, 0, 0, 0});
//   rt->visit(carLayer);          // the node's own transform, not its parent's
//   rt->end();
//   rt->saveToFile("My_Car.png", true);   // in the writable directory
//
// Units inside are pixels, origin bottom left, y up. Blending onto a transparent
// target leaves premultiplied colours (white at half opacity is stored as
// 128,128,128,128); readImage() converts back to straight alpha, so saved PNGs
// and cached textures have no dark fringes. getTexture() draws the stored
// (premultiplied) pixels directly with a matching blend mode.
// Without a renderer (pure logic tests) drawing does nothing and read-back
// gives a transparent image.
#include "engine/base/Ref.hpp"
#include "engine/math/Math.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/FillShortcuts.hpp"

#include <string>

namespace engine
{

class Image;
class Node;
class Texture;
class SdlRenderer;

class RenderTexture : public Ref
{
  public:
    static constexpr int kMaxSide = 8192;
    // width, height in 1..kMaxSide pixels (others are logged as an error and
    // clamped into that range). Starts transparent.
    static RefPtr<RenderTexture> create(int width, int height);
    ~RenderTexture() override;

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Colour used by beginWithClear() without arguments and clear() (default
    // transparent black).
    void setClearColor(Color4B c) { m_clearColor = c; }
    Color4B clearColor() const { return m_clearColor; }

    // Redirect drawing here (keeping what is there) until end(). Nested
    // begin/end pairs on different render textures stack.
    void begin();
    void beginWithClear(Color4B color);
    // Cleared all over, then drawn only inside `part` (pixels from the top
    // left): for a picture of which only that part will be shown.
    void beginWithClear(Color4B color, const fill::PixelBox& part);
    void beginWithClear() { beginWithClear(m_clearColor); }
    void end();
    bool isDrawing() const { return m_drawing; }
    // Clears the whole picture now.
    void clear(Color4B color);

    // Draws `node` with its own transform and its children's (its parent's is
    // not applied). Begins and ends by itself when called outside begin/end.
    void visit(Node* node);

    // Reads the picture back: rows top-down, straight alpha.
    RefPtr<Image> readImage();
    // PNG in the writable directory (a name) or at an absolute path, missing
    // folders created, through FileUtils' checked write: on failure the old
    // file stays whole and the reason comes back (logged once).
    WriteResult saveToFile(const std::string& nameOrPath, bool withAlpha = true);
    // Adds the read-back picture to the texture cache under `key`; an existing
    // entry wins and is returned.
    Texture* addToCache(const std::string& key);
    // The live target texture (premultiplied), for drawing the result.
    Texture* getTexture() const { return m_texture.get(); }

  private:
    RenderTexture() = default;
    void begin(const fill::PixelBox* part);
    int m_width = 0;
    int m_height = 0;
    Color4B m_clearColor{0, 0, 0, 0};
    RefPtr<Texture> m_texture;
    SdlRenderer* m_renderer = nullptr; // the renderer of begin(), until end()
    bool m_drawing = false;
};

// Straight alpha from premultiplied colours, in place (RGBA rows).
void unpremultiplyAlpha(Image& image);

} // namespace engine
