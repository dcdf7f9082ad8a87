#pragma once
// A new directory under the system's temporary directory, removed with everything in it when the
// object goes: tests and benchmarks keep their files there and leave nothing behind.
#include <filesystem>
#include <string>

class ScopedTempDir {
  public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    // The path of `name` inside the directory.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  private:
    std::filesystem::path dir_;
};
