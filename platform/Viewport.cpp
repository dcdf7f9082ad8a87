/*
 * Maps a picture into a rectangle of the window: FitPicture picks the centred rectangle,
 * ScalePicture fills a window-sized XRGB buffer with the picture resampled into it, and
 * WindowToPicture and PictureToWindow convert single coordinates. The arithmetic is 64-bit with
 * floor and ceiling division, so points left of or above the rectangle still map consistently.
 */
#include "platform/Viewport.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Division truncates toward zero, so one is taken off when the remainder is non-zero and the
    // signs differ: -7 / 2 is -3 with remainder -1, giving -4.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
}

// Linear blend of two XRGB pixels, weight of `b` in 1/256.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t ca = (a >> shift) & 0xFF;
        const std::uint32_t cb = (b >> shift) & 0xFF;
        // Only the three low bytes are blended and the top byte stays 0; +128 rounds, so 0 and 255
        // at weight 128 give (255 * 128 + 128) >> 8 = 128.
        out |= ((ca * (256 - weight) + cb * weight + 128) >> 8) << shift;
    }
    return out;
}

// The source position (in 1/256 pixel) of the centre of window pixel `i` of `shown`, clamped to
// the picture's pixel centres.
std::int64_t SourceCentre(int i, int shown, int size) {
    // Example: 320 picture pixels over 640: window pixel 1 gives 3 * 320 * 256 / 1280 - 128 = 64,
    // a quarter of the way to picture pixel 1; pixel 0 gives -64, clamped to 0.
    const std::int64_t position = ((2 * std::int64_t{i} + 1) * size * 256) / (2 * shown) - 128;
    return std::clamp<std::int64_t>(position, 0, (std::int64_t{size} - 1) * 256);
}

}  // namespace

std::vector<std::uint32_t> ScalePicture(std::span<const std::uint32_t> picture, int pictureWidth,
                                        int pictureHeight, ViewRect view, int windowWidth,
                                        int windowHeight, bool smooth) {
    // Pixels outside the view stay 0, the bands; a picture too short for its size, or an empty
    // view, leaves the whole buffer black.
    std::vector<std::uint32_t> out(static_cast<size_t>(windowWidth) * windowHeight, 0);
    if (picture.size() < static_cast<size_t>(pictureWidth) * pictureHeight || view.w <= 0 ||
        view.h <= 0)
        return out;
    auto at = [&](std::int64_t x, std::int64_t y) {
        return picture[static_cast<size_t>(y * pictureWidth + x)];
    };
    for (int y = std::max(view.y, 0); y < std::min(view.y + view.h, windowHeight); ++y) {
        for (int x = std::max(view.x, 0); x < std::min(view.x + view.w, windowWidth); ++x) {
            std::uint32_t pixel = 0;
            if (smooth) {
                const std::int64_t sx = SourceCentre(x - view.x, view.w, pictureWidth);
                const std::int64_t sy = SourceCentre(y - view.y, view.h, pictureHeight);
                const std::int64_t x0 = sx >> 8;
                const std::int64_t y0 = sy >> 8;
                // The neighbours are clamped, so the last column and row blend with themselves.
                const std::int64_t x1 = std::min<std::int64_t>(x0 + 1, pictureWidth - 1);
                const std::int64_t y1 = std::min<std::int64_t>(y0 + 1, pictureHeight - 1);
                const auto fx = static_cast<std::uint32_t>(sx & 0xFF);
                const auto fy = static_cast<std::uint32_t>(sy & 0xFF);
                pixel =
                    Blend(Blend(at(x0, y0), at(x1, y0), fx), Blend(at(x0, y1), at(x1, y1), fx), fy);
            } else {
                pixel = at(WindowToPicture(x, view.x, view.w, pictureWidth),
                           WindowToPicture(y, view.y, view.h, pictureHeight));
            }
            out[static_cast<size_t>(y) * windowWidth + x] = pixel;
        }
    }
    return out;
}

ViewRect FitPicture(ViewRect area, int pictureWidth, int pictureHeight, bool integerScale) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || area.w <= 0 || area.h <= 0)
        return {area.x, area.y, 0, 0};
    const int whole = std::min(area.w / pictureWidth, area.h / pictureHeight);
    int w = 0;
    int h = 0;
    // Whole factors apply only when at least one fits; a window smaller than the picture falls
    // back to the fractional fit.
    if (integerScale && whole >= 1) {
        w = pictureWidth * whole;
        h = pictureHeight * whole;
    } else if (std::int64_t{area.w} * pictureHeight <= std::int64_t{area.h} * pictureWidth) {
        // The width limits: full width, the height rounded to the nearest pixel.
        w = area.w;
        h = static_cast<int>((std::int64_t{area.w} * pictureHeight * 2 + pictureWidth) /
                             (2 * std::int64_t{pictureWidth}));
    } else {
        // Example: area 1000 x 600, picture 640 x 480: 480000 > 384000, so the height limits and w
        // = (768000 + 480) / 960 = 800, set 100 pixels in.
        h = area.h;
        w = static_cast<int>((std::int64_t{area.h} * pictureWidth * 2 + pictureHeight) /
                             (2 * std::int64_t{pictureHeight}));
    }
    w = std::clamp(w, 1, area.w);
    h = std::clamp(h, 1, area.h);
    return {area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
}

int WindowToPicture(int window, int origin, int shown, int size) {
    if (shown <= 0) return 0;
    // Floor, not truncation: origin 100, 800 shown for 640 pixels, window 99 gives -0.8 and maps
    // to -1 rather than to pixel 0.
    return static_cast<int>(FloorDiv(std::int64_t{window - origin} * size, shown));
}

int PictureToWindow(int picture, int origin, int shown, int size) {
    if (size <= 0) return origin;
    // The window pixels w with floor(w * size / shown) == picture: from first to last.
    const std::int64_t first = CeilDiv(std::int64_t{picture} * shown, size);
    const std::int64_t last = CeilDiv(std::int64_t{picture + 1} * shown, size) - 1;
    // When shrinking, a picture pixel may own no window pixel (last < first) and `first` is
    // returned. Example: 800 shown for 640, pixel 1: first = ceil(1.25) = 2, last = ceil(2.5) - 1
    // = 2.
    return origin + static_cast<int>(last < first ? first : (first + last) / 2);
}

}  // namespace platform
