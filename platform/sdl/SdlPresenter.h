#pragma once
// Shows the game's picture in the window, with the Dear ImGui layer (menu bar, boxes) over it.
// With a real GPU an accelerated SDL renderer scales and composes; without one (software GL would
// cost several milliseconds a frame) the window's own surface is written directly and only the
// changed rectangles are sent to the display.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/System.h"

struct ImDrawData;

namespace platform {

class SdlPresenter {
  public:
    explicit SdlPresenter(SDL_Window* window);
    ~SdlPresenter();
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    bool UsesGpu() const { return gpu_ != nullptr; }
    // The renderer the overlay is drawn with, and a number that changes whenever it is re-made.
    SDL_Renderer* OverlayRenderer() const { return gpu_ ? gpu_ : software_; }
    int Generation() const { return generation_; }
    // Window: the picture is fitted to the area under a bar of `barHeight` window points. Full
    // screen: to the whole screen. Aspect kept, centred on black, as `presentation` says.
    void SetLayout(bool fullScreen, int barHeight, const Presentation& presentation = {});
    // Where the picture is shown, in output pixels (HiDPI: more than the window's points).
    SDL_Rect PictureRect() const { return pictureRect_; }
    // Output pixels per window point, horizontally and vertically, as a fraction.
    void PixelRatio(int* pixelsX, int* pointsX, int* pixelsY, int* pointsY) const;
    // The picture last presented as XRGB; false before the first.
    bool CopyPicture(std::vector<std::uint32_t>* xrgb, int* width, int* height) const;

    // Takes a rectangle of the game's picture and shows it.
    void Present(const Picture& picture, int left, int top, int right, int bottom);
    // Shows the overlay's new draw data when it differs from what is on the screen; `all` redraws
    // the whole window (exposed, resized). `rebuilt` false: the overlay is the same draw data as
    // at the last call, not compared again.
    void Compose(ImDrawData* overlay, bool all, bool rebuilt = true);

  private:
    struct Region {
        int left, top, right, bottom;
    };
    bool SurfaceChanged();
    void RebuildSoftwareTarget();
    void DrawPicture(SDL_Surface* target, const Region& r);
    void ScaleInto(SDL_Surface* target, const Region& r);
    void ComposeSoftware(ImDrawData* overlay, std::vector<Region> regions, bool overlayChanged);
    void ComposeGpu(ImDrawData* overlay);
    void UpdateScaleMaps();
    bool Smooth() const;
    void RefreshSmoothCopy();
    Region ToWindow(int left, int top, int right, int bottom) const;

    SDL_Window* window_;
    SDL_Renderer* gpu_ = nullptr;       // accelerated renderer, when a GPU is there
    SDL_Texture* texture_ = nullptr;    // GPU path: the picture
    SDL_Surface* target_ = nullptr;     // software path: the window surface in use
    SDL_Renderer* software_ = nullptr;  // software path: renders the overlay into target_
    SDL_Surface* canvas_ = nullptr;     // the picture, 800 x 600, in the target's format
    int canvasWidth_ = 800;
    int canvasHeight_ = 600;
    bool fullScreen_ = false;
    int barHeight_ = 0;
    Presentation presentation_;
    SDL_Surface* smoothCopy_ = nullptr;  // software path: the picture scaled smoothly
    bool smoothStale_ = true;
    SDL_Rect pictureRect_{0, 0, 800, 600};
    std::vector<int> columnMap_;  // window column within the picture -> picture column
    std::vector<int> rowMap_;
    std::uint64_t overlayHash_ = 0;
    std::vector<Region> overlayRegions_;  // where the overlay drew last
    std::vector<Region> pendingRegions_;  // software path: window regions of pictures not yet shown
    bool pending_ = false;
    bool presented_ = false;  // a picture arrived
    int generation_ = 0;      // a picture arrived that the GPU path has not shown yet
};

}  // namespace platform
