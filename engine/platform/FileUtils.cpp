/*
 * Turns names into paths, reads whole files under a size limit, and replaces files so that a
 * failed write leaves the old one alone. A read goes from readString through readData, which
 * resolves the name, to readFile, which knows nothing of the two roots. A write resolves its
 * target and copies the test fault first, then runs writeChecked, which is static and works from
 * its arguments. Inside it the order is fixed: create the temporary, write, fsync, close, rename.
 * temporaryName and temporaryWriter share one name format, which the clean-up of leftovers depends
 * on. The folder strings have no lock; the fault has one.
 */
#include "engine/platform/FileUtils.hpp"

#include "engine/base/GameThread.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/BrowserPlatform.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <signal.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#ifndef GARAGE_DEFAULT_ASSET_DIR
// Used when the build defines no folder. It is relative, so it is looked up from the working
// directory.
#define GARAGE_DEFAULT_ASSET_DIR "assets"
#endif
#ifndef GARAGE_INSTALLED_ASSETS_FROM_BIN
#define GARAGE_INSTALLED_ASSETS_FROM_BIN "../share/garage"
#endif

namespace fs = std::filesystem;

namespace engine
{

namespace
{

std::string stripSlash(std::string dir)
{
    // The size test keeps the root folder: "/data//" becomes "/data", while "/" and an empty
    // string stay as they are.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset.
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
    // The error_code form does not throw: a path that is missing or cannot be examined is simply
    // false. Symbolic links are followed.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string errnoText(int err) { return std::generic_category().message(err); }

// The system calls of one checked write, with the test's fault (if any)
// standing in for the disk.
class WriteSteps
{
  public:
    // Null means every step is the real system call. The fault is not copied, so it must outlive
    // this object.
    explicit WriteSteps(const WriteFault* fault) : m_fault(fault) {}

    int openTemporary(const std::string& path) const
    {
        if (m_fault && m_fault->createErrno != 0) return fail(m_fault->createErrno);
        // O_EXCL makes an existing file, or a symbolic link of that name, fail with EEXIST instead
        // of being opened; the caller then tries another name.
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    ssize_t write(int fd, const uint8_t* bytes, size_t size)
    {
        if (m_fault) {
            // Both limits can apply at once. With bytesPerWrite 4 and failAfterBytes 10, the calls
            // take 4, 4 and 2 bytes, and the fourth fails with writeErrno.
            if (m_fault->bytesPerWrite > 0) size = std::min(size, m_fault->bytesPerWrite);
            if (m_fault->writeErrno != 0) {
                if (m_written >= m_fault->failAfterBytes) return fail(m_fault->writeErrno);
                // A filling disk takes what still fits, then refuses.
                size = std::min(size, m_fault->failAfterBytes - m_written);
            }
        }
        const ssize_t n = ::write(fd, bytes, size);
        if (n > 0) m_written += size_t(n);
        return n;
    }
    int fsync(int fd) const
    {
        if (m_fault && m_fault->fsyncErrno != 0) return fail(m_fault->fsyncErrno);
        return ::fsync(fd);
    }
    int close(int fd) const
    {
        const int result = ::close(fd); // the descriptor is gone either way
        // The real close comes first, so a simulated failure does not leak the descriptor; fail()
        // then sets errno after it.
        if (m_fault && m_fault->closeErrno != 0) return fail(m_fault->closeErrno);
        return result;
    }
    int rename(const std::string& from, const std::string& to) const
    {
        if (m_fault && m_fault->renameErrno != 0) return fail(m_fault->renameErrno);
        return ::rename(from.c_str(), to.c_str());
    }

  private:
    static int fail(int err)
    {
        // Set as a system call would, so writeChecked handles a simulated failure and a real one
        // by the same code.
        errno = err;
        return -1;
    }
    const WriteFault* m_fault;
    size_t m_written = 0;
};

// The temporary's name ends ".tmp-PID-N" (see temporaryName): the PID of a
// name of exactly that shape, hidden and with a target name before it.
std::optional<pid_t> temporaryWriter(const std::string& name)
{
    constexpr std::string_view marker = ".tmp-";
    if (name.size() < 2 || name.front() != '.') return std::nullopt;
    // The last marker counts, as the target's own name may contain one. In ".save.tmp-412-3" it is
    // found at 5, leaving "412-3": writer 412, count 3.
    const size_t at = name.rfind(marker);
    if (at == std::string::npos || at < 2) return std::nullopt; // ".NAME" needs a NAME
    auto digits = [](std::string_view s) {
        // Ten digits always fit an unsigned long long, so std::stoull below cannot throw. Signs
        // and further dashes are refused: "412-3-1" has the count "3-1" and is no temporary of
        // ours.
        return !s.empty() && s.size() <= 10 &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view rest = std::string_view(name).substr(at + marker.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view pid = rest.substr(0, dash), count = rest.substr(dash + 1);
    if (!digits(pid) || !digits(count)) return std::nullopt;
    const unsigned long long value = std::stoull(std::string(pid));
    // kill() gives 0 and negative ids a meaning of their own (process groups), so neither a zero
    // nor a value that would wrap negative in pid_t may reach processRuns.
    if (value == 0 || value > uint64_t(std::numeric_limits<pid_t>::max())) return std::nullopt;
    return pid_t(value);
}

// Whether a process of that id runs (EPERM: it does, as another user).
bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// A fresh, hidden name beside the target: the rename stays on one file
// system, and a file manager showing the folder does not list it.
std::string temporaryName(const fs::path& target)
{
    // The PID separates processes and the counter separates writes within one, so two threads
    // saving the same target get different temporaries.
    static std::atomic<unsigned> counter{0}; // writers on several threads
    // Appended in steps: GCC 12 warns falsely (-Wrestrict) on "." + string.
    std::string name(1, '.');
    name += target.filename().string();
    // temporaryWriter parses exactly this form; change both together. Process 412 writing
    // "/data/save" for the third time gets "/data/.save.tmp-412-3".
    name += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    return (target.parent_path() / name).string();
}

} // namespace

FileUtils& FileUtils::instance()
{
    static FileUtils s;
    return s;
}

FileUtils::FileUtils() { resetToDefaults(); }

std::string chooseAssetRoot(const AssetRootSources& sources)
{
    // Taken as given, without checking that the folder exists, so a wrong setting shows up as
    // missing files and not as a silent fallback.
    if (!sources.environment.empty()) return sources.environment;
    if (!sources.executable.empty() && !sources.installedRelative.empty()) {
        // "/opt/game/bin/prog" with "../share/garage" gives "/opt/game/share/garage". The ".." is
        // removed from the text alone, without asking the file system.
        const fs::path installed =
            (fs::path(sources.executable).parent_path() / sources.installedRelative).lexically_normal();
        std::error_code ec;
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return fs::path(sources.buildFolder).lexically_normal().string();
}

std::string executablePath()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // An empty result makes chooseAssetRoot pass over the installed folder.
    return ec ? std::string() : self.string();
}

std::string fileHoldingAddress(const void* address)
{
    Dl_info info{};
    // dladdr returns 0 on failure, unlike most system calls. The name it gives may be relative, so
    // canonical makes it absolute and resolves links.
    if (::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
    std::error_code ec;
    const fs::path file = fs::canonical(info.dli_fname, ec);
    return ec ? std::string() : file.string();
}

void FileUtils::resetToDefaults()
{
    // The environment is read again at each reset, so a variable changed since the last one takes
    // effect here.
    m_assetRoot = stripSlash(chooseAssetRoot({envOr("GARAGE_ASSETS", ""), executablePath(),
                                              GARAGE_INSTALLED_ASSETS_FROM_BIN, GARAGE_DEFAULT_ASSET_DIR}));
    m_writablePath = stripSlash(defaultWritablePath());
    m_picturesPath.clear();
    ++m_foldersGeneration;
}

std::optional<std::string> assetNameProblem(const std::string& name)
{
    if (name.empty()) return "is empty";
    if (name.size() > 255) return "is longer than 255 bytes";
    // Unsigned, so that the bytes of UTF-8 letters (0x80 and up) are not negative and mistaken for
    // control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "holds a control character";
    if (name.find('\\') != std::string::npos) return "holds a backslash (asset names use '/')";
    if (name.front() == '/') return "is an absolute path; it must name a file in the asset folder";
    // Compares whole parts between slashes: "a/../b" is refused, while "a..b" and "..." pass. At
    // the last part `end` is the name's size, so `start` moves past it and the loop ends.
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0) return "leaves the asset folder";
        start = end + 1;
    }
    return std::nullopt;
}

void FileUtils::setAssetRoot(const std::string& dir)
{
    GARAGE_ASSERT_GAME_THREAD();
    m_assetRoot = stripSlash(dir);
    // Raised even when the folder is the same as before; a needless change only costs the callers
    // their remembered names.
    ++m_foldersGeneration;
}

void FileUtils::setWritablePath(const std::string& dir)
{
    GARAGE_ASSERT_GAME_THREAD();
    m_writablePath = stripSlash(dir);
    ++m_foldersGeneration;
}

std::string FileUtils::writablePathFor(const std::string& name) const { return m_writablePath + "/" + name; }

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty()) return name;
    if (name.front() == '/') return name;
    // An asset hides a writable file of the same name. A relative name given to writeData is
    // therefore read back from the writable folder only while no asset has that name.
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

ReadResult readFile(const std::string& path, size_t maxBytes)
{
    ReadResult result;
    if (path.empty()) {
        // Counted as missing, so readData returns nothing for an empty name without logging.
        result.missing = true;
        result.error = "no file name";
        return result;
    }
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // ENOTDIR means that a parent in the path is a file, so the file asked for cannot exist
        // either.
        result.missing = err == ENOENT || err == ENOTDIR;
        result.error = errnoText(err);
        return result;
    }
    // Closes the descriptor on each return below, the failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {
    };
    // Asks about the open descriptor, not the path, so the file examined is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        result.error = "looking at the file: " + errnoText(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = std::string("it is ") + kindOf(info.st_mode) + ", not a regular file";
        return result;
    }
    const auto tooLarge = [&](uintmax_t size, const char* prefix) {
        result.error =
            prefix + std::to_string(size) + " bytes; at most " + std::to_string(maxBytes) + " are read";
        return result;
    };
    // Refuses before allocating, so the size of a huge file never becomes a buffer.
    if (uintmax_t(info.st_size) > maxBytes) return tooLarge(uintmax_t(info.st_size), "it is ");

