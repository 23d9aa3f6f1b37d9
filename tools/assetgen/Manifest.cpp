/*
 * Reads the list of asset names the game needs and the index of written files, and checks that a
 * file on disk has the form its extension promises. Both lists go through one line reader, which
 * stops at the first bad line with an exception naming file and line number; the line parsers
 * themselves return errors as values. File checks never throw for bad content but return a text,
 * empty when the file passes. Sounds are the one case where the listed name and the written name
 * differ.
 */
#include "Manifest.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assetgen
{

namespace
{
// Letter case is kept, so "PNG" does not match the lower-case names compared against below.
std::string extension(const std::string& name)
{
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}
std::string stem(const std::string& name)
{
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
bool readAll(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
// PNG stores numbers with the highest byte first, RIFF with the lowest. Each byte goes through
// uint8_t because a signed char such as 0x89 would otherwise spread ones over the upper bits. The
// caller must make sure the bytes are there.
uint32_t be32(const std::string& s, size_t at)
{
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}
uint32_t le32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) | (uint32_t(uint8_t(s[at + 1])) << 8) |
           (uint32_t(uint8_t(s[at + 2])) << 16) | (uint32_t(uint8_t(s[at + 3])) << 24);
}
uint16_t le16(const std::string& s, size_t at)
{
    return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8));
}
} // namespace

namespace
{
// The line as it reads in an error message: tabs and other control characters spelled out.
std::string shown(std::string_view line)
{
    std::string s = "\"";
    for (char c : line) {
        if (c == '\t')
            s += "\\t";
        else if (c == '\r')
            s += "\\r";
        else if (static_cast<unsigned char>(c) < 0x20)
            s += "\\x" + std::string(1, "0123456789abcdef"[(c >> 4) & 15]) + "0123456789abcdef"[c & 15];
        else
            s += c;
    }
    return s + "\"";
}

// Reads `path` line by line through `parse`; the first bad line throws.
template <typename Parse, typename Keep>
void readLines(const std::string& path, const char* what, Parse parse, Keep keep)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + what + " " + path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        auto parsed = parse(line);
        if (!parsed.error.empty())
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + parsed.error + " in " +
                                     shown(line));
        keep(parsed);
    }
}

bool isKnownExtension(const std::string& ext)
{
    for (const char* e :
         {"png", "jpg", "jpeg", "mp3", "m4a", "caf", "wav", "ogg", "aac", "plist", "plhs", "json", "svg"})
        if (ext == e) return true;
    return false;
}

// A size field: digits only, no sign or blanks, and it fits an int.
std::optional<int> wholeNumber(std::string_view s)
{
    int v = 0;
    if (s.empty() || s[0] < '0' || s[0] > '9') return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}
} // namespace

ManifestLine parseManifestLine(std::string_view line)
{
    const std::string name = trim(std::string(line));
    // An empty result without an error means there is nothing to keep, and readManifest skips it.
    if (name.empty() || name[0] == '#') return {};
    // Trimming came first, so a tab or '\r' around the name is harmless and only one inside it is
    // an error.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            return {std::nullopt, "tab or control character in the name"};
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || !isKnownExtension(name.substr(dot + 1)))
        return {std::nullopt,
                "no extension the game loads (.png, .jpg, a sound, .plist, .plhs, .json, .svg)"};
    return {name, ""};
}

std::vector<std::string> readManifest(const std::string& path)
{
    std::vector<std::string> names;
    readLines(path, "manifest", parseManifestLine, [&](const ManifestLine& l) {
        if (l.name) names.push_back(*l.name);
    });
    return names;
}

IndexLine parseIndexLine(std::string_view line)
{
    // Only one '\r' is taken off. Trimming blanks would also remove tabs, which separate the
    // fields here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') return {};
    static constexpr const char* kFields[] = {"name", "kind", "width", "height"};
    std::string_view field[4];
    size_t at = 0;
    // Takes the text up to the next tab or the line's end. For "a.png", "png", "64", "32" joined
    // by tabs, the starts are 0, 6, 10 and 13. An empty field, or a line that ended early, leaves
    // nothing between start and end and is reported as missing.
    for (int i = 0; i < 4; ++i) {
        const size_t tab = at > line.size() ? at : std::min(line.find('\t', at), line.size());
        if (at >= tab) return {std::nullopt, std::string("missing ") + kFields[i]};
        field[i] = line.substr(at, tab - at);
        at = tab + 1;
    }
    // After a last field that ends the line, the position is one past the size. Anything lower
    // means another tab followed, even with nothing behind it.
    if (at <= line.size()) return {std::nullopt, "trailing junk after the height: " + shown(line.substr(at))};
    IndexEntry e;
    e.name = std::string(field[0]);
    e.kind = std::string(field[1]);
    if (e.kind != "png" && e.kind != "jpeg" && e.kind != "wav" && e.kind != "text")
        return {std::nullopt, "unknown kind " + shown(e.kind)};
    for (int i : {2, 3}) {
        const std::optional<int> v = wholeNumber(field[i]);
        if (!v)
            return {std::nullopt, std::string(kFields[i]) + " " + shown(field[i]) + " is not a whole number"};
        (i == 2 ? e.width : e.height) = *v;
    }
    return {std::move(e), ""};
}

// The reverse of parseIndexLine, without a line break. A name with a tab in it would not read
// back.
std::string indexLine(const IndexEntry& e)
{
    return e.name + "\t" + e.kind + "\t" + std::to_string(e.width) + "\t" + std::to_string(e.height);
}

