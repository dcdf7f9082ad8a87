#pragma once
// Icon resource 103: the window's and the About box's icon, drawn by the program itself.
#include <cstdint>
#include <vector>

inline constexpr int kMainIconResource = 103;

namespace res {

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // rows top to bottom
};

// The icon resource `id` (only 103 exists); an empty image for any other id.
IconImage IconResource(int id);

}  // namespace res
