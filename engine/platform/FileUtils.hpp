#pragma once
// Where files live. Two roots:
//  - the asset root (read-only art, sounds, descriptions): see chooseAssetRoot();
//    setAssetRoot() (the program's --assets) overrides it.
//  - the writable directory (snapshots, key-value store): GARAGE_WRITABLE_DIR,
//    else $XDG_DATA_HOME/garage, else ~/.local/share/garage; setWritablePath()
//    overrides. It is created on the first write.
// Names are the game's fixed file names; absolute paths pass through unchanged.
//
// Every read goes through readFile(): regular files only (opened without
// blocking, so a FIFO or a device never stalls the game), at most a given
// number of bytes, every read() checked. Any failure comes back as a reason,
// never as an exception.
//
// Every file the engine and the game write goes through writeData(): bytes go
// into a temporary file beside the target (every byte checked, fsync, close
// checked) that is renamed over the target only when all of it is on disk. A
// failure removes the temporary, keeps the old file whole, is logged once with
// its reason and comes back to the caller as a WriteResult.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

// The outcome of a write: ok, or why not ("writing: No space left on device").
struct [[nodiscard]] WriteResult {
    bool ok = false;
    std::string error; // empty when ok
    explicit operator bool() const { return ok; }
};

// Makes the checked write fail the way a full disk or a read-only folder does,
// for tests (running as root, a read-only folder does not stop a write).
// Each errno field left 0 lets that step succeed.
struct WriteFault {
    std::string folder = {};   // only targets in this folder; empty: every target
    int createErrno = 0;       // creating the temporary fails (EROFS, EACCES)
    int writeErrno = 0;        // writing fails once failAfterBytes are in (ENOSPC, EIO)
    size_t failAfterBytes = 0; //
    size_t bytesPerWrite = 0;  // > 0: each write call takes at most this many (short writes)
    int fsyncErrno = 0;        // the data does not reach the disk (EIO, ENOSPC)
    int closeErrno = 0;        // closing reports a late error (EIO)
    int renameErrno = 0;       // the rename over the target fails (EACCES, EXDEV)
};

// Why a name read from a document (a level's picture, a particle texture)
// cannot be an asset name: empty, longer than 255 bytes, a control character
// (NUL included), a backslash, an absolute path, or a ".." part that would
// leave the asset folder. std::nullopt for a plain relative name.
std::optional<std::string> assetNameProblem(const std::string& name);

// The outcome of a read: the bytes, or why not ("reading: Input/output error").
struct [[nodiscard]] ReadResult {
    std::optional<std::vector<uint8_t>> bytes; // empty on failure
    std::string error;                         // empty when read
    bool missing = false;                      // no such file: for optional files, no error
    explicit operator bool() const { return bytes.has_value(); }
};

// The largest file a read takes unless its caller says otherwise: the largest
// document the game reads (the race's level).
inline constexpr size_t kDefaultReadLimit = size_t(64) << 20;

// Reads the whole regular file at `path` (no name resolution), at most
// `maxBytes` of it; a larger file (or one that grows past that while read) is
// refused. Does not log and touches no shared state, so any thread may call it.
ReadResult readFile(const std::string& path, size_t maxBytes = kDefaultReadLimit);

// What the default asset root is chosen from.
struct AssetRootSources {
    std::string environment;       // GARAGE_ASSETS; empty when unset
    std::string executable;        // the running program's own file; empty when unknown
    std::string installedRelative; // from the program's folder to its installed assets ("../share/garage")
    std::string buildFolder;       // the build tree's generated assets
};
// The first that applies: GARAGE_ASSETS; the installed asset folder beside the
// program (so a package works under any prefix) when that folder exists; the
// build tree's folder (a program run from its build tree has no installed
// folder beside it). The installed folder comes back lexically normal.
std::string chooseAssetRoot(const AssetRootSources& sources);
// The running program's own file (/proc/self/exe, symbolic links resolved);
// empty when it cannot be read.
std::string executablePath();
// The shared library (or program) whose code or data holds `address`, as the
// dynamic loader loaded it; empty when none does. For a library loaded by a
// host program, where /proc/self/exe names the host.
std::string fileHoldingAddress(const void* address);

