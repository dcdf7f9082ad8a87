#pragma once
// Pictures for the scene tests, written as BMP files into a directory of the running test's own
// (tests run as separate processes side by side).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/support/FixtureGame.h"

namespace scenetest {

// The running test's own directory, created on first use, with a trailing "/".
inline std::string TestDirectory() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("vesperine_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

// Makes the test's directory the working directory, so scripts can name pictures briefly.
inline void EnterTestDirectory() {
    std::filesystem::current_path(TestDirectory());
}

// A w x h BMP of one colour in the test's directory; `alpha` < 0 gives no alpha plane. Returns
// the file's name, which is found once the test has entered its directory (record fields keep 31
// bytes of a name).
inline std::string WritePicture(const std::string& name, int w, int h, std::uint8_t r,
                                std::uint8_t g, std::uint8_t b, int alpha = -1) {
    platform::WriteFileAtomic(TestDirectory() + name, SolidBmp(w, h, r, g, b, alpha));
    return name;
}

}  // namespace scenetest
