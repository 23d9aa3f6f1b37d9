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

#include <cstdint>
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
    // Texture::cellAlpha(): cells of cellSize texels a side, rows from the
    // top; may be empty.
    const std::vector<Texture::CellAlpha>* cells = nullptr;
    int cellColumns = 0;
    int cellSize = Texture::kCellSize;
    static Picture of(const Texture& texture);
};

// A box of whole pixels (x, y from the top-left).
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelBox&) const = default;
};

// The indices a quad's shortcuts expect: 0 1 2 2 1 3.
bool isPlainQuad(const int* indices);
// The quad's left edge vertical, its bottom and top edges horizontal.
bool isUpright(const QuadVertex* quad);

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

// Pixels a triangle fills inside the box [x0, x1) x [y0, y1): its area
// clipped to the box (output pixels). For counting what a frame fills.
float clippedTriangleArea(Vec2 a, Vec2 b, Vec2 c, float x0, float y0, float x1, float y1);

// Which tiles of a target a frame's later pictures will fully replace: kTile
// pixels square, from the top-left. A picture drawn before them there cannot
// show, so what it would fill there is left out.
class Coverage
{
  public:
    static constexpr int kTile = 16;
    struct Tiles {
        int c0 = 0, r0 = 0, c1 = 0, r1 = 0; // columns [c0, c1), rows [r0, r1)
        bool empty() const { return c0 >= c1 || r0 >= r1; }
        int count() const { return empty() ? 0 : (c1 - c0) * (r1 - r0); }
    };
    // An empty cover of a target width x height pixels.
    void reset(int width, int height);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    // The tiles wholly inside [x0, x1) x [y0, y1) become covered: every pixel
    // centre of theirs lies inside.
    void cover(float x0, float y0, float x1, float y1);
    // The tiles holding a pixel centre of [x0, x1) x [y0, y1), or that the
    // box touches (a conservative answer), within the target.
    Tiles touched(float x0, float y0, float x1, float y1) const;
    void coverTile(int column, int row)
    {
        m_bits[size_t(row) * size_t(m_words) + size_t(column >> 6)] |= uint64_t(1) << (column & 63);
    }
    bool covered(int column, int row) const
    {
        return (m_bits[size_t(row) * size_t(m_words) + size_t(column >> 6)] >> (column & 63)) & 1u;
    }
    // The tiles wholly inside the triangle become covered.
    void coverTriangle(Vec2 a, Vec2 b, Vec2 c);
    int coveredCount(const Tiles& tiles) const;
    // The box of the tiles of `tiles` left uncovered (empty when none).
    Tiles uncoveredBox(const Tiles& tiles) const;

  private:
    int m_columns = 0, m_rows = 0, m_words = 0;
    std::vector<uint64_t> m_bits;
};

// Pieces of a texel-for-texel quad that leave out the tiles a coverage says
// are covered, cut along texel boundaries so that they share their edges
// (each pixel of the quad falls in one piece, sampling the texel it did):
// each cut lies within half a pixel of a tile edge, so a piece left out
// holds only pixels of covered tiles. False when the quad cannot be cut so
// (a texel edge exactly between two pixel centres); true with no pieces
// when it is wholly covered.
class CoverageSplitter
{
  public:
    bool split(const TexelQuad& quad, float width, float height, const Coverage& coverage);
    const std::vector<CellPiece>& pieces() const { return m_pieces; }

  private:
    struct Run {
        int from, to; // tile columns
    };
    std::vector<Run> m_runs, m_above;
    std::vector<CellPiece> m_pieces;
};

// What a quad drawn scaled or turned (a parallelogram over an upright
// texture rectangle) does to each tile: nothing (every pixel centre there
// lies outside it or samples clear texels, which leave the target as it is
// when `clearKeeps`), replaces it (every pixel centre inside it, sampling
// opaque texels, when `opaqueReplaces`; any texels when `allReplaces`), or
// something else. False when the quad is not such a parallelogram or reads
// beyond its picture.
enum class TileEffect : uint8_t { Some, Nothing, Replaces };
bool quadTileEffects(const QuadVertex* quad, const Picture& picture, bool clearKeeps, bool opaqueReplaces,
                     bool allReplaces, const Coverage::Tiles& tiles, std::vector<TileEffect>& out);

// The tiles of `tiles` marked in `draw` (row by row) as few boxes of pixels:
// runs along a row, and rows alike merged. Its lists are kept from call to
// call.
class TileBoxes
{
  public:
    // False (and no boxes) when that takes more than `most` boxes.
    bool make(const std::vector<uint8_t>& draw, const Coverage::Tiles& tiles, int most);
    // As make, in tiles or in blocks of 2, 4 or 8 tiles a side (marked when
    // any of their tiles is), whichever fills fewest pixels with `boxPixels`
    // more for each box: boxes around every marked tile and maybe some
    // others, none overlapping, at most `most`. False (and no boxes) when
    // `around`, the one box around every marked tile, costs less.
    bool makeCheapest(const std::vector<uint8_t>& draw, const Coverage::Tiles& tiles,
                      const Coverage::Tiles& around, int most, double boxPixels);
    const std::vector<PixelBox>& boxes() const { return m_boxes; }

  private:
    bool makeInSteps(const std::vector<uint8_t>& draw, const Coverage::Tiles& tiles, int most, int step);
    struct Run {
        int from, to;
        size_t box; // its box, grown while the rows below match
    };
    std::vector<Run> m_runs, m_above;
    std::vector<uint8_t> m_marked;
    std::vector<PixelBox> m_boxes, m_chosen;
};

} // namespace fill
} // namespace engine
