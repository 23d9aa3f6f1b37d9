#pragma once
// A picture on the GPU (or in the software renderer). Textures are made by the
// texture cache or from an Image; their size is in pixels, which are design units.
#include "engine/base/Ref.hpp"
#include "engine/math/Math.hpp"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Texture;

namespace engine
{

class Image;

class Texture : public Ref
{
  public:
    // Uploads the image through the current renderer. Without a renderer (pure
    // logic tests) the texture keeps only its size and draws nothing.
    // `sourceFile`: the file the image was read from, read again after a
    // device reset; without one the texture keeps a copy of the image.
    static RefPtr<Texture> createFromImage(const Image& image, const std::string& name,
                                           const std::string& sourceFile = {});
    // Uploads `image` and keeps that very image (no copy) as the source for a
    // device reset: for pictures made at run time that would otherwise live
    // twice on the CPU. The caller must not change the image afterwards.
    static RefPtr<Texture> createFromSharedImage(const RefPtr<Image>& image, const std::string& name);
    // A texture of a given size with no pixels (tests, placeholders).
    static RefPtr<Texture> createEmpty(int width, int height, const std::string& name);
    // A texture that can be drawn into (premultiplied pixels, contents undefined),
    // made on the current renderer; without one, or when the device refuses it
    // (logged), it has a size and no handle.
    static RefPtr<Texture> createTarget(int width, int height, const std::string& name);
    ~Texture() override;

    int pixelsWide() const { return m_width; }
    int pixelsHigh() const { return m_height; }
    Size contentSize() const { return Size(float(m_width), float(m_height)); }
    // The picture's file name as the game asked for it (or the cache key).
    const std::string& name() const { return m_name; }
    void setName(const std::string& n) { m_name = n; }

    // Linear (true) or nearest-pixel sampling.
    void setLinearFilter(bool linear);
    bool isLinearFilter() const { return m_linear; }
    bool isPlaceholder() const { return m_placeholder; }
    void setPlaceholder(bool p) { m_placeholder = p; }
    // Pixels hold premultiplied colours (render-texture targets); the renderer
    // blends them with a premultiplied blend mode.
    bool isPremultiplied() const { return m_premultiplied; }
    void setPremultiplied(bool p) { m_premultiplied = p; }
    // Every pixel of the picture it was made from is fully opaque: drawn at
    // full opacity it covers what lies beneath, so the renderer may skip
    // blending. False for render targets and textures without pixels.
    bool isOpaque() const { return m_opaque; }
    // The smallest rectangle of pixels (x, y from the top-left, width, height)
    // that holds every pixel that is not fully transparent: the renderer
    // leaves out the clear margins around it. The whole picture for render
    // targets and textures without pixels; empty for a clear picture.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    PixelRect visibleRect() const
    {
        return m_hasVisibleRect ? m_visibleRect : PixelRect{0, 0, m_width, m_height};
    }
    // Render targets: a rectangle every pixel of which was opaque when last
    // drawn (empty when none is known). The renderer keeps it, and lets what
    // such a picture covers at full opacity hide what lies beneath.
    PixelRect drawnOpaque() const { return m_drawnOpaque; }
    void setDrawnOpaque(PixelRect r) { m_drawnOpaque = r; }
    // The picture in cells of kCellSize x kCellSize pixels (rows of cells from
    // the top, the last ones cut short), each cell's pixels and the ring of
    // one pixel around them all clear, all opaque or mixed: the renderer
    // leaves clear cells out and draws opaque ones without blending. Empty
    // for render targets and textures without pixels.
    static constexpr int kCellSize = 32;
    enum class CellAlpha : uint8_t { Mixed, Clear, Opaque };
    const std::vector<CellAlpha>& cellAlpha() const { return m_cells; }
    int cellColumns() const { return (m_width + kCellSize - 1) / kCellSize; }

    SDL_Texture* handle() const { return m_handle; }
    // Takes ownership of an SDL texture (render textures, renderer internals).
    void adoptHandle(SDL_Texture* handle, int width, int height);

    // [Device reset] A reset GPU device loses every texture's pixels. Each
    // texture made from an image keeps where its pixels come from: the file
    // it was read from (the texture cache's pictures) or else a copy of the
    // image; a render target is made again empty, since what was drawn into it
    // lasted only while it was drawn.
    // Makes every texture of the current renderer again from its source.
    // Returns how many were rebuilt.
    static int rebuildAll();
    // Where the pixels come from: the file read (empty for others) or the
    // kept copy of the image (null for files and render targets).
    const std::string& sourceFile() const { return m_sourceFile; }
    const Image* sourceImage() const { return m_sourceImage.get(); }

  private:
    Texture() = default;
    SDL_Texture* m_handle = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_placeholder = false;
    bool m_premultiplied = false;
    bool m_linear = true;
    bool m_opaque = false;
    bool m_hasVisibleRect = false;
    PixelRect m_visibleRect;
    PixelRect m_drawnOpaque;
    std::vector<CellAlpha> m_cells;
    std::string m_name;
    std::string m_sourceFile;
    RefPtr<Image> m_sourceImage;
    bool rebuild();
};

} // namespace engine
