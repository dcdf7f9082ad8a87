/*
 * Paints the main icon in code as a 64-pixel square of ARGB pixels showing a round evening sky
 * with a crescent, a star and a darkened lower band. IconResource visits each pixel, and Pixel
 * averages a 4 by 4 grid of points through Sample. Points outside the disc lower the alpha. Any
 * other id yields an empty image.
 */
#include "res/Icon.h"

#include <algorithm>
#include <cmath>

namespace res {
namespace {

constexpr int kSize = 64;
constexpr int kSamples = 4;  // per axis, for smooth edges

struct Colour {
    float r, g, b;
};

Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

bool InCircle(float x, float y, float cx, float cy, float radius) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// A four-pointed star: inside when |dx|^p + |dy|^p is small, with a thin cross of rays.
bool InStar(float x, float y, float cx, float cy, float radius) {
    const float dx = std::fabs(x - cx) / radius;
    const float dy = std::fabs(y - cy) / radius;
    // Summing square roots bends the edges inward: the star reaches one radius along an axis but
    // only a quarter radius on the diagonal.
    return std::sqrt(dx) + std::sqrt(dy) <= 1.0f;
}

// The colour at a point of the evening sky, or nothing (alpha 0) outside the disc.
bool Sample(float x, float y, Colour* out) {
    constexpr float c = kSize / 2.0f;
    if (!InCircle(x, y, c, c, c - 1.0f)) return false;
    // The blend factor multiplies two clamped ramps, so it rises slowly: at y 34 it is 0.5 times
    // 0.53, about 0.27.
    const Colour dusk{0.10f, 0.09f, 0.30f};
    const Colour glow{0.95f, 0.55f, 0.30f};
    *out = Mix(
        dusk, glow,
        std::clamp((y - 8.0f) / (kSize - 12.0f), 0.0f, 1.0f) * std::clamp(y / kSize, 0.0f, 1.0f));
    // The crescent is the disc at (24,24) with radius 14, minus the disc at (30,19) with radius
    // 12.
    const bool moon = InCircle(x, y, 24.0f, 24.0f, 14.0f) && !InCircle(x, y, 30.0f, 19.0f, 12.0f);
    if (moon) *out = Colour{0.98f, 0.93f, 0.70f};
    // Later tests overwrite earlier ones, so the star covers the moon and the horizon darkens
    // both.
    if (InStar(x, y, 45.0f, 36.0f, 9.0f)) *out = Colour{1.0f, 1.0f, 0.92f};
    if (y > 52.0f) *out = Mix(*out, Colour{0.05f, 0.05f, 0.12f}, 0.8f);  // the dark horizon
    return true;
}

std::uint32_t Pixel(int px, int py) {
    float r = 0, g = 0, b = 0;
    int covered = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            Colour colour{};
            if (!Sample(px + (sx + 0.5f) / kSamples, py + (sy + 0.5f) / kSamples, &colour))
                continue;
            r += colour.r;
            g += colour.g;
            b += colour.b;
            ++covered;
        }
    }
    if (covered == 0) return 0;
    auto byte = [covered](float sum) {
        return static_cast<std::uint32_t>(std::lround(sum / covered * 255.0f));
    };
    // Colour averages only covered samples while alpha counts them: 8 of 16 covered gives 8*255/16
    // = 127.
    const auto alpha = static_cast<std::uint32_t>(covered * 255 / (kSamples * kSamples));
    return (alpha << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

}  // namespace

IconImage IconResource(int id) {
    if (id != kMainIconResource) return {};
    IconImage icon{kSize, kSize, std::vector<std::uint32_t>(kSize * kSize)};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) icon.argb[static_cast<size_t>(y) * kSize + x] = Pixel(x, y);
    }
    return icon;
}

}  // namespace res
