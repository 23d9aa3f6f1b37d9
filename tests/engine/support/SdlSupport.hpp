#pragma once
// Helpers for tests of the SDL side: temporary directories, headless renderers
// of both kinds, little picture and sound files made on the spot.
#include "engine/math/Math.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "tests/engine/support/WriteFaultGuard.hpp"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport
{

// A fresh directory under the system temp dir, removed with its contents.
class TempDir
{
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

enum class RendererKind { Accelerated, Software };
const char* rendererKindName(RendererKind kind);
// Readable test names for parameterised tests.
inline void PrintTo(RendererKind kind, std::ostream* os) { *os << rendererKindName(kind); }
// A headless renderer of the kind asked for. Accelerated may come back as the
// software fallback on machines without EGL; tests check pixels, not drivers.
std::unique_ptr<engine::SdlRenderer> makeRenderer(RendererKind kind, int width = 1024, int height = 768);

// Points the asset root and the writable directory at `dir` (and back to the
// defaults when the guard goes).
class FileRootsGuard
{
  public:
    FileRootsGuard(const std::string& assets, const std::string& writable);
    ~FileRootsGuard();
};

// The bytes of a file ("" when it cannot be read) and the names in a folder.
std::string readBytes(const std::string& path);
std::vector<std::string> fileNames(const std::string& dir);

// A PNG of one colour (RGBA 0xRRGGBBAA) at `path`.
void writeSolidPng(const std::string& path, int width, int height, uint32_t rgba);
// A short PCM WAV of silence at `path` (0.1 s, 22 kHz mono).
void writeWav(const std::string& path, double seconds = 0.1);
// Writes raw bytes.
void writeBytes(const std::string& path, const std::string& bytes);

} // namespace testsupport
