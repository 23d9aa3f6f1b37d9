#pragma once
// An RGBA8 picture in memory, rows top-down, straight (not premultiplied) alpha.
#include "engine/base/Ref.hpp"
#include "engine/platform/FileUtils.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class Image : public Ref
{
  public:
    // Picture files are read whole before decoding; past this a file is no
    // picture the game ships (the largest is a few megabytes).
    static constexpr size_t kMaxFileBytes = size_t(256) << 20;

    static RefPtr<Image> create(int width, int height); // transparent black
    // PNG or JPEG by content. Logs an error and returns null on failure.
    static RefPtr<Image> createFromFile(const std::string& path);
    // The same from a file's bytes (at most 256 MB through createFromFile);
    // `name` names it in messages.
    static RefPtr<Image> createFromMemory(const std::vector<uint8_t>& bytes, const std::string& name);
    // The same without logging: on failure `error` holds the line the two
    // above would log. These touch no shared state (no log, no cache, no
    // renderer), so any thread may call them; the texture cache's decoding
    // workers do.
    static RefPtr<Image> decodeFile(const std::string& path, std::string& error);
    static RefPtr<Image> decodeMemory(const std::vector<uint8_t>& bytes, const std::string& name,
                                      std::string& error);

    int width() const { return m_width; }
    int height() const { return m_height; }
    uint8_t* data() { return m_pixels.get(); }
    const uint8_t* data() const { return m_pixels.get(); }
    // Pixel at (x, y), y counted from the top row.
    uint32_t pixelRGBA(int x, int y) const;
    void setPixelRGBA(int x, int y, uint32_t rgba);

    // Writes a PNG (withAlpha false drops the alpha channel: an RGB PNG). It is
    // encoded in memory and put on disk by FileUtils' checked write (by default
    // the folder must exist): the old file stays whole when this fails. A
    // failure is logged once and its reason returned.
    WriteResult saveToFile(const std::string& path, bool withAlpha = true,
                           FileUtils::MissingFolders folders = FileUtils::MissingFolders::Fail) const;

    // Pixels left as the allocator gives them, for a decoder that writes
    // every byte: a large picture's clearing costs as much as a tenth of its
    // decode.
    static RefPtr<Image> createForOverwrite(int width, int height);

  private:
    Image() = default;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<uint8_t[]> m_pixels; // RGBA, width*height*4
};

} // namespace engine
