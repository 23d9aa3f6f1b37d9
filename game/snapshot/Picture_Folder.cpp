#include "game/snapshot/Picture_Folder.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/BrowserPlatform.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"

#include <cstdlib>
#include <sstream>
#include <string_view>

namespace
{

std::string envOrEmpty(const char* name)
{
    // getenv gives null for an unset name, which must not reach the std::string constructor. Unset
    // and empty look the same to callers.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string stripTrailingSlash(std::string dir)
{
    // The size check keeps the root folder: "/a/b//" becomes "/a/b", but "/" stays "/".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// The XDG_PICTURES_DIR line of a user-dirs file: XDG_PICTURES_DIR="$HOME/Pictures".
std::string fromUserDirsFile(const std::string& file, const std::string& home)
{
    // The desktop's own small file: read like every other (a FIFO or a
    // folder there reads as no file, never a stall).
    const engine::ReadResult read = engine::readFile(file, 64 * 1024);
    if (!read) return {};
    std::istringstream in(std::string(read.bytes->begin(), read.bytes->end()));
    std::string line;
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::string_view rest(line);
        rest.remove_prefix(start);
        if (rest.substr(0, key.size()) != key) continue;
        rest.remove_prefix(key.size());
        if (rest.size() >= 2 && rest.front() == '"') {
            rest.remove_prefix(1);
            rest = rest.substr(0, rest.find('"'));
        }
        std::string value(rest);
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            value = home + value.substr(5);
        }
        if (value.empty() || value.front() != '/') return {};
        return stripTrailingSlash(value);
    }
    return {};
}

} // namespace

std::string Pictures_Directory()
{
#ifdef __EMSCRIPTEN__
    // The page has no pictures folder of the player's: the copy stays in the
    // game's stored folder (the saved-picture animation shows it from there)
    // and is handed to the player as a download.
    return engine::FileUtils::instance().writablePathFor("Pictures");
#endif
    if (std::string dir = envOrEmpty("XDG_PICTURES_DIR"); !dir.empty()) return stripTrailingSlash(dir);

    const std::string home = envOrEmpty("HOME");
    std::string config = envOrEmpty("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        if (std::string dir = fromUserDirsFile(config + "/user-dirs.dirs", home); !dir.empty()) return dir;
    }
    if (home.empty()) return {};
    return home + "/Pictures";
}

std::string Picture_File_Name(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[64];
    // Fixed-width fields from year to second make the names sort by time.
    std::strftime(buffer, sizeof buffer, "Garage %Y-%m-%d %H-%M-%S", &local);
    return std::string(buffer) + ".png";
}

std::string Copy_To_Pictures(const std::string& source)
{
    auto& files = engine::FileUtils::instance();
    // A headless run keeps its pictures with its other output, away from the user's.
    const std::string dir = files.picturesPath().empty() ? Pictures_Directory() : files.picturesPath();
    if (dir.empty()) {
        engine::logError("no pictures folder (HOME is not set): the snapshot was not saved");
        return {};
    }
    const auto data = files.readData(source, engine::Image::kMaxFileBytes);
    if (!data) {
        engine::logError("the snapshot %s could not be read: nothing saved", source.c_str());
        return {};
    }

    const std::string name = Picture_File_Name(std::time(nullptr));
    const std::string stem = name.substr(0, name.size() - 4);
    std::string path = dir + "/" + name;
    for (int n = 2; files.isFileExist(path); ++n)
        path = dir + "/" + stem + " (" + std::to_string(n) + ").png";

    // The checked write keeps nothing half-written and has logged why it failed.
    if (!files.writeData(path, data->data(), data->size())) return {};
    engine::logInfo("snapshot saved to %s", path.c_str());
#ifdef __EMSCRIPTEN__
    engine::browser::download(path.substr(dir.size() + 1), *data, "image/png");
#endif
    return path;
}
