/*
 * Keeps settings as one JSON object in memory and mirrors it to a file. Construction loads the
 * file through reload, getters read only the memory copy, and setters go through the set template,
 * which serialises the whole object and writes it out. Reading and writing share one size limit,
 * so what is written can be loaded again.
 */
#include "engine/platform/KeyValueStore.hpp"

#include "engine/base/GameThread.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace engine
{

struct KeyValueStore::Data {
    // Starts as an object, and reload puts nothing but an object here, so lookups and inserts by
    // key can rely on it.
    nlohmann::json json = nlohmann::json::object();
};

KeyValueStore& KeyValueStore::instance()
{
    GARAGE_ASSERT_GAME_THREAD();
    static std::unique_ptr<KeyValueStore> s;
    const std::string path = FileUtils::instance().writablePathFor(kFileName);
    // The path is worked out on each call, so a changed writable directory replaces the store.
    // That destroys the previous one: fetch the instance again rather than keep a reference across
    // such a change.
    if (!s || s->path() != path) s = std::make_unique<KeyValueStore>(path);
    return *s;
}

KeyValueStore::KeyValueStore(std::string path) : m_path(std::move(path)), m_data(std::make_unique<Data>())
{
    reload();
}

KeyValueStore::~KeyValueStore() = default;
KeyValueStore::KeyValueStore(KeyValueStore&&) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&&) noexcept = default;

// True also for a key whose stored value is null, although the getters return their fallback for
// it.
bool KeyValueStore::hasKey(const std::string& key) const { return m_data->json.contains(key); }
size_t KeyValueStore::size() const { return m_data->json.size(); }

void KeyValueStore::reload()
{
    // Emptied first, so each early return below leaves an empty store and not the previous
    // contents.
    m_data->json = nlohmann::json::object();
    ReadResult read = readFile(m_path, kMaxFileBytes);
    if (read.missing) return; // no file yet: empty store
    if (!read) {
        logError("key-value store '%s' could not be read (%s); starting empty", m_path.c_str(),
                 read.error.c_str());
        return;
    }
    const std::string text(read.bytes->begin(), read.bytes->end());
    // Settings are flat: a deeply nested document is damage, and writing it back
    // out (a recursive dump) would overflow the stack.
    constexpr int kMaxDepth = 32;
    // Returning false from the callback only drops the nested part, and the rest could still parse
    // as a valid object. This flag is what rejects the whole document.
    bool tooDeep = false;
    nlohmann::json parsed = nlohmann::json::parse(
        text,
        [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            tooDeep = tooDeep || depth > kMaxDepth;
            return !tooDeep;
        },
        false);
    // With exceptions turned off, a syntax error shows up as a discarded value. Text such as [1,
    // 2] parses well but is refused because it has no keys.
    if (tooDeep || parsed.is_discarded() || !parsed.is_object()) {
        logError("key-value store '%s' is damaged (%zu bytes, not a JSON object); starting empty",
                 m_path.c_str(), text.size());
        return;
    }
    m_data->json = std::move(parsed);
}

