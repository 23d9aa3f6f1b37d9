// The manifest: every file name the game loads, one per line ('#' comments).
// Sounds are asked for under their original names (.mp3, .m4a, .caf); the
// studio writes the same stem as WAV, which the audio back end finds.
//
// The index (index.tsv in the asset folder): every file the studio wrote, one
// line each, name, kind, width and height separated by tabs (names may hold
// spaces). The studio writes it; the folder check and the tests read it.
//
// Both readers reject a bad line, naming the file, the line number and the
// line, rather than guess at what it meant.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen
{

// One manifest line: a file name, nothing for a blank or comment line, or what is wrong.
struct ManifestLine {
    std::optional<std::string> name;
    std::string error; // "" for a good line
};
// Surrounding blanks are dropped; a name holds no tab or control character and
// ends in an extension the game loads (.png, .jpg, a sound, .plist, .plhs, .json).
ManifestLine parseManifestLine(std::string_view line);

// Throws std::runtime_error at the first bad line, or when the file cannot be read.
std::vector<std::string> readManifest(const std::string& path);

struct IndexEntry {
    std::string name;
    std::string kind; // "png", "jpeg", "wav" or "text"
    int width = 0;    // pictures: pixels; sounds: the sample rate
    int height = 0;   // pictures: pixels; sounds: the sample count
    friend bool operator==(const IndexEntry&, const IndexEntry&) = default;
};

// One index line: an entry, nothing for a blank or '#' comment line, or what is wrong.
struct IndexLine {
    std::optional<IndexEntry> entry;
    std::string error; // "" for a good line
};
// Exactly four tab-separated fields; the sizes are whole numbers >= 0 written
// in digits alone. One trailing carriage return is allowed.
IndexLine parseIndexLine(std::string_view line);

// The line the studio writes for an entry, without the newline.
std::string indexLine(const IndexEntry& entry);
inline constexpr const char* kIndexHeader = "# name\tkind\twidth\theight (sounds: rate and samples)";

// Throws std::runtime_error at the first bad line, or when the file cannot be read.
std::vector<IndexEntry> readIndex(const std::string& path);

bool isSoundName(const std::string& name);
// The file the studio writes for a manifest name ("Car_Start.m4a" -> "Car_Start.wav").
std::string writtenNameFor(const std::string& manifestName);

struct FileInfo {
    std::string kind; // "png", "jpeg", "wav", "plist", "json", "" when unknown
    int width = 0;    // pictures
    int height = 0;
};
// Checks that the file at `path` is a valid file of the type its name says
// (PNG signature + IHDR, JPEG SOI ... EOI with a frame header, RIFF/WAVE with
// fmt and data chunks, XML plist, JSON object). Returns an error message, or ""
// when valid; fills `info`.
std::string checkFile(const std::string& path, FileInfo* info = nullptr);

} // namespace assetgen
