#pragma once
// The geometry behind the renderer's quad shortcuts: each finds, for one quad
// of a picture, a cheaper way to draw the very same pixels (nearest sampling,
// clear margins cut off or clipped, clear cells left out, opaque cells drawn
// without blending). Pure maths on quads in output pixels; the renderer
// decides when to ask and submits what comes back.
//
// A quad is four vertices (bottom-left, bottom-right, top-left, top-right)
// drawn with the indices 0 1 2 2 1 3, positions in output pixels (y down),
// texture coordinates 0..1 of a picture width x height texels.
#include "engine/math/Math.hpp"
#include "engine/render/Texture.hpp"

#include <vector>

namespace engine
{

struct Vertex;

namespace fill
{

// A quad's corner as the renderer hands it to the device.
struct QuadVertex {
    Vec2 position; // output pixels, y down
    Color4B color;
    Vec2 texCoord; // 0..1 of the picture
};

// What the shortcuts need to know of a picture.
struct Picture {
    int width = 0, height = 0; // texels
    Texture::PixelRect visible;
    // Texture::cellAlpha(): kCellSize cells, rows from the top; may be empty.
    const std::vector<Texture::CellAlpha>* cells = nullptr;
    int cellColumns = 0;
    static Picture of(const Texture& texture);
};

// A box of whole pixels (x, y from the top-left).
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelBox&) const = default;
};

// The indices a quad's shortcuts expect: 0 1 2 2 1 3.
bool isPlainQuad(const int* indices);

// Wholly beside, above or below a target `target` units wide and high (the
// game's own units, y up): nothing of it can show.
bool outsideTarget(const Vertex* vertices, int vertexCount, Size target);

// The quad lies on whole output pixels, upright and unscaled, showing whole
// texels one to one: every pixel centre samples a texel centre, where linear
// filtering reads that one texel, so nearest sampling gives the same pixels
// (for a fraction of the work on a CPU rasteriser).
bool pixelExact(const QuadVertex* quad, const int* indices, float width, float height);

// Sprites' pictures often have wide clear margins, which a CPU rasteriser
// still shades and blends pixel by pixel. For an upright quad of one colour
// that shows its texels one to one (at any position), cuts the quad down (in
// place) to the picture's visible rectangle and one texel around it. Other
// quads are left as they are. False when nothing visible is left to draw.
bool trimToVisible(QuadVertex* quad, const int* indices, const Picture& picture);

// An upright quad of one colour showing whole texels one to one, as the texel
// rectangle [u0, u1) x [vt, vb) whose top-left corner sits at output pixel (x, y).
struct TexelQuad {
    int u0 = 0, u1 = 0, vt = 0, vb = 0;
    float x = 0, y = 0;
    Color4B color;
};
bool texelForTexel(const QuadVertex* quad, float width, float height, TexelQuad& out);

// The part [u0, u1) x [vt, vb) of a texel-for-texel quad, as a quad with the
// same integer steps in pixels as in texels.
void texelPiece(const TexelQuad& q, int u0, int u1, int vt, int vb, float width, float height,
                QuadVertex out[4]);

// A large quad, drawn scaled or turned, of a picture that is mostly clear
// margin cannot be cut down without moving its texture coordinates. This is
// the box of target pixels outside which linear filtering reads only clear
// texels, so clipping the quad to it changes nothing. False where the clip
// would not pay (small quads, mostly visible pictures, no margins) or does
// not apply.
bool visibleClip(const QuadVertex* quad, const Picture& picture, Size target, PixelBox& clip);

// One piece of a quad split along the picture's cells.
struct CellPiece {
    QuadVertex quad[4];
    bool opaque; // drawn without blending
};

// Splits a large texel-for-texel quad along its picture's cells: clear cells
// are left out, opaque ones (when `canReplace`: blending at full opacity) go
// as opaque pieces first, then the rest. Runs of like cells along a row are
// one piece, and rows alike are merged, for few triangles. Its lists are
// kept from call to call, so a frame allocates nothing once warm.
class CellSplitter
{
  public:
    // False when the quad does not qualify: other indices, not texel for
    // texel, a picture without cells, fewer than four cells' worth of texels.
    // True with no pieces when every cell it shows is clear. `blendsAlpha`: drawn with plain alpha blending
    // (an opaque cell at full opacity then replaces what lies beneath).
    bool split(const QuadVertex* quad, const int* indices, const Picture& picture, bool blendsAlpha);
    const std::vector<CellPiece>& pieces() const { return m_pieces; }

  private:
    struct Run {
        int from, to; // cells
        bool opaque;
    };
    std::vector<Run> m_runs, m_above;
    std::vector<CellPiece> m_pieces;
};

} // namespace fill
} // namespace engine
