#pragma once
// Pictures for the scene tests, written as loose BMP files: solid colours with an optional
// uniform alpha plane.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Bmp.h"
#include "platform/Files.h"

namespace scenetest {

// A w x h BMP of one colour; `alpha` < 0 gives no alpha plane. Returns the file's path: in the
// temporary directory, or the bare name in the working directory when `here` (for scripts, whose
// file names keep 31 bytes).
inline std::string WritePicture(const std::string& name, int w, int h, std::uint8_t r,
                                std::uint8_t g, std::uint8_t b, int alpha = -1, bool here = false) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = b;
        pixels[i + 1] = g;
        pixels[i + 2] = r;
    }
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(w) * h,
                                    static_cast<std::uint8_t>(alpha < 0 ? 0 : alpha));
    const std::string path = here ? name : ::testing::TempDir() + "vesperine_scene_" + name;
    platform::WriteFileAtomic(path,
                              bmp::Encode(w, h, pixels.data(), static_cast<std::size_t>(w) * 3,
                                          alpha < 0 ? nullptr : plane.data()));
    return path;
}

}  // namespace scenetest