    // One byte more than the size says sees the end in the first pass; a file
    // that grows (or, like those of /proc, tells no size) is read on, up to
    // one byte past the limit.
    const size_t cap = maxBytes < std::numeric_limits<size_t>::max() ? maxBytes + 1 : maxBytes;
    // A 40-byte file gets 41 bytes: the first read can fill 40, and the next, with one byte of
    // room, returns 0 and ends the loop without growing.
    std::vector<uint8_t> data(std::min(cap, size_t(info.st_size) + 1));
    size_t done = 0;
    for (;;) {
        // A full buffer must grow before the next read: asking for 0 bytes would return 0 and look
        // like the end of the file. With size 0 the buffer goes 1, 4096, 8192 and so on, up to
        // `cap`.
        if (done == data.size()) {
            if (done >= cap) return tooLarge(done, "it holds at least ");
            data.resize(std::min(cap, std::max(data.size() * 2, size_t(4096))));
        }
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = "reading (" + std::to_string(done) + " bytes read): " + errnoText(errno);
            return result;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    if (done > maxBytes) return tooLarge(done, "it holds at least ");
    // Cuts off the spare room, and the rest too if the file shrank after its size was taken.
    data.resize(done);
    result.bytes = std::move(data);
    return result;
}

std::optional<std::vector<uint8_t>> FileUtils::readData(const std::string& nameOrPath, size_t maxBytes) const
{
    const std::string path = fullPathForFilename(nameOrPath);
    ReadResult read = readFile(path, maxBytes);
    if (!read && !read.missing) logError("cannot read '%s': %s", path.c_str(), read.error.c_str());
    return std::move(read.bytes);
}

std::optional<std::string> FileUtils::readString(const std::string& nameOrPath, size_t maxBytes) const
{
    auto data = readData(nameOrPath, maxBytes);
    if (!data) return std::nullopt;
    // Bytes are copied unchanged, NULs included; the encoding is not checked.
    return std::string(data->begin(), data->end());
}

void FileUtils::setPicturesPath(const std::string& dir)
{
    GARAGE_ASSERT_GAME_THREAD();
    // Empty stays empty because it has a meaning of its own. The folder generation is left alone,
    // as no name is resolved against this folder.
    m_picturesPath = dir.empty() ? dir : stripSlash(dir);
}

int FileUtils::removeLeftoverTemporaries() const
{
    std::error_code ec;
    fs::directory_iterator it(m_writablePath, ec);
    if (ec) return 0; // no folder yet: nothing was ever written
    const pid_t self = ::getpid();
    int removed = 0;
    // The folder's own entries only, not those of subfolders. If increment fails, the iterator
    // becomes the end and the loop stops with what was removed so far.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::optional<pid_t> writer = temporaryWriter(name);
        // Only our own files, and never one whose writer may still rename it.
        if (!writer || *writer == self || processRuns(*writer)) continue;
        std::error_code kind;
        // is_regular_file follows links, so a link to a regular file needs the second test to be
        // left alone.
        if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
        const std::string path = it->path().string();
        if (::unlink(path.c_str()) == 0) {
            ++removed;
            logInfo("removed '%s', left by a write that never finished", path.c_str());
        } else {
            logWarning("cannot remove the leftover temporary '%s': %s", path.c_str(),
                       errnoText(errno).c_str());
        }
    }
    return removed;
}

