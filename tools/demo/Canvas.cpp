/*
 * Paints pictures on a canvas of floating-point RGBA pixels. Each shape is a function from a pixel
 * centre to its coverage, mostly made with Coverage from a signed distance. PaintIn samples it
 * only inside the bounding Area that Around gives, and composites the colour "over" the stored
 * pixel with straight, non-premultiplied alpha. Text takes its coverage from a rendered mask,
 * Grain adds seeded noise and Draw composites another canvas. Bgr and Alpha turn the result into
 * bytes.
 */
#include "tools/demo/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/encode/TextMask.h"

// Splits 0xRRGGBB into channels from 0 to 1; 0xFF8000 gives r 1, g 128/255 (about 0.502) and b 0.
Rgba Hex(std::uint32_t rgb, float alpha) {
    return Rgba{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
                alpha};
}

// Linear mix of every channel, alpha included: t 0 gives x and t 1 gives y. The caller must clamp
// t.
Rgba Blend(const Rgba& x, const Rgba& y, float t) {
    return Rgba{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
}

// A linear ramp `soft` pixels wide, centred on the edge. With soft 1.5, distance 0 gives 0.5,
// -0.75 or less gives 1 and +0.75 or more gives 0. A soft of zero or less gives a hard edge.
float Coverage(float distance, float soft) {
    if (soft <= 0) return distance <= 0 ? 1.0f : 0.0f;
    return std::clamp(0.5f - distance / soft, 0.0f, 1.0f);
}

// Row-major pixels; the width is widened to size_t before multiplying, so the count is not an int
// product.
Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void Canvas::Paint(const std::function<float(float, float)>& shape, const Rgba& color) {
    // The area is the whole canvas, so the shape is sampled at every pixel.
    PaintWith(shape, [&](float, float) { return color; });
}

void Canvas::PaintWith(const std::function<float(float, float)>& shape,
                       const std::function<Rgba(float, float)>& color) {
    PaintIn({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, shape, color);
}

Canvas::Area Canvas::Around(float left, float top, float right, float bottom, float margin) {
    // One pixel more than the shape's reach, so that rounding never cuts off a covered pixel.
    return {left - margin - 1, top - margin - 1, right + margin + 1, bottom + margin + 1};
}

void Canvas::PaintIn(Area area, const std::function<float(float, float)>& shape,
                     const std::function<Rgba(float, float)>& color) {
    // The area is rounded outward and clipped to the canvas; an area wholly off the canvas gives
    // x0 >= x1 or y0 >= y1 and no pixels.
    const int x0 = std::max(0, static_cast<int>(std::floor(area.left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.top)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(area.right)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(area.bottom)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Shapes are sampled at pixel centres, so pixel (3, 4) is tested at (3.5, 4.5).
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float cover = shape(px, py);
            // Coverage of zero or less is skipped, and at 239 any coverage above 1 is capped, so
            // shape functions need not clamp.
            if (cover <= 0) continue;
            Rgba src = color(px, py);
            const float a = src.a * std::min(cover, 1.0f);
            Rgba& dst = At(x, y);
            // The "over" operator with straight alpha. Half-transparent white over opaque black
            // gives outA = 0.5 + 1 * 0.5 = 1 and r = (0.5 + 0) / 1 = 0.5. When both alphas are
            // zero the pixel is left as it is, avoiding a division by zero.
            const float outA = a + dst.a * (1 - a);
            if (outA <= 0) continue;
            dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / outA;
            dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / outA;
            dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / outA;
            dst.a = outA;
        }
    }
}

void Canvas::VerticalGradient(const Rgba& top, const Rgba& bottom, float y0, float y1) {
    PaintWith([](float, float) { return 1.0f; },
              [&](float, float y) {
                  // Rows above y0 take `top` and rows below y1 take `bottom`, because the mix
                  // factor is clamped to 0..1.
                  return Blend(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f));
              });
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, const Rgba& color, float soft) {
    // The soft edge reaches soft / 2 pixels along the shorter radius, further along the longer.
    const float shorter = std::min(std::abs(rx), std::abs(ry));
    // `grow` widens both radii so the box holds the soft band. With rx 60, ry 30 and soft 1.5,
    // grow = 1 + 1.5 / 60 = 1.025, so reachX is 61.5 and reachY is 30.75.
    const float grow = shorter > 0 ? 1 + std::max(soft, 0.0f) / (2 * shorter) : 1e6f;
    const float reachX = std::abs(rx) * grow;
    const float reachY = std::abs(ry) * grow;
    PaintIn(
        Around(cx - reachX, cy - reachY, cx + reachX, cy + reachY, 0),
        [=](float x, float y) {
            const float dx = (x - cx) / rx;
            const float dy = (y - cy) / ry;
            const float k = std::sqrt(dx * dx + dy * dy);
            // Distance to the edge, approximately, in pixels.
            return Coverage((k - 1) * std::min(rx, ry), soft);
        },
        [&](float, float) { return color; });
}

void Canvas::RoundRect(float x, float y, float w, float h, float radius, const Rgba& color,
                       float soft) {
    const float cx = x + w / 2;
    const float cy = y + h / 2;
    PaintIn(
        Around(std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h),
               std::max(soft, 0.0f) / 2),
        [=](float px, float py) {
            // `q` is how far the point lies beyond the rectangle shrunk by `radius`. `outside` is
            // the distance past it, and `inside` is the negative depth within it. Subtracting
            // `radius` rounds the corners. For a 100 x 100 box with radius 10, a point 55 right of
            // the centre on its axis gives qx 15, qy -40, and distance 15 - 10 = 5.
            const float qx = std::abs(px - cx) - (w / 2 - radius);
            const float qy = std::abs(py - cy) - (h / 2 - radius);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            const float inside = std::min(std::max(qx, qy), 0.0f);
            return Coverage(outside + inside - radius, soft);
        },
        [&](float, float) { return color; });
}

