/*
 * Paints each picture of the sample game from code into canvases. Background, portrait, interface,
 * mask and rule functions each build and return one canvas, using small helpers that draw clouds,
 * hills, stars and houses onto the caller's canvas. A seeded Scatter sequence places the random
 * details, so every run yields identical pictures. PaintPictures names each canvas, marks whether
 * its alpha plane is kept, and appends the sets from the other painting functions. EncodePicture
 * turns one entry into BMP bytes.
 */
#include "tools/demo/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/Bmp.h"

namespace {

constexpr float kPi = 3.14159265f;

// A deterministic sequence for scattering stars, windows and leaves.
class Scatter {
  public:
    // Equal seeds give equal sequences. Inserting or removing a Next call shifts every value that
    // follows it.
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    float Next() {
        // The unsigned multiply-add wraps modulo 2^32.
        state_ = state_ * 1664525u + 1013904223u;
        // Bits 8 to 31 give 24 bits, which are divided by 2^24, so the result lies in [0, 1). The
        // largest value is 16777215 / 16777216, about 0.99999994.
        return ((state_ >> 8) & 0xFFFFFF) / 16777216.0f;
    }

  private:
    std::uint32_t state_;
};

// Nine clouds, each made of five overlapping ellipses spaced about 38 px around a centre. Each
// ellipse gets 55% of the colour's alpha, so the overlaps build up density. Cloud centres fall
// between 40 and 40 + yMax.
void Clouds(Canvas& c, std::uint32_t seed, const Rgba& colour, float yMax) {
    Scatter s(seed);
    for (int i = 0; i < 9; ++i) {
        const float cx = s.Next() * c.Width();
        const float cy = 40 + s.Next() * yMax;
        for (int k = 0; k < 5; ++k) {
            c.Ellipse(cx + (k - 2) * 38 + s.Next() * 20, cy + s.Next() * 14, 50 + s.Next() * 30,
                      16 + s.Next() * 10, Rgba{colour.r, colour.g, colour.b, colour.a * 0.55f}, 18);
        }
    }
}

void Hills(Canvas& c, float baseY, float amplitude, float phase, const Rgba& colour) {
    // The outline starts and ends at the bottom corners, so the polygon closes along the bottom
    // edge and fills everything under the ridge.
    std::vector<Point> outline{{0, static_cast<float>(c.Height())}};
    // Samples every 20 px including the right edge; an 800-wide canvas gives 41 ridge points. The
    // two sines are weighted 0.6 and 0.4, so the ridge stays within baseY ± amplitude.
    for (int x = 0; x <= c.Width(); x += 20) {
        const float t = x / static_cast<float>(c.Width());
        outline.push_back(
            {static_cast<float>(x), baseY - amplitude * (0.6f * std::sin(t * 5 + phase) +
                                                         0.4f * std::sin(t * 11 + phase * 2))});
    }
    outline.push_back({static_cast<float>(c.Width()), static_cast<float>(c.Height())});
    c.Polygon(outline, colour, 2);
}

void Stars(Canvas& c, std::uint32_t seed, int count, float yMax) {
    Scatter s(seed);
    for (int i = 0; i < count; ++i) {
        // Radius runs from 0.6 to 2.0 and alpha from 0.5 to 1.0.
        const float r = 0.6f + s.Next() * 1.4f;
        c.Ellipse(s.Next() * c.Width(), s.Next() * yMax, r, r,
                  Rgba{1, 1, 0.9f, 0.5f + s.Next() * 0.5f}, 1.2f);
    }
}

Canvas DuskSky() {
    Canvas c(800, 600);
    c.VerticalGradient(Hex(0x2B3A6B), Hex(0xF2A65A), 0, 420);
    c.Ellipse(560, 380, 160, 160, Hex(0xFFE3A0, 0.35f), 120);
    c.Ellipse(560, 380, 46, 46, Hex(0xFFF1C8), 3);
    Clouds(c, 7, Hex(0xF7C6A3), 220);
    // The far, lighter hills are drawn before the nearer, darker ones, so the near ridge covers
    // the far one.
    Hills(c, 470, 40, 0.3f, Hex(0x5B4A6E));
    Hills(c, 520, 30, 1.7f, Hex(0x3A3152));
    // Grain comes last so it lies over everything painted before it.
    c.Grain(0.01f, 1);
    return c;
}

Canvas NightSky() {
    Canvas c(800, 900);
    c.VerticalGradient(Hex(0x070B1E), Hex(0x2A3566), 0, 900);
    Stars(c, 11, 260, 700);
    c.Ellipse(620, 150, 90, 90, Hex(0xDDE6FF, 0.25f), 80);
    c.Ellipse(620, 150, 38, 38, Hex(0xF4F1DC), 2);
    // A dark disc, shifted 15 px right and 10 px up over the bright moon, leaves a crescent.
    c.Ellipse(635, 140, 34, 34, Hex(0x11163A, 0.9f), 2);
    // The ridge sits near row 800 of the 900-row canvas, below the stars, which stop at row 700.
    Hills(c, 800, 50, 2.2f, Hex(0x10142B));
    c.Grain(0.008f, 2);
    return c;
}

// Walls stand on a fixed ground line at 470, where TownStreet's road begins. Windows fill a grid,
// 56 px apart vertically and 48 px apart horizontally, and each is lit when its Next value is
// above 0.35. The caller's Scatter is shared, so the lit pattern depends on house order. Example:
// w = 140, h = 200 gives columns at x + 16 and x + 64, and rows at 294, 350 and 406.
void House(Canvas& c, float x, float w, float h, const Rgba& wall, const Rgba& roof, Scatter& s) {
    const float ground = 470;
    c.RoundRect(x, ground - h, w, h, 3, wall);
    c.Polygon(
        {{x - 12, ground - h + 2}, {x + w / 2, ground - h - 60}, {x + w + 12, ground - h + 2}},
        roof);
    for (float wy = ground - h + 24; wy < ground - 50; wy += 56) {
        for (float wx = x + 16; wx < x + w - 36; wx += 48) {
            const bool lit = s.Next() > 0.35f;
            c.RoundRect(wx, wy, 26, 32, 3, lit ? Hex(0xFFD98A) : Hex(0x3A3550));
        }
    }
    // The door is 32 px wide, centred on the wall, and rises 58 px from the ground line.
    c.RoundRect(x + w / 2 - 16, ground - 58, 32, 58, 4, Hex(0x4A2F2A));
}

Canvas TownStreet() {
    Canvas c(1200, 600);
    c.VerticalGradient(Hex(0x3B3F7A), Hex(0xE59A6B), 0, 420);
    Clouds(c, 3, Hex(0xF0B8A0), 160);
    Scatter s(5);
    const Rgba walls[] = {Hex(0xC9B79C), Hex(0xB8A8C8), Hex(0xD8C3A5), Hex(0xA9B9A8)};
    const Rgba roofs[] = {Hex(0x8A3B3B), Hex(0x3B4E8A), Hex(0x6B4A3A), Hex(0x3E6B5A)};
    for (int i = 0; i < 7; ++i) {
        // Seven houses 170 px apart reach x = 1180. Heights run from 200 to 290. Roof colours are
        // one step ahead of wall colours, so no house has matching wall and roof indices.
        House(c, 20 + i * 170.0f, 140, 200 + s.Next() * 90, walls[i % 4], roofs[(i + 1) % 4], s);
    }
    c.RoundRect(0, 470, 1200, 130, 0, Hex(0x6E6470));
    // Dashes repeat every 110 px from -20, so the first is cut off at the left edge.
    for (int i = 0; i < 12; ++i) c.RoundRect(i * 110.0f - 20, 530, 60, 8, 3, Hex(0xA9A0A8));
    // Four lamps 300 px apart, each with a post, a wide glow and a small bright core.
    for (int i = 0; i < 4; ++i) {
        const float x = 140 + i * 300.0f;
        c.RoundRect(x, 330, 8, 160, 3, Hex(0x2A2A35));
        c.Ellipse(x + 4, 326, 40, 40, Hex(0xFFE0A0, 0.35f), 30);
        c.Ellipse(x + 4, 326, 12, 12, Hex(0xFFF2C8), 2);
    }
    c.Grain(0.01f, 3);
    return c;
}

Canvas Room() {
    Canvas c(800, 600);
    c.VerticalGradient(Hex(0xE9DCC8), Hex(0xD1BFA6), 0, 430);
    c.RoundRect(0, 430, 800, 170, 0, Hex(0x9C6F4E));
    for (int i = 0; i < 9; ++i) c.RoundRect(0, 440 + i * 18.0f, 800, 2, 0, Hex(0x8A5F42, 0.6f));
    // The window with the evening outside.
    c.RoundRect(90, 90, 260, 230, 6, Hex(0x7A5A44));
    Canvas outside(240, 210);
    outside.VerticalGradient(Hex(0x44508A), Hex(0xF0A070), 0, 210);
    outside.Ellipse(170, 160, 26, 26, Hex(0xFFF0C8), 2);
    c.Draw(outside, 100, 100);
    c.RoundRect(216, 100, 8, 210, 0, Hex(0x7A5A44));
    c.RoundRect(100, 200, 240, 8, 0, Hex(0x7A5A44));
    // The curtain is drawn after the window, so it overlaps the frame's left side.
    c.Polygon({{80, 80}, {180, 80}, {150, 330}, {70, 340}}, Hex(0xB84B5B, 0.9f));
    // A shelf with books and a desk with a lamp.
    c.RoundRect(470, 120, 260, 14, 3, Hex(0x7A5A44));
    Scatter s(9);
    const Rgba books[] = {Hex(0x3D5A8A), Hex(0x8A3D4F), Hex(0x4F8A5A), Hex(0xC9A040),
                          Hex(0x6A4F8A)};
    // Books stand 26 px apart with tops jittered by up to 10 px. Colours repeat every five books.
    for (int i = 0; i < 9; ++i)
        c.RoundRect(485 + i * 26.0f, 62 + s.Next() * 10, 22, 58, 2, books[i % 5]);
    c.RoundRect(450, 360, 300, 20, 4, Hex(0x6E4A33));
    c.RoundRect(470, 380, 16, 120, 3, Hex(0x5E3E2A));
    c.RoundRect(714, 380, 16, 120, 3, Hex(0x5E3E2A));
    // The lamp's glow is painted before the shade and stem, so it sits behind them.
    c.Ellipse(660, 300, 90, 90, Hex(0xFFE9B0, 0.3f), 70);
    c.Polygon({{630, 290}, {690, 290}, {705, 330}, {615, 330}}, Hex(0xF3D9A0));
    c.RoundRect(655, 330, 8, 30, 2, Hex(0x444050));
    c.Grain(0.008f, 4);
    return c;
}

Canvas Forest() {
    Canvas c(800, 600);
    c.VerticalGradient(Hex(0x9FD3E8), Hex(0xE8F0D0), 0, 400);
    Hills(c, 380, 30, 0.8f, Hex(0x7FAF8A));
    Scatter s(13);
    // Trees are drawn in Scatter order, not by depth, so a later tree can cover an earlier one.
    // The trunk takes the lower 40% of the tree's height. A second ellipse, offset 20 px left and
    // darkened 15%, shades the canopy.
    for (int i = 0; i < 14; ++i) {
        const float x = s.Next() * 800;
        const float h = 180 + s.Next() * 160;
        const float base = 470 + s.Next() * 60;
        c.RoundRect(x - 7, base - h * 0.4f, 14, h * 0.4f, 3, Hex(0x6B4A32));
        const Rgba leaves = Blend(Hex(0x2F6B3A), Hex(0x5E9A48), s.Next());
        c.Ellipse(x, base - h * 0.55f, 46, h * 0.32f, leaves, 6);
        c.Ellipse(x - 20, base - h * 0.45f, 34, h * 0.2f, Blend(leaves, Hex(0x000000), 0.15f), 6);
    }
    // The path is painted after the trees, so it covers any trunk bases it crosses.
    c.Polygon({{330, 600}, {380, 420}, {420, 420}, {520, 600}}, Hex(0xC9B48A, 0.8f), 10);
    c.Grain(0.01f, 5);
    return c;
}

// Where the two lights of the forest glow: the picture choice's areas.
constexpr Point kLights[2] = {{230, 250}, {590, 215}};
// ForestLights and LightsMask share this radius and these centres, so the mask's areas match the
// painted halos.
constexpr float kLightRadius = 70;

// Two lights floating between the trees, a halo around a bright core (laid over the forest).
Canvas ForestLights() {
    Canvas c(800, 600);
    for (const Point& p : kLights) {
        // Ring radii are 70, 54.6, 39.2 and 23.8, with alpha 0.18, 0.30, 0.42 and 0.54. Smaller
        // rings are brighter, which builds a halo brighter toward the core.
        for (int ring = 0; ring < 4; ++ring) {
            const float r = kLightRadius * (1.0f - ring * 0.22f);
            c.Ellipse(p.x, p.y, r, r, Hex(0xFFF4B0, 0.18f + ring * 0.12f), r * 0.5f);
        }
        c.Ellipse(p.x, p.y, 12, 12, Hex(0xFFFFFF, 0.95f), 4);
    }
    return c;
}

// The choice's mask: the left light red, the right light blue, everything else black.
Canvas LightsMask() {
    // The mask is opaque black with pure red and pure blue discs, so each area can be told apart
    // by a single colour channel.
    Canvas c(800, 600, Hex(0x000000));
    c.Ellipse(kLights[0].x, kLights[0].y, kLightRadius, kLightRadius, Hex(0xFF0000), 0);
    c.Ellipse(kLights[1].x, kLights[1].y, kLightRadius, kLightRadius, Hex(0x0000FF), 0);
    return c;
}

// A character portrait: `hair`, `dress` colours; expression 0 calm, 1 smile, 2 surprise.
Canvas Character(const Rgba& hair, const Rgba& dress, const Rgba& eyes, int expression,
                 bool longHair) {
    // Layers go from back to front: long hair, body, neck, head, hair, eyes, cheeks, mouth. Any
    // expression other than 1 or 2 draws the calm face.
    Canvas c(400, 600);
    const Rgba skin = Hex(0xFBE3D2);
    // The shadow and line colours are mixed from the hair colour, so each character's details
    // follow their hair.
    const Rgba hairShade = Blend(hair, Hex(0x303050), 0.25f);
    const Rgba line = Blend(hair, Hex(0x201820), 0.6f);
    if (longHair) {
        c.Polygon(
            {{128, 170}, {272, 170}, {300, 470}, {250, 455}, {200, 480}, {150, 455}, {100, 470}},
            hairShade, 3);
    }
    // Shoulders, dress and collar.
    c.RoundRect(110, 320, 180, 120, 60, dress, 2);
    c.Polygon({{118, 380}, {282, 380}, {330, 600}, {70, 600}}, dress, 2);
    c.Polygon({{150, 330}, {250, 330}, {200, 392}}, Blend(dress, Hex(0xFFFFFF), 0.7f), 2);
    c.Polygon({{186, 330}, {214, 330}, {200, 362}}, Blend(dress, Hex(0xFF4060), 0.5f), 2);
    c.Line({200, 400}, {200, 600}, 2, Blend(dress, Hex(0x000000), 0.25f));
    c.RoundRect(182, 270, 36, 66, 14, Blend(skin, Hex(0xC09080), 0.15f), 2);
    // Head with a soft chin.
    c.Ellipse(200, 222, 74, 86, skin, 2.5f);
    c.Polygon({{140, 250}, {260, 250}, {224, 300}, {200, 308}, {176, 300}}, skin, 2);
    // Hair: crown, fringe strands and side locks.
    c.Ellipse(200, 160, 86, 56, hair, 3);
    // Five fringe strands 28 px apart; alternate strands reach 196 or 210.
    for (int i = 0; i < 5; ++i) {
        const float x = 130 + i * 28.0f;
        c.Polygon({{x - 4, 150}, {x + 32, 150}, {x + 12, 196 + (i % 2) * 14.0f}}, hair, 2);
    }
    c.Polygon({{118, 170}, {146, 170}, {140, 300}, {122, 288}}, hair, 2);
    c.Polygon({{254, 170}, {282, 170}, {278, 288}, {260, 300}}, hair, 2);
    c.Ellipse(176, 138, 30, 8, Hex(0xFFFFFF, 0.35f), 6);
    // Eyes.
    for (float ex : {170.0f, 230.0f}) {
        // The smile draws each eye as an inverted V of two lines instead of an open eye.
        if (expression == 1) {
            c.Line({ex - 13, 236}, {ex, 227}, 4, line);
            c.Line({ex, 227}, {ex + 13, 236}, 4, line);
        } else {
            // Surprise opens the eye to 18 instead of 14, which also lifts the line above the eye
            // from 218 to 214.
            const float open = expression == 2 ? 18 : 14;
            c.Ellipse(ex, 234, 12, open, Hex(0xFFFFFF), 1.5f);
            c.Ellipse(ex, 236, 9, open - 3, eyes, 1.5f);
            c.Ellipse(ex, 238, 4, 5, Hex(0x1A1420), 1.2f);
            c.Ellipse(ex + 3, 230, 3, 3, Hex(0xFFFFFF), 1);
            c.Line({ex - 13, 232 - open}, {ex + 13, 230 - open}, 3, line);
        }
        // On surprise, the right end of this line rises a further 5 px.
        c.Line({ex - 11, 210}, {ex + 11, 208 - (expression == 2 ? 5.0f : 0.0f)}, 3, hairShade);
    }
    c.Ellipse(158, 262, 12, 6, Hex(0xF4A0A0, 0.45f), 4);
    c.Ellipse(242, 262, 12, 6, Hex(0xF4A0A0, 0.45f), 4);
    // Mouth.
    if (expression == 2) {
        c.Ellipse(200, 282, 7, 9, Hex(0xB0505A), 1.5f);
    } else if (expression == 1) {
        c.Polygon({{186, 274}, {214, 274}, {200, 287}}, Hex(0xC0606A), 1.5f);
    } else {
        c.Line({192, 280}, {208, 280}, 3, Hex(0xC0707A));
    }
    return c;
}

Canvas SystemSheet() {
    // The sheet starts fully transparent, so alpha exists only where a part is painted. Every part
    // is placed at fixed pixel coordinates.
    Canvas c(832, 424, Hex(0x000000, 0));
    // The highlight over a text choice: a light band fading to the right.
    c.Paint(
        [](float x, float y) {
            // Only the bottom 24 rows (y ≥ 400) get the band. Its strength falls from 0.6 at x = 0
            // to 0 at x = 400; for example, x = 200 gives 0.3.
            return y >= 400 ? std::clamp(1.0f - x / 400.0f, 0.0f, 1.0f) * 0.6f : 0.0f;
        },
        Hex(0xA0C0FF));
    // Wait icon / voice-replay look: a soft triangle and a small speaker.
    c.RoundRect(752, 86, 72, 26, 8, Hex(0x1E2440, 0.7f));
    c.Polygon({{764, 94}, {780, 94}, {772, 106}}, Hex(0xFFFFFF));
    c.RoundRect(792, 95, 6, 8, 1, Hex(0xFFFFFF));
    c.Polygon({{797, 95}, {806, 89}, {806, 109}, {797, 103}}, Hex(0xFFFFFF));
    // Backlog voice icon (plain and playing) and the scroll-bar parts.
    for (float y : {281.0f, 301.0f}) {
        // The upper icon is orange and the lower one blue.
        c.RoundRect(792, y, 20, 20, 4, y == 281 ? Hex(0xF0A040) : Hex(0x5070C0));
        c.Polygon({{797, y + 7}, {807, y + 2}, {807, y + 18}, {797, y + 13}}, Hex(0xFFFFFF));
    }
    // Two columns of four square buttons, the left column lighter. The top two rows carry upward
    // triangles and the bottom two downward ones.
    for (float x : {752.0f, 772.0f}) {
        const Rgba face = x == 752 ? Hex(0x4A5A8A) : Hex(0x2A3A6A);
        for (float y : {281.0f, 301.0f, 321.0f, 341.0f}) c.RoundRect(x, y, 20, 20, 4, face);
        c.Polygon({{x + 10, 285}, {x + 16, 295}, {x + 4, 295}}, Hex(0xFFFFFF));
        c.Polygon({{x + 10, 303}, {x + 16, 311}, {x + 4, 311}}, Hex(0xFFFFFF));
        c.Polygon({{x + 4, 329}, {x + 16, 329}, {x + 10, 337}}, Hex(0xFFFFFF));
        c.Polygon({{x + 4, 345}, {x + 16, 345}, {x + 10, 355}}, Hex(0xFFFFFF));
    }
    c.RoundRect(752, 361, 20, 6, 2, Hex(0xC0C8E0));
    // The window's buttons: save and load, then backlog, auto and skip.
    const char* const wide[] = {"SAVE", "LOAD"};
    for (int i = 0; i < 2; ++i) {
        // The two wide buttons are 30 px apart. The lighter outer shape is overdrawn by a face
        // inset 1.5 px, which leaves a border. The label is centred at 783.5, the button's middle.
        const float y = 120.0f + i * 30;
        c.RoundRect(752, y, 63, 29, 7, Hex(0x8A9AC8, 0.9f));
        c.RoundRect(753.5f, y + 1.5f, 60, 26, 6, Hex(0x2A3A6A));
        c.CentredText(wide[i], 15, 783.5f, y + 6, Hex(0xF0F4FF));
    }
    for (int i = 0; i < 3; ++i) {
        // Three small buttons 24 px apart. The lines and triangles drawn below mark the first,
        // second and third in turn.
        const float x = 752.0f + i * 24;
        c.RoundRect(x, 180, 23, 25, 6, Hex(0x8A9AC8, 0.9f));
        c.RoundRect(x + 1.5f, 181.5f, 20, 22, 5, Hex(0x2A3A6A));
    }
    for (float y : {187.0f, 192.0f, 197.0f}) c.Line({757, y}, {770, y}, 1.6f, Hex(0xF0F4FF));
    c.Polygon({{782, 186}, {793, 192.5f}, {782, 199}}, Hex(0xF0F4FF));
    c.Polygon({{804, 186}, {812, 192.5f}, {804, 199}}, Hex(0xF0F4FF));
    c.Polygon({{811, 186}, {819, 192.5f}, {811, 199}}, Hex(0xF0F4FF));
    return c;
}

// A speaker's name plate: a soft band of the speaker's colour fading to the right.
Canvas NamePlate(Rgba colour) {
    Canvas c(400, 24);
    // Coverage is 0.8 at the left edge and falls to 0 at x = 260, so the rest of the 400-px plate
    // is empty.
    c.Paint([](float x, float) { return std::clamp(1.0f - x / 260.0f, 0.0f, 1.0f) * 0.8f; },
            colour);
    c.RoundRect(0, 22, 180, 2, 1, Hex(0xF0F4FF, 0.7f));
    return c;
}

Canvas WindowFrame() {
    Canvas c(800, 145);
    c.RoundRect(8, 6, 784, 133, 14, Hex(0x101830, 0.72f), 2);
    c.RoundRect(8, 6, 784, 133, 14, Hex(0x000000, 0), 2);
    c.Paint(
        [](float x, float y) {
            // Signed distance to a rounded box centred at (400, 72.5) with half-size 378 x 52.5
            // and corner radius 14; its outline spans 8..792 by 6..139, matching the RoundRect
            // above. Example: (8, 72.5) gives qx = 14 and qy = -52.5, so d = 14 + 0 - 14 = 0, on
            // the edge.
            const float qx = std::abs(x - 400) - 378;
            const float qy = std::abs(y - 72.5f) - 52.5f;
            const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                            std::min(std::max(qx, qy), 0.0f) - 14;
            // |d| - 1.2 is negative only within 1.2 px of the edge, so Coverage paints a thin line
            // along it.
            return Coverage(std::abs(d) - 1.2f, 1.5f);
        },
        Hex(0xC8D4F0, 0.9f));
    return c;
}

// TitleBackground and TitleParts both draw these labels, which keeps the plain and highlighted
// menus in step.
const char* const kMenuLabels[] = {"はじめから", "つづきから", "ＣＧモード",
                                   "回想モード", "音楽鑑賞",   "終了"};

Canvas TitleBackground() {
    Canvas c = NightSky();
    Canvas title(800, 600);
    // The 900-row night sky is shifted up 150, so rows 150 to 749 fill the 600-row title.
    title.Draw(c, 0, -150);
    title.CentredText("ヴェスペリン物語", 64, 400, 110, Hex(0xFFF4D8), true);
    title.CentredText("〜 Tales of Vesperine 〜", 22, 400, 190, Hex(0xC8D4F0));
    for (int i = 0; i < 6; ++i) {
        // Six boxes start at 270, 43 px apart, each 42 px tall with its label 6 px below the top.
        const float y = 270 + i * 43.0f;
        title.RoundRect(244, y, 312, 42, 10, Hex(0x101830, 0.45f), 2);
        title.CentredText(kMenuLabels[i], 26, 400, y + 6, Hex(0xD8E0F8));
    }
    return title;
}

Canvas TitleParts() {
    // Six highlighted items, each 42 px tall, stacked with no gap: 6 × 42 = 252 rows. They are as
    // wide as the title's boxes.
    Canvas c(312, 252, Hex(0x000000));
    for (int i = 0; i < 6; ++i) {
        const float y = i * 42.0f;
        Canvas item(312, 42);
        item.VerticalGradient(Hex(0x2A3A7A), Hex(0x5A4A9A), 0, 42);
        item.RoundRect(2, 2, 308, 38, 9, Hex(0xFFE9A8, 0.25f), 2);
        item.CentredText(kMenuLabels[i], 26, 156, 6, Hex(0xFFF4D0));
        c.Draw(item, 0, static_cast<int>(y));
    }
    return c;
}

Canvas Logo() {
    Canvas c(800, 600, Hex(0x000000));
    c.Ellipse(400, 260, 60, 60, Hex(0xFFE9A8, 0.3f), 60);
    std::vector<Point> star;
    // Ten points alternate between radius 44 and radius 18, 36° apart. The first points straight
    // up because y grows downward, so point 0 is (400, 216).
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 ? 18 : 44;
        const float a = -kPi / 2 + i * kPi / 5;
        star.push_back({400 + r * std::cos(a), 260 + r * std::sin(a)});
    }
    c.Polygon(star, Hex(0xFFE9A8));
    c.CentredText("VESPERINE PROJECT", 30, 400, 330, Hex(0xE8ECF8));
    c.CentredText("an original engine and sample game", 16, 400, 372, Hex(0x8890B0));
    return c;
}

