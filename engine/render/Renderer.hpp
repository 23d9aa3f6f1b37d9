#pragma once
// The one drawing interface the scene graph talks to. Nodes submit textured
// triangles in *target units*: for the screen that is the 1024 x 768 design
// space (origin bottom left, y up), which the renderer stretches over the whole
// output (exact fit); for a render texture one unit is one texture pixel.
// Vertex colours are straight (not premultiplied) RGBA: tint and opacity go here,
// because SDL_RenderGeometry ignores a texture's own colour and alpha modulation.
#include "engine/math/Math.hpp"

#include <cstdint>

namespace engine
{

class Texture;
class RenderTexture;

struct Vertex {
    Vec2 pos;      // target units
    Color4B color; // straight alpha
    Vec2 uv;       // 0..1, v = 0 at the top row of the picture
};

enum class BlendMode { Alpha, Additive, None };

class Renderer
{
  public:
    virtual ~Renderer() = default;

    // Consecutive calls with the same texture and blend mode are batched.
    // texture may be null (flat colour triangles).
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount, BlendMode blend = BlendMode::Alpha) = 0;
    // Quad corners in order: bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture* texture, const Vertex quad[4], BlendMode blend = BlendMode::Alpha)
    {
        static const int kIdx[6] = {0, 1, 2, 2, 1, 3};
        drawTriangles(texture, quad, 4, kIdx, 6, blend);
    }
    virtual void flush() = 0;

    // Size of the current target in target units (design size for the screen).
    virtual Size targetSize() const = 0;
    // Draw calls made so far in the frame (0 where nobody counts).
    virtual int drawCallCount() const { return 0; }
};

} // namespace engine
