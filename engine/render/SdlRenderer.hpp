#pragma once
// The Renderer on SDL_Renderer: every triangle goes through SDL_RenderGeometry.
//
// Screen target: the design space (default 1024 x 768, origin bottom left, y up)
// is stretched exactly over the output (independent x and y factors, no borders).
// Render targets (pushTarget, used by RenderTexture): one unit = one pixel, y up.
// Consecutive triangles that share a texture and a blend mode are submitted as
// one SDL_RenderGeometry call (SDL's own per-call cost dominates with many
// sprites). Vertex colours carry tint and opacity (straight alpha).
//
// Lifetime: the renderer owns its SDL_Renderer (and, headless, its window or
// surface). Textures made through it lose their pixels when it is destroyed
// (they keep their size). The most recently created renderer is current();
// Texture uploads go through it. A texture drawn is held by the pending batch
// until the flush, so its node may go (and release it) earlier in the frame.
#include "engine/base/Ref.hpp"
#include "engine/render/DrawRecord.hpp"
#include "engine/render/FillShortcuts.hpp"
#include "engine/render/Renderer.hpp"

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;

namespace engine
{

class Image;
class Texture;

class SdlRenderer : public Renderer
{
  public:
    // Headless drawing of width x height pixels. Uses SDL's "offscreen" video
    // driver (unless SDL_VIDEODRIVER names another) with its accelerated renderer
    // (OpenGL over EGL); falls back to SDL's software renderer on a surface when
    // that fails. forceSoftware, or GARAGE_RENDERER=software in the environment,
    // picks the software renderer directly. Null only if both fail (logged).
    static std::unique_ptr<SdlRenderer> createHeadless(int width = 1024, int height = 768,
                                                       bool forceSoftware = false);
    // For a window the caller made (and keeps alive longer than the renderer):
    // accelerated with render-target support, software as fallback. Null on
    // failure (logged).
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The renderer textures upload through; null when none exists.
    static SdlRenderer* current();

    SDL_Renderer* sdlRenderer() const { return m_renderer; }
    bool isSoftware() const { return m_software; }
    bool isHeadless() const { return m_window == nullptr || m_ownsWindow; }
    // SDL's driver name ("opengl", "software", ...).
    const std::string& driverName() const { return m_driverName; }

    // Design size of the screen target (default 1024 x 768).
    void setDesignSize(Size s);
    Size designSize() const { return m_designSize; }
    // Output size in pixels (the drawable size of a HiDPI window), as of the
    // last beginFrame() or creation.
    Size outputSize() const { return m_outputSize; }

    // Starts a frame on the screen target: re-reads the output size (window
    // resizes), clears to `clear`, resets the statistics.
    void beginFrame(Color4B clear = {0, 0, 0, 255});
    // Flushes and shows the frame (windows only; headless frames are read back).
    void present();
    // The screen target as the player sees it (output pixels, rows top-down,
    // opaque). Flushes pending triangles first. Null on failure (logged).
    RefPtr<Image> readScreen();
    // The screen for a writer that drops alpha and can turn the rows itself:
    // with OpenGL, read straight into the picture with the rows bottom-up and
    // alpha as the driver keeps it (`bottomUp` true); else readScreen().
    // The same colours either way, for less work on the caller's thread.
    // `reuse`: a picture nobody else holds, filled instead of a new one when
    // it has the screen's size.
    RefPtr<Image> readScreenRaw(bool& bottomUp, RefPtr<Image> reuse = nullptr);

    // Redirects drawing into `target` (made by RenderTexture: an SDL target
    // texture) until the matching popTarget(). Nested pushes stack. With
    // `only`, drawing keeps inside that box of the target's pixels (from the
    // top left); a clear still clears all of it.
    bool pushTarget(Texture* target, const fill::PixelBox* only = nullptr);
    void popTarget();
    bool isDrawingToTarget() const { return !m_targets.empty(); }
    // Clears the current target (the whole target texture or screen).
    void clear(Color4B color);
    // Reads the current render target back; rows top-down, colours as stored
    // (premultiplied after blending onto a transparent target).
    RefPtr<Image> readTarget();
    // Hands everything drawn so far to the driver and lets it start without
    // waiting for it (a read-back later waits for the rest): a CPU driver
    // draws on its own threads meanwhile.
    void submit();

    // [Renderer]
    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend = BlendMode::Alpha) override;
    void flush() override;
    Size targetSize() const override;

    // Since the last beginFrame(): SDL_RenderGeometry calls and triangles sent.
    int drawCalls() const { return m_drawCalls; }
    int drawCallCount() const override { return m_drawCalls; }
    int triangleCount() const { return m_triangles; }
    // SDL_RenderGeometry calls since the driver was last handed the work
    // (submit(), a window's present(), a read-back): a GL driver holds all of
    // them, and their memory, until then.
    int unsubmittedDrawCalls() const { return m_unsubmitted; }

