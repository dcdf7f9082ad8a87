#include "weather/WeatherMask.h"

#include <algorithm>
#include <cstring>

#include "graphics/DIB.h"
#include "graphics/PixelFormat.h"
#include "graphics/SurfaceView.h"

namespace weather {

bool CWeatherMask::Load(std::string_view name, const CArchive* pictures) {
    if (LoadPlaneFromBmp(plane_, name, pictures) == 0) return true;
    plane_.Release();
    return false;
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
    const int width = std::min({out.width, in.width, static_cast<int>(plane_.width)});
    const int height = std::min({out.height, in.height, static_cast<int>(plane_.height)});
    DispatchFormat(out.format, [&](auto format) {
        using F = decltype(format);
        for (const Rect& r : rects) {
            const int x0 = std::max(r.left, 0), x1 = std::min(r.right, width);
            for (int y = std::max(r.top, 0); y < std::min(r.bottom, height); ++y) {
                const std::uint8_t* front = plane_.Row(y);
                for (int x = x0; x < x1; ++x) {
                    if (front[x] >= kFront) std::memcpy(out.At<F>(x, y), in.At<F>(x, y), F::kBytes);
                }
            }
        }
    });
}

}  // namespace weather
