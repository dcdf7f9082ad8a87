#pragma once
// Pictures for the scene tests, written as BMP files into a directory of the running test's own
// (tests run as separate processes side by side).
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Files.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ScopedTempDir.h"

namespace scenetest {

// The test's own directory, the working directory while the object lives so scripts can name
// pictures briefly; at the end the previous working directory comes back and the directory goes.
class TestDirectory {
  public:
    TestDirectory() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.Dir());
    }
    ~TestDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    TestDirectory(const TestDirectory&) = delete;
    TestDirectory& operator=(const TestDirectory&) = delete;

    // The path of `name` inside the directory.
    std::string Path(const std::string& name) const { return dir_.Path(name); }

    // A w x h BMP of one colour in the directory; `alpha` < 0 gives no alpha plane. Returns the
    // file's name, which is found from the working directory (record fields keep 31 bytes of a
    // name).
    std::string WritePicture(const std::string& name, int w, int h, std::uint8_t r, std::uint8_t g,
                             std::uint8_t b, int alpha = -1) const {
        platform::WriteFileAtomic(Path(name), SolidBmp(w, h, r, g, b, alpha));
        return name;
    }

  private:
    ScopedTempDir dir_;
    std::filesystem::path previous_;
};

}  // namespace scenetest
