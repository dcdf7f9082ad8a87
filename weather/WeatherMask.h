#pragma once
// The weather mask: a picture of the screen's size whose bright parts (a blue byte of 128 or more)
// mark the parts of the scene that stand in front of the weather, such as a character. Particles
// behind the mask plane are drawn, and then the scene's own pixels are put back over them there.
#include <span>
#include <string_view>
#include <vector>

#include "graphics/AlphaPlane.h"
#include "graphics/Rect.h"

class CArchive;
class CDirectDrawSurface;

namespace weather {

class CWeatherMask {
  public:
    static constexpr std::uint8_t kFront = 128;

    // False (and no mask) when the picture cannot be read.
    bool Load(std::string_view name, const CArchive* pictures);
    void Clear();
    bool IsSet() const { return plane_.IsCreated(); }
    // True where the scene stands in front of the weather.
    bool InFront(int x, int y) const;
    // Copies `scene` into `target` where the mask stands in front, inside each rectangle.
    void Restore(CDirectDrawSurface& target, CDirectDrawSurface& scene,
                 std::span<const Rect> rects) const;

  private:
    // The columns [first, end) of a row where the mask stands in front.
    struct Run {
        int first;
        int end;
    };
    // The runs of row y.
    std::span<const Run> RunsOf(int y) const;

    CAlphaPlane plane_;
    std::vector<Run> runs_;          // row by row
    std::vector<std::size_t> rows_;  // the first run of each row, and the end of the last
    Rect bounds_;                    // what the runs cover: rectangles outside need nothing
};

}  // namespace weather