namespace
{
// Strings that are not UTF-8 are written with replacement characters, not thrown at the caller.
std::string storeText(const nlohmann::json& data)
{
    // This JSON type sorts its keys, so the file's order does not depend on the order of the sets.
    return data.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
} // namespace

bool KeyValueStore::flush()
{
    GARAGE_ASSERT_GAME_THREAD();
    const std::string text = storeText(m_data->json);
    // A file the next start would refuse to read is never written.
    if (text.size() > kMaxFileBytes) {
        logError("key-value store '%s' not written: %zu bytes, at most %zu are read back", m_path.c_str(),
                 text.size(), kMaxFileBytes);
        return false;
    }
    return bool(FileUtils::instance().writeString(m_path, text));
}

// Tries the change in memory, measures the resulting file, then either undoes the change or writes
// it. A failed write does not undo it: the new value stays in memory and goes out with the next
// successful write.
template <typename T> bool KeyValueStore::set(const std::string& key, T plain)
{
    GARAGE_ASSERT_GAME_THREAD();
    nlohmann::json value = std::move(plain);
    // A value that would make the store too large to read back is refused and
    // the key keeps what it had, so later sets can still be written.
    std::optional<nlohmann::json> old;
    // Moving the old value out leaves a null in its slot, which the next line overwrites. An empty
    // optional means the key was new, so undoing has to erase it rather than restore it.
    if (auto it = m_data->json.find(key); it != m_data->json.end()) old = std::move(*it);
    m_data->json[key] = std::move(value);
    // The limit applies to the finished text, including indentation, escapes and the other keys,
    // so the value's own length would not be enough to check.
    const std::string text = storeText(m_data->json);
    if (text.size() > kMaxFileBytes) {
        logError("key-value store '%s': the value for '%s' was refused (the store would exceed %zu bytes)",
                 m_path.c_str(), key.c_str(), kMaxFileBytes);
        if (old)
            m_data->json[key] = std::move(*old);
        else
            m_data->json.erase(key);
        return false;
    }
    return bool(FileUtils::instance().writeString(m_path, text));
}

bool KeyValueStore::removeKey(const std::string& key)
{
    GARAGE_ASSERT_GAME_THREAD();
    // An absent key counts as success and skips the write. For a present key the result is that of
    // the flush, and the key is gone from memory even when that fails.
    return m_data->json.erase(key) == 0 || flush();
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool fallback) const
{
    auto it = m_data->json.find(key);
    if (it == m_data->json.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    // Any nonzero number is true, so 0.5 gives true.
    if (it->is_number()) return it->get<double>() != 0;
    return fallback;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int fallback) const
{
    auto it = m_data->json.find(key);
    if (it == m_data->json.end()) return fallback;
    // The file may hold any number: out-of-range values saturate rather than wrap.
    constexpr double kLow = double(std::numeric_limits<int>::min());
    // Both int limits fit a double exactly, so converting them back to integers below loses
    // nothing.
    constexpr double kHigh = double(std::numeric_limits<int>::max());
    // Unsigned values must be tested first because the integer test accepts them too.
    // 18446744073709551615 read as a signed 64-bit number would turn into -1; here it gives
    // 2147483647.
    if (it->is_number_unsigned()) return int(std::min<uint64_t>(it->get<uint64_t>(), uint64_t(kHigh)));
    if (it->is_number_integer())
        return int(std::clamp<int64_t>(it->get<int64_t>(), int64_t(kLow), int64_t(kHigh)));
    // Clamped before the cast, since casting an out-of-range double to int is undefined. The cast
    // drops the fraction: 2.9 gives 2, -2.9 gives -2 and 1e300 gives 2147483647.
    if (it->is_number()) return int(std::clamp(it->get<double>(), kLow, kHigh));
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return fallback;
}

double KeyValueStore::getDoubleForKey(const std::string& key, double fallback) const
{
    auto it = m_data->json.find(key);
    if (it == m_data->json.end()) return fallback;
    if (it->is_number()) return it->get<double>();
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return fallback;
}

float KeyValueStore::getFloatForKey(const std::string& key, float fallback) const
{
    constexpr double kMax = double(std::numeric_limits<float>::max());
    // A double such as 1e300 comes back as the largest float. The fallback passes through the same
    // clamp.
    return float(std::clamp(getDoubleForKey(key, fallback), -kMax, kMax));
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& fallback) const
{
    auto it = m_data->json.find(key);
    // No conversion to text: a stored number 5 yields the fallback, not "5".
    if (it == m_data->json.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

bool KeyValueStore::setBoolForKey(const std::string& key, bool value) { return set(key, value); }
bool KeyValueStore::setIntegerForKey(const std::string& key, int value) { return set(key, value); }
// Widening to double is exact, so a finite float reads back as the same float.
bool KeyValueStore::setFloatForKey(const std::string& key, float value) { return set(key, double(value)); }
bool KeyValueStore::setDoubleForKey(const std::string& key, double value) { return set(key, value); }
bool KeyValueStore::setStringForKey(const std::string& key, const std::string& value)
{
    return set(key, value);
}

} // namespace engine
