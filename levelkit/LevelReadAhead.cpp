#include "levelkit/LevelReadAhead.hpp"

#include "engine/base/Log.hpp"
#include "engine/base/Workers.hpp"
#include "engine/platform/FileUtils.hpp"

#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace levelkit
{

namespace
{

// One file's document, and a reading of it running ahead on a worker.
struct Reading {
    using Parsed = std::pair<std::optional<LevelDocument>, std::vector<std::string>>;
    std::shared_ptr<const LevelDocument> document;
    bool read = false;
    unsigned generation = 0; // FileUtils' folders when it was read
    std::future<Parsed> ahead;
    unsigned aheadGeneration = 0;
};

// Process-wide: the flow starts a reading before the race screen exists.
// A pending worker is waited for at exit, when the map goes.
Reading& readingOf(const std::string& fileName)
{
    static std::map<std::string, Reading> readings;
    return readings[fileName];
}

std::shared_ptr<const LevelDocument> shared(std::optional<LevelDocument>&& doc)
{
    return doc ? std::make_shared<const LevelDocument>(std::move(*doc)) : nullptr;
}

} // namespace

void readLevelAhead(const std::string& fileName)
{
    Reading& level = readingOf(fileName);
    engine::FileUtils& files = engine::FileUtils::instance();
    const unsigned folders = files.foldersGeneration();
    if ((level.read && level.generation == folders) || level.ahead.valid()) return;
    const std::string path = files.fullPathForFilename(fileName);
    std::error_code ec;
    const uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec || bytes > DocumentLimits::maxFileBytes) return;
    std::optional<std::string> text = files.readString(path, DocumentLimits::maxFileBytes);
    if (!text) return;
    level.aheadGeneration = folders;
    // The parse (about 15 ms for the race's level) touches nothing shared:
    // its error lines come back with the document.
    auto parse = [text = std::move(*text), fileName] {
        std::vector<std::string> errors;
        std::optional<LevelDocument> doc = LevelDocument::parse(text, fileName, errors);
        return Reading::Parsed(std::move(doc), std::move(errors));
    };
#if GARAGE_THREADS
    if (!engine::inlineWorkers()) {
        level.ahead = std::async(std::launch::async, std::move(parse));
        return;
    }
#endif
    // Inline: parsed now, taken (and its errors logged) as a worker's would be.
    std::promise<Reading::Parsed> parsed;
    parsed.set_value(parse());
    level.ahead = parsed.get_future();
}

std::shared_ptr<const LevelDocument> levelDocument(const std::string& fileName)
{
    Reading& level = readingOf(fileName);
    const unsigned folders = engine::FileUtils::instance().foldersGeneration();
    if (level.ahead.valid()) {
        Reading::Parsed parsed = level.ahead.get();
        for (const std::string& line : parsed.second)
            engine::logError("%s", line.c_str());
        if (level.aheadGeneration == folders) {
            level.document = shared(std::move(parsed.first));
            level.read = true;
            level.generation = folders;
        }
    }
    if (!level.read || level.generation != folders) {
        level.document = shared(LevelDocument::read(fileName));
        level.read = true;
        level.generation = folders;
    }
    return level.document;
}

} // namespace levelkit
