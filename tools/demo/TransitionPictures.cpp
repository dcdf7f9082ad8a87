// The sample game's pictures for its scene transitions: a star mask, an animated sparkle pattern,
// a foreground and a vignette for the parallax pan, and the frames of a flash of starlight.
#include <algorithm>
#include <cmath>

#include "tools/demo/Pictures.h"

namespace {

constexpr float kPi = 3.14159265f;

// A five-pointed star, white with a soft rim on black: the mask that opens the night sky.
Canvas StarMask() {
    Canvas c(256, 256, Hex(0x000000));
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 ? 48 : 120;
        const float a = -kPi / 2 + i * kPi / 5;
        star.push_back({128 + r * std::cos(a), 132 + r * std::sin(a)});
    }
    c.Polygon(star, Hex(0xFFFFFF), 4);
    return c;
}

// Ten 40 x 40 cells side by side: a diamond of light grows in each cell until it fills it. Only
// the alpha matters to the transition; the colour is a pale gold.
Canvas SparklePattern() {
    constexpr int kCell = 40, kFrames = 10;
    Canvas c(kCell * kFrames, kCell);
    for (int f = 0; f < kFrames; ++f) {
        const float reach = (f + 1) * 46.0f / kFrames;  // the last frame covers the corners
        c.PaintWith(
            [=](float x, float y) {
                if (x < f * kCell || x >= (f + 1) * kCell) return 0.0f;
                const float d = std::abs(x - f * kCell - 20) + std::abs(y - 20);
                return Coverage(d - reach, 3);
            },
            [](float, float) { return Hex(0xFFF0C0); });
    }
    return c;
}

// A street lamp close to the camera with a branch of blossoms, dark against the evening, for the
// pan along the street.
Canvas LampForeground() {
    Canvas c(260, 600);
    const Rgba iron = Hex(0x1E1A26);
    c.RoundRect(118, 120, 22, 480, 6, iron);
    c.RoundRect(92, 108, 74, 18, 6, iron);
    c.Polygon({{100, 126}, {158, 126}, {148, 190}, {110, 190}}, Hex(0xFFD98A, 0.95f), 2);
    c.Ellipse(129, 158, 70, 70, Hex(0xFFE3A0, 0.25f), 50);
    c.RoundRect(104, 186, 50, 10, 4, iron);
    for (int i = 0; i < 9; ++i) {
        const float x = 20 + i * 26.0f, y = 40 + std::sin(i * 1.7f) * 26;
        c.Line({0, 20}, {x, y}, 5 - i * 0.3f, Hex(0x2A2030));
        c.Ellipse(x, y, 16, 12, Hex(0xF3B6C6, 0.9f), 4);
        c.Ellipse(x + 8, y - 6, 10, 8, Hex(0xF8CCD8, 0.9f), 3);
    }
    return c;
}

// Dark, soft corners over the pan, like a camera's lens.
Canvas Vignette() {
    Canvas c(800, 600);
    c.PaintWith(
        [](float x, float y) {
            const float dx = (x - 400) / 480, dy = (y - 300) / 380;
            const float d = std::sqrt(dx * dx + dy * dy);
            return std::clamp((d - 0.55f) / 0.6f, 0.0f, 0.85f);
        },
        [](float, float) { return Hex(0x0B0A1A); });
    return c;
}

// The flash of starlight: a golden glow and an almost white screen.
Canvas Flash(bool white) {
    Canvas c(800, 600, white ? Hex(0xFFFBF0) : Hex(0x2A3566));
    if (!white) {
        for (int ring = 0; ring < 6; ++ring)
            c.Ellipse(560, 200, 700 - ring * 100, 600 - ring * 90, Hex(0xFFF1C8, 0.35f), 120);
        c.Ellipse(560, 200, 60, 60, Hex(0xFFFFFF), 20);
    }
    return c;
}

}  // namespace

std::vector<DemoPicture> PaintTransitionPictures() {
    std::vector<DemoPicture> pictures;
    pictures.push_back({"mask_star.bmp", StarMask(), false});
    pictures.push_back({"pat_sparkle.bmp", SparklePattern(), true});
    pictures.push_back({"fg_lamp.bmp", LampForeground(), true});
    pictures.push_back({"ov_vignette.bmp", Vignette(), true});
    pictures.push_back({"flash_glow.bmp", Flash(false), false});
    pictures.push_back({"flash_white.bmp", Flash(true), false});
    return pictures;
}