std::string FileUtils::writeTarget(const std::string& pathOrName) const
{
    // The asset root is never considered, so a relative name cannot overwrite an asset that
    // fullPathForFilename would find.
    return (!pathOrName.empty() && pathOrName.front() == '/') ? pathOrName : writablePathFor(pathOrName);
}

bool FileUtils::createDirectories(const std::string& dir) const
{
    if (dir.empty()) return true;
    // The reason is create_directories' own: asking is_directory afterwards
    // with the same code would replace it with "No such file or directory".
    std::error_code made, probed;
    fs::create_directories(dir, made);
    // Success is judged by the folder being there, so one that already existed, or that another
    // process made at the same moment, counts.
    if (fs::is_directory(dir, probed)) return true;
    logError("cannot create directory '%s'%s%s", dir.c_str(), made ? ": " : "",
             made ? made.message().c_str() : "");
    return false;
}

WriteResult FileUtils::writeData(const std::string& pathOrName, const void* data, size_t size,
                                 MissingFolders folders) const
{
    const std::string path = writeTarget(pathOrName);
    WriteResult result = writeChecked(path, data, size, folders, writeFault());
    // writeChecked leaves the target untouched when it fails, so testing for the file now tells
    // whether an older one survives.
    if (!result)
        logError("cannot write '%s': %s; %s", path.c_str(), result.error.c_str(),
                 regularFile(path) ? "the old file is kept" : "no file was made");
    return result;
}

