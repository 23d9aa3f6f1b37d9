#pragma once
// What the renderer submitted in a frame, step by step, for tools that must draw
// the very same picture elsewhere (the scene dump's draw list, the peer
// benchmark). One entry per drawTriangles call that survived culling, with its
// vertices as sent: output pixels (origin top left, y down; a render target's
// own pixels while one is pushed), colours as blended (premultiplied where the
// blend is), texture coordinates 0..1 from the picture's top row; plus every
// clear and render-target push and pop in between.
#include "engine/base/Ref.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

#include <vector>

namespace engine
{

// The blend as the output sees it: Premultiplied is ONE, ONE_MINUS_SRC_ALPHA on
// colours already multiplied by their alpha (render-target pictures).
enum class RecordedBlend { Alpha, Premultiplied, Additive, None };

struct DrawRecord {
    enum class Kind { Triangles, Clear, PushTarget, PopTarget };
    Kind kind = Kind::Triangles;
    RefPtr<Texture> texture; // Triangles: the picture (null: flat colour); PushTarget: the target
    RecordedBlend blend = RecordedBlend::Alpha;
    std::vector<Vertex> vertices; // Triangles
    std::vector<int> indices;     // Triangles: into `vertices`
    Color4B clearColor;           // Clear
    // PushTarget: drawing keeps inside this box of the target's pixels (x,
    // y from the top left, width, height) when `keepsInside`.
    bool keepsInside = false;
    int inside[4] = {0, 0, 0, 0};
};

} // namespace engine
