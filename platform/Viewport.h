#pragma once
#include <cstdint>
#include <span>
#include <vector>

// Where the game's picture stands in a window of any size, and how points map between the
// window and the picture. Both backends place and scale the picture with these, so a headless run
// at a window size sees what a player at that size sees.
namespace platform {

struct ViewRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const ViewRect&) const = default;
};

// The picture (pictureWidth x pictureHeight) scaled to fit `area`, aspect kept, centred with
// bands on the two other sides (letterboxed). With `integerScale` the scale is the largest whole
// factor that fits; an area smaller than the picture shrinks it all the same.
ViewRect FitPicture(ViewRect area, int pictureWidth, int pictureHeight, bool integerScale);

// A window coordinate to the picture coordinate it shows (the picture pixel under that window
// pixel); outside the picture the result lies outside [0, size).
int WindowToPicture(int window, int origin, int shown, int size);
// A picture coordinate to a window pixel that shows it, the middle one of those that do, so the
// window point maps back to the same picture coordinate whenever any window pixel shows it.
int PictureToWindow(int picture, int origin, int shown, int size);

// The window's picture (windowWidth x windowHeight XRGB pixels, black bands) with `picture`
// (pictureWidth x pictureHeight XRGB) scaled into `view`: each window pixel takes the picture
// pixel WindowToPicture names, or with `smooth` the blend of the four around its centre.
std::vector<std::uint32_t> ScalePicture(std::span<const std::uint32_t> picture, int pictureWidth,
                                        int pictureHeight, ViewRect view, int windowWidth,
                                        int windowHeight, bool smooth);

}  // namespace platform