    // Pixels filled since the last beginFrame() (triangle areas inside the
    // target and any clip: what the rasteriser shades), while counting is on.
    void setCountingFill(bool on) { m_countFill = on; }
    double pixelsFilled() const { return m_pixelsFilled; }
    // Leaving out what later opaque pictures cover (on by default); off, every
    // picture is drawn whole, which tests hold the shortcut's pixels to.
    void setCulling(bool on) { m_culling = on; }

    // While set, every submission, clear and target change is also appended
    // to `out` as sent (see DrawRecord.hpp); null stops recording. The caller
    // keeps `out` alive until then.
    void setRecorder(std::vector<DrawRecord>* out) { m_recorder = out; }

  private:
    // Kept from quad to quad: a frame allocates nothing.
    fill::CellSplitter m_cells;
    // Quad shortcuts (SdlRenderer.cpp says when they apply); blendMode is an
    // SDL_BlendMode.
    bool drawInCells(Texture* texture, int blendMode, bool nearest, const fill::QuadVertex* quad,
                     const int* indices);
    // A frame's draws wait as pieces until something needs the target
    // (a flush): then what later opaque pieces cover is left out, and the
    // rest goes to SDL in order, batched.
    struct Piece;
    struct Frame;
    void addQuadPiece(Texture* texture, int blendMode, bool nearest, const fill::QuadVertex* quad,
                      const fill::PixelBox* clip = nullptr);
    void addPiece(Texture* texture, int blendMode, bool nearest, const fill::PixelBox* clip, bool quad,
                  const fill::QuadVertex* quadVertices, const Vertex* vertices, int vertexCount,
                  const int* indices, int indexCount, bool premultiplyColours);
    void noteFacts(Frame& frame, Piece& piece);
    void noteQuad(Piece& piece, const fill::QuadVertex* quad);
    void noteTargetOpacity(Frame& frame, const Piece& piece);
    void cull(Frame& frame, Size pixels);
    bool splitAlongTexels(Piece& piece);
    bool byTiles(Piece& piece, const fill::Coverage::Tiles& tiles, bool& mapped);
    void coverReplacedTiles(const fill::Coverage::Tiles& tiles);
    void clipToTiles(Piece& piece, const fill::Coverage::Tiles& tiles, double area, double spared = 0);
    void submitPiece(const Frame& frame, const Piece& piece);
    void drawBatch();
    // The current target in pixels (the output, or a render target).
    Size pixelSize() const;
    // A vertex in output pixels, colours premultiplied when asked.
    fill::QuadVertex mapVertex(const Vertex& v, bool premultiplyColours) const;
    void record(Texture* texture, BlendMode blend, bool premultiplied, const Vertex* vertices,
                int vertexCount, const int* indices, int indexCount);
    SdlRenderer() = default;
    bool finishSetup();
    void updateMapping();

    SDL_Renderer* m_renderer = nullptr;
    SDL_Window* m_window = nullptr;
    bool m_ownsWindow = false;
    SDL_Surface* m_surface = nullptr; // software fallback's output
    bool m_software = false;
    bool m_premultipliedBlendOk = false;
    std::string m_driverName;

    Size m_designSize{1024, 768};
    Size m_outputSize;
    // Current mapping of target units to pixels: px = x * sx, py = h - y * sy.
    float m_sx = 1, m_sy = 1, m_flipH = 768;

    struct TargetEntry {
        RefPtr<Texture> texture;
    };
    std::vector<TargetEntry> m_targets;

    // Pending batch.
    struct Batch;
    std::unique_ptr<Batch> m_batch;
    int m_drawCalls = 0;
    int m_triangles = 0;
    int m_unsubmitted = 0;
    std::vector<DrawRecord>* m_recorder = nullptr;
    // One frame of pieces per target level: the screen's waits while a
    // target is drawn, so that what is drawn over it after can still hide it.
    std::vector<std::unique_ptr<Frame>> m_frames;
    Frame& frame();
    // Culls and submits the pieces of the level `level` (0: the screen).
    void resolve(size_t level);
    Frame* m_resolving = nullptr;
    Size m_resolveSize;
    fill::Coverage m_coverage;
    fill::CoverageSplitter m_coverageSplitter;
    fill::TileBoxes m_tileBoxes;
    std::vector<fill::TileEffect> m_effects;
    std::vector<uint8_t> m_drawTiles;
    bool m_culling = true;
    bool m_countFill = false;
    double m_pixelsFilled = 0;
};

namespace detail
{
// Texture bookkeeping so a renderer can free its textures' handles before it goes.
void trackTextureHandle(Texture* texture, SDL_Renderer* owner);
void untrackTextureHandle(Texture* texture);
// The textures whose pixels live in the current renderer.
std::vector<Texture*> texturesOfCurrentRenderer();
} // namespace detail

} // namespace engine
