/*
 * Maps engine paths to native paths and runs file operations on them. Every public function first
 * sends its path through NativePath, which converts it with ToUtf8Path and, when the exact path is
 * missing, rebuilds it one component at a time from case-insensitive directory matches.
 * WriteFileAtomic writes through WriteSome, which reads the process-wide fault that
 * InjectWriteFault sets and ClearWriteFault removes. ReadOnlyFile keeps a descriptor and the size
 * taken at open, and reads with pread.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/Sjis.h"

namespace platform {
namespace {

struct InjectedFault {
    WriteFault kind;
    // Decremented by each successful write in WriteSome; when it reaches zero, the next write
    // faults.
    std::uint64_t budget;  // bytes still written before the fault
};
// Only WriteSome reads this, and only WriteFileAtomic calls WriteSome, so reads and the other
// operations are never faulted.
std::optional<InjectedFault> g_writeFault;

// write(2), cut short by an injected fault.
ssize_t WriteSome(int fd, const std::uint8_t* data, std::size_t size) {
    if (g_writeFault) {
        if (g_writeFault->budget == 0) {
            if (g_writeFault->kind == WriteFault::Kill) ::raise(SIGKILL);
            // The budget stays at 0, so every later write fails the same way until
            // ClearWriteFault.
            errno = ENOSPC;
            return -1;
        }
        // Example: with a budget of 10, two writes of 8 become 8 (budget 2) and then 2 (budget 0),
        // and the third write faults.
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, g_writeFault->budget));
    }
    const ssize_t n = ::write(fd, data, size);
    if (n > 0 && g_writeFault) g_writeFault->budget -= static_cast<std::uint64_t>(n);
    return n;
}

// Makes a rename in `file`'s directory last through a crash.
void SyncDirectoryOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    // The directory keeps its trailing slash ("a/b.dat" gives "a/"); a bare name uses the current
    // directory.
    const std::string dir = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the directory does not change the result, because the rename has
    // already happened.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string ToUtf8Path(std::string_view enginePath) {
    std::string path(enginePath);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    // A path that is already valid UTF-8 is kept; otherwise the whole string is decoded as
    // Shift-JIS.
    if (!IsValidUtf8(path)) path = SjisToUtf8(path);
    return path;
}

// The entry of `dir` whose name equals `name` without regard to ASCII case, if any.
std::optional<std::string> FindCaseless(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = readdir(d)) {
        // strcasecmp folds ASCII only; the first match in readdir order wins.
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string NativePath(std::string_view enginePath) {
    std::string path = ToUtf8Path(enginePath);
    if (Exists(path)) return path;
    // Walk the components; replace each missing one by an existing entry that differs in case.
    std::string result;
    size_t pos = 0;
    if (!path.empty() && path[0] == '/') {
        result = "/";
        pos = 1;
    }
    // Example: "Data/SE/a.WAV" on a disk that holds "data/se/a.wav" scans "." for "data", then
    // "data/" for "se", then "data/se/" for "a.wav".
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string part =
            path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // Empty parts, from "//" or a trailing slash, add nothing, so repeated slashes collapse.
        if (!part.empty()) {
            std::string candidate = result + part;
            // When nothing matches, the given spelling is kept and the walk goes on, so the result
            // may not exist.
            if (!Exists(candidate) && part != "." && part != "..") {
                if (auto match = FindCaseless(result, part)) candidate = result + *match;
            }
            result = candidate;
        }
        if (slash == std::string::npos) break;
        // A slash in the input is kept after the component, so "dir/" comes back as "dir/".
        if (!result.empty() && result.back() != '/') result += '/';
        pos = slash + 1;
    }
    return result;
}

bool FileExists(std::string_view enginePath) {
    struct stat st;
    return ::stat(NativePath(enginePath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view enginePath) {
    struct stat st;
    return ::stat(NativePath(enginePath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view enginePath) {
    ReadOnlyFile file;
    if (!file.Open(enginePath)) return std::nullopt;
    std::vector<std::uint8_t> data(file.Size());
    if (!file.ReadAt(0, data)) return std::nullopt;
    return data;
}

bool WriteFileAtomic(std::string_view enginePath, std::span<const std::uint8_t> data) {
    const std::string target = NativePath(enginePath);
    // The temporary file sits beside the target, so the rename stays inside one file system;
    // O_TRUNC discards a temporary file left by an interrupted write.
    const std::string temp = target + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < data.size()) {
        ssize_t n = WriteSome(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // Zero progress or any error other than EINTR ends the loop, and the length check below
        // then fails.
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // The data is synced before the rename, so the target name never points at contents that have
    // not reached the disk.
    bool ok = written == data.size() && ::fsync(fd) == 0;
    // close runs even after a failed write, so the descriptor is not leaked.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    // On any failure the temporary file is removed and the target keeps its old contents.
    if (!ok) ::unlink(temp.c_str());
    if (ok) SyncDirectoryOf(target);
    return ok;
}

void InjectWriteFault(WriteFault fault, std::uint64_t afterBytes) {
    // Replaces any earlier fault; afterBytes 0 makes the very next write fail.
    g_writeFault = InjectedFault{fault, afterBytes};
}

void ClearWriteFault() {
    g_writeFault.reset();
}

bool CreateDirectory(std::string_view enginePath) {
    std::string path = NativePath(enginePath);
    while (!path.empty() && path.back() == '/') path.pop_back();
    // Only the last component is created, so its parents must exist; a directory that already
    // exists gives false.
    return ::mkdir(path.c_str(), 0755) == 0;
}

bool DeleteFile(std::string_view enginePath) {
    return ::unlink(NativePath(enginePath).c_str()) == 0;
}

std::vector<std::string> ListDirectory(std::string_view enginePath, std::string_view pattern) {
    std::vector<std::string> names;
    std::string dir = NativePath(enginePath);
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    const std::string glob(pattern);
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // Names come back as stored on disk, in readdir order; without FNM_PERIOD, '*' also
        // matches a leading '.'.
        if (fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) == 0) names.push_back(name);
    }
    closedir(d);
    return names;
}

std::string CurrentDirectory() {
    char buffer[4096];
    // getcwd fails, for example, when the path is longer than the buffer, and the function then
    // returns the relative "./".
    if (!::getcwd(buffer, sizeof buffer)) return "./";
    std::string dir = buffer;
    if (dir.back() != '/') dir += '/';
    return dir;
}

ReadOnlyFile::~ReadOnlyFile() {
    Close();
}

// The moved-from object holds -1, so its destructor closes nothing.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
    other.fd_ = -1;
    other.size_ = 0;
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        size_ = other.size_;
        other.fd_ = -1;
        other.size_ = 0;
    }
    return *this;
}

bool ReadOnlyFile::Open(std::string_view enginePath) {
    // An earlier file is closed first, so a failed Open leaves the object closed.
    Close();
    int fd = ::open(NativePath(enginePath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Anything that is not a regular file is refused, so Size is always a file length.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return true;
}

void ReadOnlyFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool ReadOnlyFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    // The size is compared against size_ - offset only after checking offset <= size_, so the sum
    // cannot overflow; for example, size 100, offset 90 and 20 bytes gives 20 > 10, which is
    // refused.
    if (fd_ < 0 || offset > size_ || out.size() > size_ - offset) return false;
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file is now shorter than it was at open.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace platform