// Its folders belong to the game thread (changing one elsewhere is caught in
// a debug build); a worker is handed what it needs, resolved and copied
// (prepareWrite).
class FileUtils
{
  public:
    static FileUtils& instance();

    // Directory paths are stored without a trailing slash.
    void setAssetRoot(const std::string& dir);
    // Changes whenever a folder a name resolves against changes, so whoever
    // remembers resolved names knows when to forget them.
    unsigned foldersGeneration() const { return m_foldersGeneration; }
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
    // Reads through readFile(); any failure but a missing file is logged with
    // its path and reason, and each comes back as std::nullopt.
    std::optional<std::vector<uint8_t>> readData(const std::string& nameOrPath,
                                                 size_t maxBytes = kDefaultReadLimit) const;
    std::optional<std::string> readString(const std::string& nameOrPath,
                                          size_t maxBytes = kDefaultReadLimit) const;
    // Writes a whole file at an absolute path (or a name in the writable
    // directory) through the checked path above, so readers see either the old
    // or the new content. Missing folders are created unless `folders` says
    // they must exist. A failure is logged once, with the path and the reason.
    enum class MissingFolders { Create, Fail };
    WriteResult writeData(const std::string& pathOrName, const void* data, size_t size,
                          MissingFolders folders = MissingFolders::Create) const;
    WriteResult writeString(const std::string& pathOrName, const std::string& text) const
    {
        return writeData(pathOrName, text.data(), text.size());
    }
    // The same checked write without the log line: the caller reports the result.
    WriteResult writeDataUnlogged(const std::string& pathOrName, const void* data, size_t size,
                                  MissingFolders folders = MissingFolders::Create) const
    {
        return writePrepared(prepareWrite(pathOrName), data, size, folders);
    }
    // A write taken apart for a worker: its target and the fault hook in force,
    // resolved and copied on the thread that hands the write over, so the
    // worker that carries it out (writePrepared, no log line) reads nothing of
    // FileUtils while the game thread changes its folders.
    struct PreparedWrite {
        std::string path;
        std::optional<WriteFault> fault;
    };
    PreparedWrite prepareWrite(const std::string& pathOrName) const;
    static WriteResult writePrepared(const PreparedWrite& write, const void* data, size_t size,
                                     MissingFolders folders = MissingFolders::Create);

    // Removes the temporaries that writers killed mid-write left in the
    // writable directory (".NAME.tmp-PID-N", named by writeData); kept are
    // those of this process and of any other process still running, and every
    // other name. Returns how many were removed (each removal is logged).
    int removeLeftoverTemporaries() const;

    // Where copies saved for the user go (the share overlay's save) when not
    // the user's pictures folder: a headless run's output. Empty (the default,
    // and after resetToDefaults()): the user's pictures folder.
    void setPicturesPath(const std::string& dir);
    const std::string& picturesPath() const { return m_picturesPath; }

    // Test hook (see WriteFault); std::nullopt writes normally again. Set and
    // read under a lock: a test may change it while a writer's job is handed over.
    void setWriteFault(std::optional<WriteFault> fault);

  private:
    FileUtils();
    std::optional<WriteFault> writeFault() const;
    static WriteResult writeChecked(const std::string& path, const void* data, size_t size,
                                    MissingFolders folders, const std::optional<WriteFault>& fault);
    std::string m_assetRoot;
    unsigned m_foldersGeneration = 0;
    std::string m_writablePath;
    std::string m_picturesPath;
    mutable std::mutex m_faultLock;
    std::optional<WriteFault> m_writeFault; // under m_faultLock
};

} // namespace engine
