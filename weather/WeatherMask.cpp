/*
 * Reads the mask plane once into runs of front columns per row plus their bounding box, so a
 * restore walks only the runs that meet each drawn rectangle instead of testing pixels. rows_
 * indexes runs_ with one extra entry, so RunsOf(y) is the span between entries y and y + 1.
 */
#include "weather/WeatherMask.h"

#include <algorithm>
#include <cstring>

#include "graphics/DIB.h"
#include "graphics/PixelFormat.h"
#include "graphics/SurfaceView.h"

namespace weather {

bool CWeatherMask::Load(std::string_view name, const CArchive* pictures) {
    // Cleared first, so a failed read leaves no mask and IsSet is false.
    Clear();
    if (LoadPlaneFromBmp(plane_, name, pictures) != 0) {
        plane_.Release();
        return false;
    }
    // The mask is read once and restored over every frame: its front parts as runs of columns.
    for (int y = 0; y < plane_.height; ++y) {
        rows_.push_back(runs_.size());
        const std::uint8_t* front = plane_.Row(y);
        for (int x = 0; x < plane_.width;) {
            // Example: a row of 0, 200, 200, 0, 130 gives runs [1, 3) and [4, 5).
            if (front[x] < kFront) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < plane_.width && front[x] >= kFront) ++x;
            runs_.push_back({first, x});
            UnionRect(bounds_, Rect{first, y, x, y + 1});
        }
    }
    // The closing entry lets RunsOf take the last row's span like any other.
    rows_.push_back(runs_.size());
    return true;
}

void CWeatherMask::Clear() {
    plane_.Release();
    runs_.clear();
    rows_.clear();
    bounds_ = {};
}

std::span<const CWeatherMask::Run> CWeatherMask::RunsOf(int y) const {
    const auto row = static_cast<std::size_t>(y);
    // y must be a row of the plane; Restore's loops keep it within bounds_ and the height.
    return std::span(runs_).subspan(rows_[row], rows_[row + 1] - rows_[row]);
}

bool CWeatherMask::InFront(int x, int y) const {
    if (!IsSet() || x < 0 || y < 0 || x >= plane_.width || y >= plane_.height) return false;
    return plane_.Row(y)[x] >= kFront;
}

void CWeatherMask::Restore(CDirectDrawSurface& target, CDirectDrawSurface& scene,
                           std::span<const Rect> rects) const {
    if (!IsSet() || rects.empty()) return;
    PixelView out, in;
    if (LockViews(target, out, &scene, &in) != BltResult::Done) return;
    // Clipped to the smallest of both surfaces and the plane, so no copy runs past any of them.
    const int width = std::min({out.width, in.width, static_cast<int>(plane_.width)});
    const int height = std::min({out.height, in.height, static_cast<int>(plane_.height)});
    DispatchFormat(out.format, [&](auto format) {
        using F = decltype(format);
        for (const Rect& r : rects) {
            const int x0 = std::max(r.left, bounds_.left);
            const int x1 = std::min({r.right, bounds_.right, width});
            if (x0 >= x1) continue;
            const int y1 = std::min({r.bottom, bounds_.bottom, height});
            for (int y = std::max(r.top, bounds_.top); y < y1; ++y) {
                for (const Run& run : RunsOf(y)) {
                    const int first = std::max(run.first, x0), end = std::min(run.end, x1);
                    if (first >= end) continue;
                    // Each run's overlap with the rectangle is copied as one span of that format's
                    // bytes.
                    std::memcpy(out.At<F>(first, y), in.At<F>(first, y),
                                static_cast<std::size_t>(end - first) * F::kBytes);
                }
            }
        }
    });
}

}  // namespace weather
