#include "engine/platform/FileUtils.hpp"

#include "engine/base/Log.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#ifndef GARAGE_DEFAULT_ASSET_DIR
#define GARAGE_DEFAULT_ASSET_DIR "assets"
#endif

namespace fs = std::filesystem;

namespace engine
{

namespace
{

std::string stripSlash(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string defaultWritablePath()
{
    if (const char* w = std::getenv("GARAGE_WRITABLE_DIR"); w && *w) return w;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/garage";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/garage";
    return (fs::temp_directory_path() / "garage").string();
}

bool regularFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

FileUtils& FileUtils::instance()
{
    static FileUtils s;
    return s;
}

FileUtils::FileUtils() { resetToDefaults(); }

void FileUtils::resetToDefaults()
{
    m_assetRoot = stripSlash(envOr("GARAGE_ASSETS", GARAGE_DEFAULT_ASSET_DIR));
    m_writablePath = stripSlash(defaultWritablePath());
}

void FileUtils::setAssetRoot(const std::string& dir) { m_assetRoot = stripSlash(dir); }
void FileUtils::setWritablePath(const std::string& dir) { m_writablePath = stripSlash(dir); }

std::string FileUtils::writablePathFor(const std::string& name) const { return m_writablePath + "/" + name; }

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty()) return name;
    if (name.front() == '/') return name;
    std::string inAssets = m_assetRoot + "/" + name;
    if (regularFile(inAssets)) return inAssets;
    std::string inWritable = writablePathFor(name);
    if (regularFile(inWritable)) return inWritable;
    return inAssets;
}

bool FileUtils::isFileExist(const std::string& nameOrPath) const
{
    return !nameOrPath.empty() && regularFile(fullPathForFilename(nameOrPath));
}

std::optional<std::vector<uint8_t>> FileUtils::readData(const std::string& nameOrPath) const
{
    std::string path = fullPathForFilename(nameOrPath);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

std::optional<std::string> FileUtils::readString(const std::string& nameOrPath) const
{
    auto data = readData(nameOrPath);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

std::string FileUtils::writeTarget(const std::string& pathOrName) const
{
    return (!pathOrName.empty() && pathOrName.front() == '/') ? pathOrName : writablePathFor(pathOrName);
}

bool FileUtils::createDirectories(const std::string& dir) const
{
    if (dir.empty()) return true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (fs::is_directory(dir, ec)) return true;
    logError("cannot create directory '%s'%s%s", dir.c_str(), ec ? ": " : "", ec ? ec.message().c_str() : "");
    return false;
}

bool FileUtils::writeData(const std::string& pathOrName, const void* data, size_t size) const
{
    const std::string path = writeTarget(pathOrName);
    std::error_code ec;
    if (!createDirectories(fs::path(path).parent_path().string())) return false;
    // Temporary name in the same directory, so the rename stays on one file system.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        logError("cannot write '%s'", tmp.c_str());
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        fs::rename(tmp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        logError("cannot write '%s'%s%s", path.c_str(), ec ? ": " : "", ec ? ec.message().c_str() : "");
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace engine