// Kind 0 is a star and 1 a heart made of two circles and a triangle. Any other value draws the
// note shape.
Canvas Icon(int kind) {
    Canvas c(25, 25);
    if (kind == 0) {
        std::vector<Point> star;
        for (int i = 0; i < 10; ++i) {
            const float r = i % 2 ? 5 : 11.5f;
            const float a = -kPi / 2 + i * kPi / 5;
            star.push_back({12.5f + r * std::cos(a), 13 + r * std::sin(a)});
        }
        c.Polygon(star, Hex(0xFFD050));
    } else if (kind == 1) {
        c.Ellipse(8.5f, 10, 6, 6, Hex(0xF05070));
        c.Ellipse(16.5f, 10, 6, 6, Hex(0xF05070));
        c.Polygon({{3, 12}, {22, 12}, {12.5f, 22}}, Hex(0xF05070));
    } else {
        c.Ellipse(9, 18, 5, 4, Hex(0x60A0F0));
        c.RoundRect(12, 4, 3, 14, 1, Hex(0x60A0F0));
        c.Polygon({{12, 4}, {20, 7}, {20, 11}, {12, 8}}, Hex(0x60A0F0));
    }
    return c;
}

// The weather mask for a figure standing at `x`: white where it stands, black elsewhere.
Canvas Silhouette(const Canvas& figure, int x) {
    Canvas c(800, 600, Hex(0x000000));
    for (int py = 0; py < std::min(figure.Height(), 600); ++py) {
        for (int px = 0; px < figure.Width(); ++px) {
            // Figure pixels at least half opaque turn white, shifted right by x. Columns outside
            // 0..799 are skipped and rows stop at 600. Example: a 400-px portrait at x = 200 fills
            // columns 200 to 599.
            if (figure.At(px, py).a >= 0.5f && px + x >= 0 && px + x < 800)
                c.At(px + x, py) = Hex(0xFFFFFF);
        }
    }
    return c;
}

