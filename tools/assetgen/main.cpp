// assetgen --out DIR --manifest FILE [--only TEXT] [--threads N] [--no-contact]
//   draws every asset into DIR, then fails when a manifest entry was not written.
// assetgen --check DIR --manifest FILE
//   checks an existing asset folder: every manifest entry present and a valid
//   file of its type, with the size recorded in DIR/index.tsv.
#include "Compose.hpp"
#include "Manifest.hpp"
#include "Registry.hpp"
#include "Studio.hpp"

#include "cars/Cars.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace assetgen;

namespace
{

// Returns 2 so that a caller can tell a bad command line from a failed run or check, which exits
// with 1.
int usage()
{
    std::fprintf(stderr,
                 "usage: assetgen --out DIR --manifest FILE [--only TEXT] [--threads N] [--no-contact]\n"
                 "       assetgen --check DIR --manifest FILE\n");
    return 2;
}

// Goes through the whole manifest before it returns, so one run lists every bad entry. An entry
// counts once at most, with the first problem found. Draws nothing: the sizes it compares with
// come from the index in the folder.
int check(const std::string& dir, const std::string& manifestPath)
{
    const std::vector<std::string> manifest = readManifest(manifestPath);
    std::map<std::string, std::pair<int, int>> sizes;
    for (const IndexEntry& e : readIndex(dir + "/index.tsv"))
        sizes[e.name] = {e.width, e.height};
    int bad = 0;
    for (const std::string& entry : manifest) {
        // The same mapping as in the drawing run's missing test, so both modes look for an entry
        // under the same file name.
        const std::string name = writtenNameFor(entry);
        FileInfo info;
        std::string err = checkFile(dir + "/" + name, &info);
        // Only PNG and JPEG files have their size compared; other kinds pass on checkFile alone
        // and need no index line. With 600x420 in the index and a 598x420 file, the message reads
        // "size 598x420 but the studio drew 600x420".
        if (err.empty() && (info.kind == "png" || info.kind == "jpeg")) {
            // find() rather than [], which would insert a 0x0 size and hide that the index lacks
            // the name.
            auto it = sizes.find(name);
            if (it == sizes.end())
                err = "not in index.tsv";
            else if (it->second != std::pair{info.width, info.height})
                err = "size " + std::to_string(info.width) + "x" + std::to_string(info.height) +
                      " but the studio drew " + std::to_string(it->second.first) + "x" +
                      std::to_string(it->second.second);
        }
        if (!err.empty()) {
            std::fprintf(stderr, "assetgen --check: %s (%s): %s\n", entry.c_str(), name.c_str(), err.c_str());
            ++bad;
        }
    }
    std::printf("assetgen --check: %zu manifest entries, %d bad\n", manifest.size(), bad);
    return bad ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string out, manifestPath, only, checkDir;
    // hardware_concurrency() may return 0 when the count is unknown, hence the lower bound: 0
    // gives 1 thread, 16 gives 8. The cap of 8 holds for this default only, not for --threads.
    unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    bool contact = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves the loop's own `i` on, so the value isn't read as an option next. An option that
        // ends the line gets an empty string.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out")
            out = value();
        else if (a == "--manifest")
            manifestPath = value();
        else if (a == "--only")
            only = value();
        else if (a == "--threads")
            threads = unsigned(std::max(1, std::atoi(value().c_str())));
        else if (a == "--check")
            checkDir = value();
        else if (a == "--no-contact")
            contact = false;
        else
            return usage();
    }
    try {
        // --check wins over the drawing options: with it, --out, --only and --threads have no
        // effect.
        if (!checkDir.empty()) {
            if (manifestPath.empty()) return usage();
            return check(checkDir, manifestPath);
        }
        if (out.empty() || manifestPath.empty()) return usage();
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<std::string> manifest = readManifest(manifestPath);

        Studio studio(out);
        registerFrontAssets(studio);
        registerMenuAssets(studio);
        registerCareAssets(studio);
        registerAccessoriesAssets(studio);
        registerRaceAssets(studio);
        registerSoundAssets(studio);
        registerParticleAssets(studio);
        registerLevelAssets(studio);
        registerIconAssets(studio);
        registerWebAssets(studio);
        registerCarAssets(studio);
        // A failed run doesn't return here: the missing list, index and contact sheet still
        // follow, and `ok` carries the failure to the exit status.
        bool ok = studio.run(only, threads);

        std::set<std::string> written;
        for (const WrittenFile& f : studio.written())
            written.insert(f.name);
        // A filtered run leaves out files on purpose, so comparing it with the full manifest would
        // report them as missing.
        if (only.empty()) {
            std::vector<std::string> missing;
            std::set<std::string> wanted;
            for (const std::string& entry : manifest) {
                const std::string name = writtenNameFor(entry);
                wanted.insert(name);
                if (!written.count(name)) missing.push_back(entry);
            }
            for (const std::string& m : missing)
                std::fprintf(stderr, "assetgen: missing: %s\n", m.c_str());
            if (!missing.empty()) {
                std::fprintf(stderr, "assetgen: %zu manifest entries were not written\n", missing.size());
                ok = false;
            }
            // Files outside the manifest are only noted; they leave `ok` as it is.
            size_t extra = 0;
            for (const std::string& w : written)
                if (!wanted.count(w)) {
                    std::fprintf(stderr, "assetgen: note: %s is not in the manifest\n", w.c_str());
                    ++extra;
                }
            (void)extra;
        }
        if (only.empty()) {
            studio.writeIndex(); // a partial run keeps the full index
            // The folder check and the tests read the index: a name that breaks
            // its line (a tab, a line break) fails here, naming the line.
            readIndex(out + "/index.tsv");
        }
        const auto tJobs = std::chrono::steady_clock::now();
        if (contact) {
            studio.writeContactSheet(threads);
            writeCompositions(out, threads);
        }
        const double review = std::chrono::duration<double>(std::chrono::steady_clock::now() - tJobs).count();
        std::printf("assetgen: contact sheet and compositions %.2f s\n", review);
        const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("assetgen: wrote %zu files in %.2f s (%u threads)\n", written.size(), dt, threads);
        // `written` is a set, so the count above is of distinct names.
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
}