void Canvas::Polygon(const std::vector<Point>& points, const Rgba& color, float soft) {
    // Needs at least one point: the box comes from the extreme coordinates.
    const auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                                  [](Point p, Point q) { return p.x < q.x; });
    const auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                                  [](Point p, Point q) { return p.y < q.y; });
    PaintIn(
        Around(minX->x, minY->y, maxX->x, maxY->y, std::max(soft, 0.0f) / 2),
        [&](float px, float py) {
            bool in = false;
            float best = 1e9f;
            // `j` trails `i`, so each pass handles the edge from points[j] to points[i]; the first
            // pass is the closing edge from the last point to the first.
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Point a = points[j];
                const Point b = points[i];
                // Even-odd test: the flag flips for each edge that a ray from the point toward +x
                // crosses.
                if ((b.y > py) != (a.y > py) && px < (a.x - b.x) * (py - b.y) / (a.y - b.y) + b.x)
                    in = !in;
                const float ex = a.x - b.x;
                const float ey = a.y - b.y;
                // Projects the point onto the edge with t clamped to the segment; the 1e-9 keeps a
                // zero-length edge from dividing by zero.
                const float t = std::clamp(
                    ((px - b.x) * ex + (py - b.y) * ey) / (ex * ex + ey * ey + 1e-9f), 0.0f, 1.0f);
                best = std::min(best, std::hypot(px - b.x - ex * t, py - b.y - ey * t));
            }
            // The crossing test gives the sign, and the nearest edge gives the distance.
            return Coverage(in ? -best : best, soft);
        },
        [&](float, float) { return color; });
}

void Canvas::Line(Point a, Point b, float width, const Rgba& color) {
    PaintIn(
        Around(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
               std::abs(width) / 2 + 0.6f),
        [=](float px, float py) {
            const float ex = b.x - a.x;
            const float ey = b.y - a.y;
            const float t = std::clamp(
                ((px - a.x) * ex + (py - a.y) * ey) / (ex * ex + ey * ey + 1e-9f), 0.0f, 1.0f);
            // Distance to the segment minus half the width. Clamping t gives round ends.
            return Coverage(std::hypot(px - a.x - ex * t, py - a.y - ey * t) - width / 2, 1.2f);
        },
        [&](float, float) { return color; });
}