// Transition rules: grey levels give the order in which pixels change.
Canvas Rule(bool circular) {
    Canvas c(800, 600);
    c.PaintWith([](float, float) { return 1.0f; },
                [circular](float x, float y) {
                    // Circular: 0 at the centre, reaching 1 at the corners, since hypot(400, 300)
                    // = 500. Diagonal: 0 at the top left, rising toward (800 + 300) / 1100 = 1 at
                    // the bottom right.
                    const float v = circular ? std::min(std::hypot(x - 400, y - 300) / 500, 1.0f)
                                             : (x + y * 0.5f) / 1100;
                    return Rgba{v, v, v, 1};
                });
    return c;
}

}  // namespace

std::vector<std::uint8_t> EncodePicture(const DemoPicture& picture) {
    const Canvas& c = picture.canvas;
    // Rows are packed BGR with a stride of width × 3. The alpha plane is always built, but it is
    // passed only when the entry keeps alpha.
    const std::vector<std::uint8_t> bgr = c.Bgr();
    const std::vector<std::uint8_t> alpha = c.Alpha();
    return bmp::Encode(c.Width(), c.Height(), bgr.data(), static_cast<std::size_t>(c.Width()) * 3,
                       picture.alpha ? alpha.data() : nullptr);
}

std::vector<DemoPicture> PaintPictures() {
    std::vector<DemoPicture> pictures;
    // Each entry records its archive name, its canvas, and whether alpha is written.
    auto add = [&](std::string name, Canvas canvas, bool alpha) {
        pictures.push_back(DemoPicture{std::move(name), std::move(canvas), alpha});
    };
    add("bg_sky.bmp", DuskSky(), false);
    add("bg_night.bmp", NightSky(), false);
    add("bg_town.bmp", TownStreet(), false);
    add("bg_room.bmp", Room(), false);
    add("bg_forest.bmp", Forest(), false);
    add("forest_lights.bmp", ForestLights(), true);
    add("mask_lights.bmp", LightsMask(), false);
    const char* const faces[] = {"calm", "smile", "surprise"};
    // Index e is both the expression and the index into `faces`, so file names follow 0 calm, 1
    // smile, 2 surprise.
    for (int e = 0; e < 3; ++e) {
        add(std::string("shiraha_") + faces[e] + ".bmp",
            Character(Hex(0xEDEFF8), Hex(0x3D5A9A), Hex(0x5A7AD0), e, true), true);
        add(std::string("rio_") + faces[e] + ".bmp",
            Character(Hex(0x7A4A2E), Hex(0xA84040), Hex(0x4A8A4A), e, false), true);
    }
    add("SYSWIN.BMP", SystemSheet(), true);
    add("hl_shiraha.bmp", NamePlate(Hex(0x5A6AB0)), true);
    add("hl_rio.bmp", NamePlate(Hex(0xB05A6A)), true);
    add("winframe.bmp", WindowFrame(), true);
    add("title_BG.bmp", TitleBackground(), false);
    add("title_parts.bmp", TitleParts(), false);
    add("logo.bmp", Logo(), false);
    add("icon_star.bmp", Icon(0), true);
    add("icon_heart.bmp", Icon(1), true);
    add("icon_note.bmp", Icon(2), true);
    // Shiraha on the snowy hill stands at x 200: the snow falls behind her.
    add("mask_shiraha.bmp",
        Silhouette(Character(Hex(0xEDEFF8), Hex(0x3D5A9A), Hex(0x5A7AD0), 0, true), 200), false);
    add("rule_diagonal.bmp", Rule(false), false);
    add("rule_circle.bmp", Rule(true), false);
    for (DemoPicture& picture : PaintTransitionPictures()) pictures.push_back(std::move(picture));
    for (DemoPicture& picture : PaintTrainingPictures()) pictures.push_back(std::move(picture));
    for (DemoPicture& picture : PaintWeatherPictures()) pictures.push_back(std::move(picture));
    // The extras come last, because they receive every picture gathered so far.
    for (DemoPicture& picture : PaintExtraPictures(pictures))
        pictures.push_back(std::move(picture));
    return pictures;
}
