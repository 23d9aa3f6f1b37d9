#pragma once
// Where files live. Two roots:
//  - the asset root (read-only art, sounds, descriptions): GARAGE_ASSETS from the
//    environment, else the compile-time default GARAGE_DEFAULT_ASSET_DIR (the
//    generated asset folder); setAssetRoot() overrides both.
//  - the writable directory (snapshots, key-value store): GARAGE_WRITABLE_DIR,
//    else $XDG_DATA_HOME/garage, else ~/.local/share/garage; setWritablePath()
//    overrides. It is created on the first write.
// Names are the game's fixed file names; absolute paths pass through unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

class FileUtils
{
  public:
    static FileUtils& instance();

    // Directory paths are stored without a trailing slash.
    void setAssetRoot(const std::string& dir);
    const std::string& assetRoot() const { return m_assetRoot; }
    void setWritablePath(const std::string& dir);
    const std::string& writablePath() const { return m_writablePath; }
    // Back to the environment / compile-time defaults.
    void resetToDefaults();

    // Resolves a name: absolute paths as they are; otherwise the asset root, then
    // the writable directory if the file is only there. A name found nowhere maps
    // to its asset-root path (stable cache key, clear message).
    std::string fullPathForFilename(const std::string& name) const;
    // writablePath() + "/" + name (no existence check).
    std::string writablePathFor(const std::string& name) const;

    // Creates a directory and its parents; true if it exists afterwards (logged).
    bool createDirectories(const std::string& dir) const;
    // Absolute paths as they are, names in the writable directory.
    std::string writeTarget(const std::string& pathOrName) const;

    // Relative names are resolved as fullPathForFilename does.
    bool isFileExist(const std::string& nameOrPath) const;
    std::optional<std::vector<uint8_t>> readData(const std::string& nameOrPath) const;
    std::optional<std::string> readString(const std::string& nameOrPath) const;
    // Writes a whole file at an absolute path (or a name in the writable
    // directory) through a temporary file and a rename, so readers see either
    // the old or the new content. Creates missing directories. Logs on failure.
    bool writeData(const std::string& pathOrName, const void* data, size_t size) const;
    bool writeString(const std::string& pathOrName, const std::string& text) const
    {
        return writeData(pathOrName, text.data(), text.size());
    }

  private:
    FileUtils();
    std::string m_assetRoot;
    std::string m_writablePath;
};

} // namespace engine