std::vector<IndexEntry> readIndex(const std::string& path)
{
    std::vector<IndexEntry> entries;
    readLines(path, "index", parseIndexLine, [&](const IndexLine& l) {
        if (l.entry) entries.push_back(*l.entry);
    });
    return entries;
}

bool isSoundName(const std::string& name)
{
    const std::string ext = extension(name);
    return ext == "mp3" || ext == "m4a" || ext == "caf" || ext == "wav" || ext == "ogg" || ext == "aac";
}

// "boing.mp3" becomes "boing.wav", so sounds that differ only in extension share one written name.
// Other names stay as they are.
std::string writtenNameFor(const std::string& manifestName)
{
    return isSoundName(manifestName) ? stem(manifestName) + ".wav" : manifestName;
}

// The extension alone picks the test, which looks at the file's structure and does not decode it.
// The info can already be filled in when an error is returned, so use it only after an empty
// result.
std::string checkFile(const std::string& path, FileInfo* info)
{
    std::string data;
    if (!readAll(path, data)) return "missing";
    if (data.empty()) return "empty file";
    FileInfo local;
    FileInfo& fi = info ? *info : local;
    const std::string ext = extension(path);
    if (ext == "png") {
        static const char sig[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
        // 33 bytes are the 8 of the signature plus the whole IHDR chunk of 25, so the reads up to
        // byte 23 below stay inside the data.
        if (data.size() < 33 || data.compare(0, 8, std::string(sig, 8)) != 0) return "no PNG signature";
        if (be32(data, 8) != 13 || data.compare(12, 4, "IHDR") != 0) return "no IHDR chunk";
        fi = {"png", int(be32(data, 16)), int(be32(data, 20))};
        if (fi.width <= 0 || fi.height <= 0) return "PNG of zero size";
        if (data.find("IEND") == std::string::npos) return "PNG without IEND";
        return "";
    }
    if (ext == "jpg" || ext == "jpeg") {
        if (data.size() < 4 || uint8_t(data[0]) != 0xFF || uint8_t(data[1]) != 0xD8) return "no JPEG SOI";
        if (uint8_t(data[data.size() - 2]) != 0xFF || uint8_t(data[data.size() - 1]) != 0xD9)
            return "no JPEG EOI";
        // Walk the marker segments up to the frame header for the size.
        size_t at = 2;
        // The bound covers the furthest read, at + 8, the low byte of the width.
        while (at + 9 < data.size()) {
            if (uint8_t(data[at]) != 0xFF) return "broken JPEG marker chain";
            const uint8_t marker = uint8_t(data[at + 1]);
            const size_t len = (size_t(uint8_t(data[at + 2])) << 8) | uint8_t(data[at + 3]);
            // A frame header stores the height before the width, hence the swapped offsets.
            if (marker >= 0xC0 && marker <= 0xC3) {
                fi = {"jpeg", (uint8_t(data[at + 7]) << 8) | uint8_t(data[at + 8]),
                      (uint8_t(data[at + 5]) << 8) | uint8_t(data[at + 6])};
                return fi.width > 0 && fi.height > 0 ? "" : "JPEG of zero size";
            }
            // The length counts its own two bytes but not the marker, so a segment at 2 with
            // length 16 is followed by one at 20.
            at += 2 + len;
        }
        return "JPEG without frame header";
    }
    if (ext == "wav") {
        if (data.size() < 44 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0)
            return "no RIFF/WAVE header";
        // The RIFF size leaves out the first 8 bytes: a 1044 byte file must say 1036.
        if (le32(data, 4) + 8 != data.size()) return "RIFF size does not match the file";
        bool fmt = false;
        size_t at = 12;
        while (at + 8 <= data.size()) {
            const std::string id = data.substr(at, 4);
            const uint32_t len = le32(data, at + 4);
            if (id == "fmt ") {
                if (len < 16 || le16(data, at + 8) != 1 || le16(data, at + 22) != 16) return "not 16-bit PCM";
                fmt = true;
                // For sounds the width holds the sample rate, and the height, set at the data
                // chunk, the number of 16-bit samples over all channels.
                fi = {"wav", int(le32(data, at + 12)), 0};
            } else if (id == "data") {
                if (!fmt) return "data chunk before fmt";
                if (at + 8 + len > data.size()) return "truncated data chunk";
                if (len == 0) return "no samples";
                fi.height = int(len / 2);
                return "";
            }
            // Chunks start at even offsets, so an odd length has a padding byte: length 5 moves on
            // by 14.
            at += 8 + len + (len & 1);
        }
        return "no data chunk";
    }
    if (ext == "plist") {
        // The XML declaration must be the very first thing in the file; a leading blank already
        // fails.
        if (data.find("<?xml") != 0 || data.find("<plist") == std::string::npos ||
            data.find("</plist>") == std::string::npos)
            return "not an XML plist";
        fi = {"plist", 0, 0};
        return "";
    }
    if (ext == "svg") {
        if (data.find("<?xml") != 0 || data.find("<svg") == std::string::npos ||
            data.find("</svg>") == std::string::npos)
            return "not an SVG document";
        fi = {"svg", 0, 0};
        return "";
    }
    if (ext == "json" || ext == "plhs") {
        // Only the outer braces are tested, so a file cut off midway is caught unless the cut
        // falls just after a brace.
        const std::string t = trim(data);
        if (t.empty() || t.front() != '{' || t.back() != '}') return "not a JSON object";
        fi = {"json", 0, 0};
        return "";
    }
    // Any other extension passes as long as the file is not empty, and its kind stays blank.
    fi = {"", 0, 0};
    return "";
}

} // namespace assetgen
