// The sample game's pictures for its weather: the stormy sea and the snowy hill, the snowflake,
// and the rows of animation frames of the three kinds of leaves (each frame a leaf seen turning
// over as it falls).
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demo/Pictures.h"
#include "weather/WeatherEffects.h"

namespace {

constexpr float kPi = 3.14159265f;

// Rows of waves, darker towards the front.
void Waves(Canvas& c, float top, const Rgba& far, const Rgba& near) {
    // Six rows 40 px apart from `top`; later rows are drawn over earlier ones, so nearer waves
    // cover the bases of farther ones.
    for (int row = 0; row < 6; ++row) {
        const float y = top + row * 40.0f;
        // Row 0 takes `far` and row 5 takes `near`.
        const Rgba colour = Blend(far, near, row / 5.0f);
        // Each outline runs from the bottom-left corner along the crest and back down on the
        // right, so the wave is filled to the bottom of an 800 x 600 picture.
        std::vector<Point> outline{{0, 600}};
        for (int x = 0; x <= 800; x += 10) {
            // Crest height grows from 8 px in the back row to 23 px in the front, and each row's
            // phase is shifted by 1.3.
            const float crest = std::sin(x * 0.025f + row * 1.3f) * (8 + row * 3.0f);
            outline.push_back({static_cast<float>(x), y + crest});
        }
        outline.push_back({800, 600});
        c.Polygon(outline, colour, 2);
    }
}

Canvas StormySea() {
    Canvas c(800, 600);
    // The sky gradient covers the upper 330 px, down to where the waves begin.
    c.VerticalGradient(Hex(0x1A1E2A), Hex(0x4A5468), 0, 330);
    for (int i = 0; i < 7; ++i) {
        c.Ellipse(60 + i * 120.0f, 70 + (i % 3) * 35.0f, 150, 45, Hex(0x2A2F3C, 0.8f), 30);
    }
    // A bolt of three joined segments; the last is thinner and fainter.
    c.Line({520, 40}, {495, 120}, 3, Hex(0xE8F0FF, 0.8f));
    c.Line({495, 120}, {530, 150}, 3, Hex(0xE8F0FF, 0.8f));
    c.Line({530, 150}, {505, 250}, 2, Hex(0xE8F0FF, 0.7f));
    Waves(c, 330, Hex(0x3A4A5A), Hex(0x121A24));
    // A small ship riding the waves.
    c.Polygon({{300, 360}, {430, 360}, {410, 385}, {320, 385}}, Hex(0x2A1E18), 2);
    c.RoundRect(362, 270, 5, 92, 2, Hex(0x2A1E18));
    c.Polygon({{370, 278}, {420, 340}, {370, 340}}, Hex(0xB8B0A0), 2);
    // A fixed seed keeps the grain the same on every run.
    c.Grain(0.012f, 21);
    return c;
}

Canvas SnowyHill() {
    Canvas c(800, 600);
    c.VerticalGradient(Hex(0x8A9AB8), Hex(0xDDE4EE), 0, 420);
    // Three layers of hills, each 70 px lower and paler than the one before (blend 0, 0.5, 1), so
    // the nearest is the whitest.
    for (int i = 0; i < 3; ++i) {
        std::vector<Point> hill{{0, 600}};
        for (int x = 0; x <= 800; x += 20) {
            const float t = x / 800.0f;
            hill.push_back(
                {static_cast<float>(x), 360 + i * 70.0f - 50 * std::sin(t * 3.1f + i * 1.7f)});
        }
        hill.push_back({800, 600});
        c.Polygon(hill, Blend(Hex(0xC8D2E2), Hex(0xF8FAFF), i / 2.0f), 3);
    }
    // Five bare trees 160 px apart with bases alternating between 380 and 420, each a trunk with
    // two branches.
    for (int i = 0; i < 5; ++i) {
        const float x = 80 + i * 160.0f, base = 380 + (i % 2) * 40.0f;
        c.Line({x, base}, {x, base - 110}, 5, Hex(0x4A3C36));
        c.Line({x, base - 60}, {x - 30, base - 100}, 3, Hex(0x4A3C36));
        c.Line({x, base - 80}, {x + 26, base - 120}, 3, Hex(0x4A3C36));
    }
    c.Grain(0.008f, 22);
    return c;
}

Canvas Snowflake() {
    Canvas c(16, 16);
    c.Ellipse(8, 8, 6.5f, 6.5f, Hex(0xFFFFFF, 0.9f), 3);
    return c;
}

// One row of frames: the leaf turns over (its width follows the cosine of the turn) and tilts.
Canvas LeafRow(int pictureIndex, const Rgba& colour) {
    const weather::LeafPicture& info = weather::LeafPictureInfo(pictureIndex);
    const int shape = pictureIndex / 3;  // 0 petal, 1 green leaf, 2 brown leaf
    Canvas c(info.frameWidth * info.frameCount, info.frameHeight);
    const Rgba vein = Blend(colour, Hex(0x000000), 0.3f);
    for (int f = 0; f < info.frameCount; ++f) {
        // One full turn across the row's frames, offset by the picture index so that rows do not
        // turn in step.
        const float turn = 2 * kPi * f / info.frameCount + pictureIndex * 0.4f;
        // Seen edge-on, the leaf keeps 15% of its width.
        const float width = std::max(0.15f, std::abs(std::cos(turn)));
        const float tilt = 0.3f * std::sin(turn);
        const float cx = f * info.frameWidth + info.frameWidth / 2.0f, cy = info.frameHeight / 2.0f;
        // Example: a 48 x 48 frame gives a size of about 20 px.
        const float size = std::min(info.frameWidth, info.frameHeight) * 0.42f;
        std::vector<Point> outline;
        for (int i = 0; i < 32; ++i) {
            const float t = i * 2 * kPi / 32;
            // A petal's radius swells with |cos t|, from 0.55 to 1 of size; a leaf's is largest
            // along the vertical axis and narrows to 0.35 of size at the sides; x is then squeezed
            // by 0.8 or 0.5.
            const float r = shape == 0
                                ? size * (0.55f + 0.45f * std::abs(std::cos(t)))
                                : size * (0.35f + 0.65f * std::pow(std::abs(std::sin(t)), 0.7f));
            const float x = r * std::cos(t) * (shape == 0 ? 0.8f : 0.5f) * width;
            const float y = r * std::sin(t);
            // Each point is rotated by the tilt about the frame's centre.
            outline.push_back({cx + x * std::cos(tilt) - y * std::sin(tilt),
                               cy + x * std::sin(tilt) + y * std::cos(tilt)});
        }
        c.Polygon(outline, colour, 1.2f);
        // Only leaves, not petals, get a vein along the tilted long axis.
        if (shape > 0)
            c.Line({cx + size * std::sin(tilt), cy - size * std::cos(tilt)},
                   {cx - size * std::sin(tilt), cy + size * std::cos(tilt)}, 1.5f, vein);
    }
    return c;
}

}  // namespace

std::vector<DemoPicture> PaintWeatherPictures() {
    std::vector<DemoPicture> pictures;
    pictures.push_back({"bg_sea.bmp", StormySea(), false});
    pictures.push_back({"bg_hill.bmp", SnowyHill(), false});
    pictures.push_back({"yuki.bmp", Snowflake(), true});
    const Rgba colours[] = {Hex(0xF6B8C8), Hex(0x6AAA4A), Hex(0xC0702A)};
    // One row per leaf picture; colours[i / 3] matches the shape that LeafRow derives from the
    // same index.
    for (int i = 0; i < weather::kLeafPictures; ++i) {
        pictures.push_back(
            {std::string(weather::CLeafEffect::kPictureNames[static_cast<std::size_t>(i)]),
             LeafRow(i, colours[i / 3]), true});
    }
    return pictures;
}
