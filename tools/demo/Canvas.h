#pragma once
// A small painter for the sample game's pictures: RGBA in floating point, soft-edged shapes
// composited "over", gradients and deterministic noise.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
Rgba Hex(std::uint32_t rgb, float alpha = 1);
Rgba Blend(const Rgba& x, const Rgba& y, float t);

struct Point {
    float x, y;
};

class Canvas {
  public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const Rgba& At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    // Paints `color` over every pixel with the coverage (0..1) that `shape` gives at its centre.
    void Paint(const std::function<float(float x, float y)>& shape, const Rgba& color);
    // Paints with a colour chosen per pixel.
    void PaintWith(const std::function<float(float x, float y)>& shape,
                   const std::function<Rgba(float x, float y)>& color);

    void VerticalGradient(const Rgba& top, const Rgba& bottom, float y0, float y1);
    void Ellipse(float cx, float cy, float rx, float ry, const Rgba& color, float soft = 1.5f);
    void RoundRect(float x, float y, float w, float h, float radius, const Rgba& color,
                   float soft = 1.5f);
    void Polygon(const std::vector<Point>& points, const Rgba& color, float soft = 1.2f);
    void Line(Point a, Point b, float width, const Rgba& color);
    // Writes a line of UTF-8 text with its top-left corner at (x, y); returns its width.
    int Text(std::string_view utf8, int pixelSize, float x, float y, const Rgba& color,
             bool mincho = false);
    // Writes text centred on x.
    void CentredText(std::string_view utf8, int pixelSize, float centreX, float y,
                     const Rgba& color, bool mincho = false);
    // Adds +-amount of deterministic noise to the colour channels.
    void Grain(float amount, std::uint32_t seed);
    // Copies `other` over this canvas at (x, y) with its alpha.
    void Draw(const Canvas& other, int x, int y);

    // 24-bit BGR rows top first, and the alpha plane top first.
    std::vector<std::uint8_t> Bgr() const;
    std::vector<std::uint8_t> Alpha() const;

  private:
    // The part of the canvas a shape can touch; pixels outside it are not visited.
    struct Area {
        float left, top, right, bottom;
    };
    static Area Around(float left, float top, float right, float bottom, float margin);
    void PaintIn(Area area, const std::function<float(float x, float y)>& shape,
                 const std::function<Rgba(float x, float y)>& color);

    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

// Signed-distance helpers: coverage from a distance to an edge (negative inside).
float Coverage(float distance, float soft);
