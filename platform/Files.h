#pragma once
// Files as the engine names them: Windows-style relative or absolute paths with backslashes,
// Shift-JIS or UTF-8 bytes. Existing path components are matched without regard to ASCII case,
// so game files copied from a Windows disc are found whatever their case.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The native path for an engine path: backslashes become '/', Shift-JIS becomes UTF-8, and every
// component that exists in another ASCII case is replaced by the existing one.
std::string NativePath(std::string_view enginePath);

bool FileExists(std::string_view enginePath);
bool DirectoryExists(std::string_view enginePath);
std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view enginePath);
// Writes to a temporary file in the same directory and renames it over the target, so a failed
// or interrupted write leaves the old file intact.
bool WriteFileAtomic(std::string_view enginePath, std::span<const std::uint8_t> data);

// Faults of the disk, injected by tests and `vesperine-tool headless --disk-full-after`: once
// WriteFileAtomic has written `afterBytes` more bytes (in this process), the disk is full (every
// write fails as ENOSPC) or the process is killed (SIGKILL) in the middle of the write. Lasts
// until ClearWriteFault.
enum class WriteFault { DiskFull, Kill };
void InjectWriteFault(WriteFault fault, std::uint64_t afterBytes);
void ClearWriteFault();
bool CreateDirectory(std::string_view enginePath);
bool DeleteFile(std::string_view enginePath);
// Names (not paths) of the entries of a directory whose names match a pattern with '*' and '?',
// compared without regard to ASCII case.
std::vector<std::string> ListDirectory(std::string_view enginePath, std::string_view pattern);
// The current directory, with a trailing '/'.
std::string CurrentDirectory();

// A file opened for reading at arbitrary offsets.
class ReadOnlyFile {
  public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool Open(std::string_view enginePath);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    std::uint64_t Size() const { return size_; }
    // Reads exactly out.size() bytes at `offset`; false when the file holds fewer.
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const;

  private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace platform