void FileUtils::setWriteFault(std::optional<WriteFault> fault)
{
    std::lock_guard<std::mutex> hold(m_faultLock);
    m_writeFault = std::move(fault);
}

std::optional<WriteFault> FileUtils::writeFault() const
{
    std::lock_guard<std::mutex> hold(m_faultLock);
    // Returns a copy made under the lock, so the caller can use it after the lock is released.
    return m_writeFault;
}

FileUtils::PreparedWrite FileUtils::prepareWrite(const std::string& pathOrName) const
{
    return {writeTarget(pathOrName), writeFault()};
}

WriteResult FileUtils::writePrepared(const PreparedWrite& write, const void* data, size_t size,
                                     MissingFolders folders)
{
    return writeChecked(write.path, data, size, folders, write.fault);
}

WriteResult FileUtils::writeChecked(const std::string& path, const void* data, size_t size,
                                    MissingFolders folders, const std::optional<WriteFault>& writeFault)
{
    const fs::path target(path);
    const std::string dir = target.parent_path().string();
    if (folders == MissingFolders::Create && !dir.empty()) {
        std::error_code made, probed;
        fs::create_directories(dir, made);
        if (!fs::is_directory(dir, probed))
            return {false, "cannot create the folder '" + dir + "'" + (made ? ": " + made.message() : "")};
    }
    const WriteFault* fault = nullptr;
    // Matches the target's own folder as text, trailing slashes aside: a fault for "/data" hits
    // "/data/a" but not "/data/sub/a".
    if (writeFault && (writeFault->folder.empty() || stripSlash(writeFault->folder) == stripSlash(dir)))
        fault = &*writeFault;
    WriteSteps steps(fault);

    std::string tmp;
    int fd = -1;
    // Only a taken name is worth another try, and each try draws a new count. A clash can come
    // from a leftover of a dead process whose PID this one now has, since the count starts afresh
    // in each process.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tmp = temporaryName(target);
        fd = steps.openTemporary(tmp);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return {false, "creating a temporary file: " + errnoText(errno)};

    // From here on a failure removes the temporary; the target was never touched.
    auto failed = [&](std::string why, int err) {
        if (fd >= 0) ::close(fd);
        why += ": " + errnoText(err);
        if (::unlink(tmp.c_str()) != 0)
            why += "; the temporary '" + tmp + "' could not be removed: " + errnoText(errno);
        return WriteResult{false, why};
    };
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Loops because one write may take only part. With size 0 the body never runs, so `data` may
    // be null and the result is an empty file.
    for (size_t done = 0; done < size;) {
        const ssize_t n = steps.write(fd, bytes + done, size - done);
        // A regular file never takes nothing without an error: treat it as one.
        const int err = n < 0 ? errno : EIO;
        if (n < 0 && err == EINTR) continue;
        if (n <= 0)
            return failed(
                "writing (" + std::to_string(done) + " of " + std::to_string(size) + " bytes written)", err);
        done += size_t(n);
    }
    // Unbuffered writes: nothing waits in user space, so fsync is the flush
    // that matters (a full disk may only say so here, or at close).
    if (steps.fsync(fd) != 0) {
        const int err = errno;
        return failed("flushing to disk", err);
    }
    const int closed = steps.close(fd);
    const int closeErr = errno;
    // Cleared even when close failed, so failed() does not close the number again; by then another
    // thread may have been given it.
    fd = -1;
    if (closed != 0) return failed("closing", closeErr);
    // The one step that changes the target. It replaces the old file in a single operation, so a
    // reader opening the path gets the old content or the new, never a part.
    if (steps.rename(tmp, path) != 0) {
        const int err = errno;
        return failed("replacing the file", err);
    }
#ifdef __EMSCRIPTEN__
    // The browser's file system is memory: the file lasts past this visit once
    // written back to IndexedDB (a failure there is logged when it comes).
    if (browser::inStorage(path)) browser::syncStorage();
#endif
    return {true, {}};
}

} // namespace engine
