#pragma once
// Small persistent settings: a JSON object in one file. The shared store lives
// in the writable directory as "settings.json" and follows FileUtils when the
// writable directory changes. Every set writes the file at once through
// FileUtils' checked write (temporary file + rename, so a crash or a full disk
// leaves the old or the new file, never half of one).
// A damaged file (truncated, garbage, not an object) or one that cannot be
// read (a folder, a FIFO, a device, a read error, more than kMaxFileBytes) is
// logged as an error and treated as empty; the next write replaces it. No
// write makes a file larger than kMaxFileBytes: the next start could not read it.
// The shared store and every change to a store belong to the game thread
// (engine/base/GameThread.hpp); a store may be opened and read anywhere.
#include <memory>
#include <string>

namespace engine
{

class KeyValueStore
{
  public:
    static constexpr const char* kFileName = "settings.json";
    // Settings are a handful of small values: a larger file is damage.
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;
    // The store in FileUtils' writable directory.
    static KeyValueStore& instance();
    // A store on any file (loaded now; a missing file is an empty store).
    explicit KeyValueStore(std::string path);
    ~KeyValueStore();
    KeyValueStore(KeyValueStore&&) noexcept;
    KeyValueStore& operator=(KeyValueStore&&) noexcept;

    const std::string& path() const { return m_path; }
    // Getters return `fallback` for a missing key or a value of another type
    // (numbers convert between int, float and bool).
    bool getBoolForKey(const std::string& key, bool fallback = false) const;
    int getIntegerForKey(const std::string& key, int fallback = 0) const;
    float getFloatForKey(const std::string& key, float fallback = 0) const;
    double getDoubleForKey(const std::string& key, double fallback = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& fallback = {}) const;
    bool hasKey(const std::string& key) const;
    size_t size() const;

    // Each set (and a remove of a present key) writes the file at once and
    // returns false when it could not (logged by FileUtils): the value stays
    // in memory and the old file stays whole on disk. A set that would make
    // the file larger than kMaxFileBytes is refused (logged; false) and the
    // key keeps its old value.
    bool setBoolForKey(const std::string& key, bool value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setFloatForKey(const std::string& key, float value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setStringForKey(const std::string& key, const std::string& value);
    bool removeKey(const std::string& key);

    // Writes the file now (sets already do); false when it could not (logged).
    bool flush();
    // Reads the file again, dropping unsaved state.
    void reload();

  private:
    // The JSON document, kept out of this header so its users do not compile
    // the JSON library.
    struct Data;
    template <typename T> bool set(const std::string& key, T value);
    std::string m_path;
    std::unique_ptr<Data> m_data;
};

} // namespace engine
