/*
 * Builds the surroundings that file and rendering tests need: temporary directories, file roots,
 * headless renderers and small picture and sound files. The guard types undo their work in their
 * destructors. Trouble during setup is mostly reported through ADD_FAILURE, which fails the test
 * but lets it run on, so callers still have to check a returned pointer.
 */
#include "engine/support/SdlSupport.hpp"

#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace testsupport
{

TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "garage-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable copy that ends in a
    // null byte.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* made = ::mkdtemp(buf.data());
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    m_path = made ? made : tmpl;
}

TempDir::~TempDir()
{
    // With an error_code remove_all reports a failed removal without throwing a filesystem error,
    // which would be fatal in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

const char* rendererKindName(RendererKind kind)
{
    return kind == RendererKind::Accelerated ? "Accelerated" : "Software";
}

std::unique_ptr<engine::SdlRenderer> makeRenderer(RendererKind kind, int width, int height)
{
    auto r = engine::SdlRenderer::createHeadless(width, height, kind == RendererKind::Software);
    if (!r) ADD_FAILURE() << "no headless renderer";
    return r;
}

FileRootsGuard::FileRootsGuard(const std::string& assets, const std::string& writable)
{
    engine::FileUtils::instance().setAssetRoot(assets);
    engine::FileUtils::instance().setWritablePath(writable);
}

FileRootsGuard::~FileRootsGuard() { engine::FileUtils::instance().resetToDefaults(); }

void writeSolidPng(const std::string& path, int width, int height, uint32_t rgba)
{
    auto img = engine::Image::create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img->setPixelRGBA(x, y, rgba);
    if (!img->saveToFile(path, true)) ADD_FAILURE() << "cannot write " << path;
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string readBytes(const std::string& path)
{
    // A file that cannot be opened yields no characters, so the result is an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> fileNames(const std::string& dir)
{
    std::vector<std::string> names;
    // For a folder that cannot be opened the loop has nothing to visit and the list stays empty.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

void writeWav(const std::string& path, double seconds)
{
    const uint32_t rate = 22050;
    // Fractions of a sample are cut off. 0.1 s gives 2205 samples, and at two bytes each 4410 data
    // bytes.
    const uint32_t samples = uint32_t(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::string b;
    // WAV fields are little-endian; shifting out the low byte first gives that order on any host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(char(v & 0xff));
        b.push_back(char(v >> 8));
    };
    b += "RIFF";
    // Counts what follows this field: 36 more header bytes plus the data, 4446 for the default
    // length.
    u32(36 + dataBytes);
    b += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2); // byte rate
    u16(2);        // block align
    u16(16);       // bits
    b += "data";
    u32(dataBytes);
    // Zero is the middle level of signed 16-bit samples, hence silence.
    b.append(dataBytes, '\0');
    writeBytes(path, b);
}

} // namespace testsupport
