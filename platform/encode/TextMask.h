#pragma once
// Anti-aliased text for the sample game's pictures, rendered with FreeType from an installed
// Japanese face (IPA Gothic or Mincho) found through fontconfig.
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // width x height, 0..255, top row first
};

// Renders a line of UTF-8 text at `pixelSize`; `mincho` picks the serif face. Empty on failure.
TextMask RenderTextMask(std::string_view utf8, int pixelSize, bool mincho);

}  // namespace platform