int Canvas::Text(std::string_view utf8, int pixelSize, float x, float y, const Rgba& color,
                 bool mincho) {
    const platform::TextMask mask = platform::RenderTextMask(utf8, pixelSize, mincho);
    // x and y are truncated, so the mask sits on whole pixels.
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    PaintIn(
        Around(static_cast<float>(left), static_cast<float>(top),
               static_cast<float>(left + mask.width), static_cast<float>(top + mask.height), 0),
        [&](float px, float py) {
            // Each pixel centre reads one mask cell, with no filtering.
            const int mx = static_cast<int>(px) - left;
            const int my = static_cast<int>(py) - top;
            if (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height) return 0.0f;
            return mask.coverage[static_cast<std::size_t>(my) * mask.width + mx] / 255.0f;
        },
        [&](float, float) { return color; });
    // The width is that of the whole mask, even where the canvas clips it.
    return mask.width;
}

void Canvas::CentredText(std::string_view utf8, int pixelSize, float centreX, float y,
                         const Rgba& color, bool mincho) {
    const int width = platform::RenderTextMask(utf8, pixelSize, mincho).width;
    // The mask is rendered twice, once here for its width and again in Text. A width of 101
    // centred on 400 starts at 349.5, which Text truncates to 349.
    Text(utf8, pixelSize, centreX - width / 2.0f, y, color, mincho);
}

void Canvas::Grain(float amount, std::uint32_t seed) {
    // The same seed always gives the same noise, with one linear congruential step per pixel.
    std::uint32_t state = seed * 2654435761u + 1;
    for (Rgba& p : pixels_) {
        state = state * 1664525u + 1013904223u;
        // Sixteen bits of state map to n in [-1, 1]. The same n goes to r, g and b, so the noise
        // is grey, and alpha is untouched.
        const float n = ((state >> 8) & 0xFFFF) / 65535.0f * 2 - 1;
        p.r = std::clamp(p.r + n * amount, 0.0f, 1.0f);
        p.g = std::clamp(p.g + n * amount, 0.0f, 1.0f);
        p.b = std::clamp(p.b + n * amount, 0.0f, 1.0f);
    }
}

// Source pixels that fall off this canvas are skipped; the rest use PaintIn's "over" formula with
// the source alpha in full.
void Canvas::Draw(const Canvas& other, int ox, int oy) {
    for (int y = 0; y < other.height_; ++y) {
        for (int x = 0; x < other.width_; ++x) {
            const int tx = x + ox;
            const int ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            const Rgba& s = other.At(x, y);
            Rgba& d = At(tx, ty);
            const float outA = s.a + d.a * (1 - s.a);
            if (outA <= 0) continue;
            d = Rgba{(s.r * s.a + d.r * d.a * (1 - s.a)) / outA,
                     (s.g * s.a + d.g * d.a * (1 - s.a)) / outA,
                     (s.b * s.a + d.b * d.a * (1 - s.a)) / outA, outA};
        }
    }
}

namespace {
std::uint8_t Byte(float v) {
    // Clamps, then rounds to nearest: 0.5 gives lround(127.5) = 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
}  // namespace

// Three bytes per pixel in B, G, R order, rows top first with no row padding.
std::vector<std::uint8_t> Canvas::Bgr() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 3);
    for (const Rgba& p : pixels_) {
        out.push_back(Byte(p.b));
        out.push_back(Byte(p.g));
        out.push_back(Byte(p.r));
    }
    return out;
}

std::vector<std::uint8_t> Canvas::Alpha() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size());
    for (const Rgba& p : pixels_) out.push_back(Byte(p.a));
    return out;
}
