/*
 * Shows the game's picture and the imgui overlay in an SDL window, scaled into the client area
 * below the menu bar. The constructor picks an accelerated renderer only when real graphics
 * hardware answers; otherwise a software renderer draws into the window surface. Present converts
 * the changed rectangle of the game's picture into canvas_, which is kept in the target's pixel
 * format. On the GPU that rectangle is uploaded into a streaming texture; in software it is mapped
 * to window coordinates and queued. Compose then draws. The GPU path redraws the whole frame,
 * while the software path repaints only the queued regions and the overlay where it changed or was
 * painted over. SetLayout recomputes pictureRect_, the scale maps and the smooth copy after a
 * change of window, bar or presentation.
 */
#include "platform/sdl/SdlPresenter.h"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Viewport.h"

namespace platform {
namespace {

// The name query handed to glGetString below; the string it returns is searched for the names of
// software rasterizers.
constexpr unsigned kGlRenderer = 0x1F01;

// Graphics hardware shows as a DRM device (or NVIDIA's own device). Without one the GL probe
// below would only load the software GL stack, a good part of start-up, to learn as much.
bool HasGraphicsDevice() {
    std::error_code error;
    // With an error_code neither check throws, and a missing /dev/dri leaves the loop with nothing
    // to visit.
    if (std::filesystem::exists("/dev/nvidiactl", error)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return false;
}

// True when an accelerated renderer runs on real graphics hardware, not on software GL.
bool HasRealGpu() {
    if (!HasGraphicsDevice()) return false;
    // A hidden throwaway window lets a renderer be tried before the real one is made; it is
    // destroyed below together with its renderer.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!probe) return false;
    bool gpu = false;
    if (SDL_Renderer* renderer = SDL_CreateRenderer(probe, -1, SDL_RENDERER_ACCELERATED)) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        // For OpenGL the renderer string tells software GL apart, and no string at all counts as
        // no GPU. Any other accelerated backend counts unless SDL names it software.
        if (std::strncmp(info.name, "opengl", 6) == 0) {
            using GetString = const unsigned char* (*)(unsigned);
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const char* name =
                getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
            gpu = name && !std::strstr(name, "llvmpipe") && !std::strstr(name, "softpipe") &&
                  !std::strstr(name, "Software");
        } else {
            gpu = std::strcmp(info.name, "software") != 0;
        }
        SDL_DestroyRenderer(renderer);
    }
    SDL_DestroyWindow(probe);
    return gpu;
}

// Both 24-bit engine layouts arrive as BGR24; an unknown format makes Present drop the picture.
std::uint32_t SdlFormat(int pixelFormat) {
    switch (pixelFormat) {
        case kPixels555:
            return SDL_PIXELFORMAT_RGB555;
        case kPixels565:
            return SDL_PIXELFORMAT_RGB565;
        case kPixelsBgr24:
        case kPixels888:
            return SDL_PIXELFORMAT_BGR24;
        case kPixels8888:
            return SDL_PIXELFORMAT_RGB888;
        default:
            return SDL_PIXELFORMAT_UNKNOWN;
    }
}

// A 64-bit FNV-1a hash over vertex, index and clip data, so Compose can tell whether a rebuilt
// overlay draws anything different from last time. Null draw data hashes to 0.
std::uint64_t HashOverlay(ImDrawData* data) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* bytes, size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    if (!data) return 0;
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        mix(list->VtxBuffer.Data, static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        mix(list->IdxBuffer.Data, static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) mix(&cmd.ClipRect, sizeof cmd.ClipRect);
    }
    return h;
}

// Nearest-neighbour copy of the window rectangle [left,right) x [top,bottom): window column x
// takes canvas column columns[x - originX], and rows work alike. Pixels move as raw Bytes-sized
// values, which works because the canvas is made in the target's format.
template <int Bytes>
void ScaleRows(SDL_Surface* canvas, SDL_Surface* target, int left, int top, int right, int bottom,
               int originX, int originY, const std::vector<int>& columns,
               const std::vector<int>& rows) {
    for (int y = top; y < bottom; ++y) {
        const auto* source =
            static_cast<const std::uint8_t*>(canvas->pixels) + rows[y - originY] * canvas->pitch;
        auto* out = static_cast<std::uint8_t*>(target->pixels) + y * target->pitch + left * Bytes;
        for (int x = left; x < right; ++x, out += Bytes)
            std::memcpy(out, source + columns[x - originX] * Bytes, Bytes);
    }
}

}  // namespace

SdlPresenter::SdlPresenter(SDL_Window* window) : window_(window) {
    // If the hardware probe passes but this renderer still fails, gpu_ stays null and the software
    // path is used.
    if (HasRealGpu()) gpu_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (gpu_) {
        ImGui_ImplSDLRenderer_Init(gpu_);
    } else {
        RebuildSoftwareTarget();
    }
}

SdlPresenter::~SdlPresenter() {
    // The imgui backend is shut down while the renderer it was initialized with still exists.
    if (gpu_ || software_) ImGui_ImplSDLRenderer_Shutdown();
    if (texture_) SDL_DestroyTexture(texture_);
    if (gpu_) SDL_DestroyRenderer(gpu_);
    if (software_) SDL_DestroyRenderer(software_);
    if (canvas_) SDL_FreeSurface(canvas_);
    if (smoothCopy_) SDL_FreeSurface(smoothCopy_);
}

void SdlPresenter::RebuildSoftwareTarget() {
    if (software_) {
        ImGui_ImplSDLRenderer_Shutdown();
        SDL_DestroyRenderer(software_);
        software_ = nullptr;
    }
    // Counts the rebuilds of the software target.
    ++generation_;
    // SDL frees the previous window surface on resize, so target_ is fetched again. If that fails,
    // software_ stays null and ComposeSoftware draws nothing.
    target_ = SDL_GetWindowSurface(window_);
    if (!target_) return;
    software_ = SDL_CreateSoftwareRenderer(target_);
    if (software_) ImGui_ImplSDLRenderer_Init(software_);
    // The canvas is remade only when the surface's format differs. The old picture is blitted
    // across with conversion, so the screen keeps its last frame until the game presents again.
    if (!canvas_ || canvas_->format->format != target_->format->format) {
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, canvasWidth_, canvasHeight_, 32,
                                                             target_->format->format);
        if (canvas && canvas_) SDL_BlitSurface(canvas_, nullptr, canvas, nullptr);
        if (canvas_) SDL_FreeSurface(canvas_);
        canvas_ = canvas;
    }
    // The window size may have changed along with the surface, so the picture rectangle and scale
    // maps are recomputed.
    SetLayout(fullScreen_, barHeight_, presentation_);
}

bool SdlPresenter::SurfaceChanged() {
    if (gpu_) return false;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A resized window's old surface is freed by SDL: compare the pointers before reading it.
    const SDL_Surface* current = SDL_GetWindowSurface(window_);
    // True when there is no surface yet, SDL handed out a new one, or the window's size no longer
    // matches it.
    return !target_ || current != target_ || target_->w != w || target_->h != h;
}

void SdlPresenter::SetLayout(bool fullScreen, int barHeight, const Presentation& presentation) {
    fullScreen_ = fullScreen;
    barHeight_ = barHeight;
    presentation_ = presentation;
    int w = 0;
    int h = 0;
    if (gpu_) {
        // On the GPU the output size is in pixels, which can exceed the window's size in points on
        // high-density displays; the software path works in window units.
        SDL_GetRendererOutputSize(gpu_, &w, &h);
    } else {
        SDL_GetWindowSize(window_, &w, &h);
    }
    int pixelsX = 1;
    int pointsX = 1;
    int pixelsY = 1;
    int pointsY = 1;
    PixelRatio(&pixelsX, &pointsX, &pixelsY, &pointsY);
    // The bar height is given in points and scaled to pixels: with a 20-point bar and 2 pixels per
    // point, the picture starts 40 pixels down. Full screen has no bar.
    const int bar = fullScreen_ ? 0 : barHeight_ * pixelsY / pointsY;
    const ViewRect view = FitPicture({0, bar, w, std::max(1, h - bar)}, canvasWidth_, canvasHeight_,
                                     presentation_.integerScale);
    // Kept at least 1x1, since the scale maps and ToWindow divide by this size.
    pictureRect_ = SDL_Rect{view.x, view.y, std::max(1, view.w), std::max(1, view.h)};
    if (texture_) {
        SDL_SetTextureScaleMode(texture_,
                                presentation_.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    // The smooth copy has the old rectangle's size, so it is dropped here and rebuilt on next use.
    if (smoothCopy_) SDL_FreeSurface(smoothCopy_);
    smoothCopy_ = nullptr;
    smoothStale_ = true;
    UpdateScaleMaps();
}

void SdlPresenter::PixelRatio(int* pixelsX, int* pointsX, int* pixelsY, int* pointsY) const {
    SDL_GetWindowSize(window_, pointsX, pointsY);
    *pixelsX = *pointsX;
    *pixelsY = *pointsY;
    if (gpu_) SDL_GetRendererOutputSize(gpu_, pixelsX, pixelsY);
    // A minimized or zero-size window would make the ratio divide by zero, so 1:1 is used instead.
    if (*pointsX <= 0 || *pointsY <= 0 || *pixelsX <= 0 || *pixelsY <= 0)
        *pixelsX = *pointsX = *pixelsY = *pointsY = 1;
}

bool SdlPresenter::CopyPicture(std::vector<std::uint32_t>* xrgb, int* width, int* height) const {
    // There is no picture before the first present. The copy is converted to 32-bit XRGB with rows
    // packed at width*4 bytes.
    if (!canvas_ || !presented_) return false;
    xrgb->assign(static_cast<size_t>(canvasWidth_) * canvasHeight_, 0);
    *width = canvasWidth_;
    *height = canvasHeight_;
    return SDL_ConvertPixels(canvasWidth_, canvasHeight_, canvas_->format->format, canvas_->pixels,
                             canvas_->pitch, SDL_PIXELFORMAT_RGB888, xrgb->data(),
                             canvasWidth_ * 4) == 0;
}

// Filtering is used only when the picture is actually scaled and the canvas has 4-byte pixels, the
// only kind this path stretches.
bool SdlPresenter::Smooth() const {
    return presentation_.smooth &&
           (pictureRect_.w != canvasWidth_ || pictureRect_.h != canvasHeight_) && canvas_ &&
           canvas_->format->BytesPerPixel == 4;
}

// The smooth path scales the whole picture at once: a filtered pixel depends on its neighbours.
void SdlPresenter::RefreshSmoothCopy() {
    // Scales the whole canvas into smoothCopy_ at most once per stale mark, however many regions
    // DrawPicture asks for in one compose.
    if (!smoothStale_) return;
    if (!smoothCopy_) {
        smoothCopy_ = SDL_CreateRGBSurfaceWithFormat(0, pictureRect_.w, pictureRect_.h, 32,
                                                     canvas_->format->format);
    }
    if (smoothCopy_) SDL_SoftStretchLinear(canvas_, nullptr, smoothCopy_, nullptr);
    smoothStale_ = false;
}

void SdlPresenter::UpdateScaleMaps() {
    // Window column x shows canvas column floor(x * canvasWidth_ / pictureRect_.w), and rows work
    // alike: a 640-wide canvas in 960 columns maps 0,1,2,3 to 0,0,1,2. The 64-bit products keep
    // large sizes from overflowing.
    columnMap_.resize(static_cast<size_t>(pictureRect_.w));
    rowMap_.resize(static_cast<size_t>(pictureRect_.h));
    for (int x = 0; x < pictureRect_.w; ++x)
        columnMap_[x] = static_cast<int>(std::int64_t{x} * canvasWidth_ / pictureRect_.w);
    for (int y = 0; y < pictureRect_.h; ++y)
        rowMap_[y] = static_cast<int>(std::int64_t{y} * canvasHeight_ / pictureRect_.h);
}

SdlPresenter::Region SdlPresenter::ToWindow(int left, int top, int right, int bottom) const {
    // Rounds up: the first window column showing canvas column v is ceil(v * to / from), the
    // inverse of the floor in UpdateScaleMaps. With 640 to 960, v = 1 gives ceil(1.5) = 2, where
    // canvas column 1 first appears. Right and bottom give exclusive ends the same way.
    auto map = [](int v, int from, int to) {
        return static_cast<int>((std::int64_t{v} * to + from - 1) / from);
    };
    return Region{pictureRect_.x + map(left, canvasWidth_, pictureRect_.w),
                  pictureRect_.y + map(top, canvasHeight_, pictureRect_.h),
                  pictureRect_.x + map(right, canvasWidth_, pictureRect_.w),
                  pictureRect_.y + map(bottom, canvasHeight_, pictureRect_.h)};
}

void SdlPresenter::Present(const Picture& picture, int left, int top, int right, int bottom) {
    const std::uint32_t format = SdlFormat(picture.pixelFormat);
    if (format == SDL_PIXELFORMAT_UNKNOWN || !picture.bits) return;
    // A new picture size remakes the canvas, in the target's format when there is a target, and
    // redoes the layout for the new aspect.
    if (picture.width != canvasWidth_ || picture.height != canvasHeight_ || !canvas_) {
        canvasWidth_ = picture.width;
        canvasHeight_ = picture.height;
        if (canvas_) SDL_FreeSurface(canvas_);
        const std::uint32_t canvasFormat =
            target_ ? target_->format->format : std::uint32_t{SDL_PIXELFORMAT_RGB888};
        canvas_ = SDL_CreateRGBSurfaceWithFormat(0, canvasWidth_, canvasHeight_, 32, canvasFormat);
        SetLayout(fullScreen_, barHeight_, presentation_);
    }
    // The rectangle is clipped to the picture, and an empty result presents nothing.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, picture.width);
    bottom = std::min(bottom, picture.height);
    if (!canvas_ || left >= right || top >= bottom) return;
    // BGR24 source rows are read at 3 bytes per pixel. Source and destination are both addressed
    // at the clipped rectangle's corner.
    const int bytes = format == SDL_PIXELFORMAT_BGR24 ? 3 : SDL_BYTESPERPIXEL(format);
    const std::uint8_t* source = picture.bits + top * picture.pitch + left * bytes;
    auto* out = static_cast<std::uint8_t*>(canvas_->pixels) + top * canvas_->pitch +
                left * canvas_->format->BytesPerPixel;
    SDL_ConvertPixels(right - left, bottom - top, format, source, picture.pitch,
                      canvas_->format->format, out, canvas_->pitch);
    // From here on CopyPicture returns the canvas.
    presented_ = true;
    if (gpu_) {
        if (!texture_) {
            texture_ = SDL_CreateTexture(gpu_, canvas_->format->format, SDL_TEXTUREACCESS_STREAMING,
                                         canvasWidth_, canvasHeight_);
            if (texture_) {
                SDL_SetTextureScaleMode(
                    texture_, presentation_.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            }
        }
        const SDL_Rect rect{left, top, right - left, bottom - top};
        // Only the changed rectangle is uploaded, and pending_ makes the next Compose redraw the
        // frame.
        if (texture_) SDL_UpdateTexture(texture_, &rect, out, canvas_->pitch);
        pending_ = true;
        return;
    }
    if (Smooth()) {
        smoothStale_ = true;
        // A filtered pixel blends its neighbours: the changed rectangle grows by one around.
        left = std::max(left - 1, 0);
        top = std::max(top - 1, 0);
        right = std::min(right + 1, canvasWidth_);
        bottom = std::min(bottom + 1, canvasHeight_);
    }
    pendingRegions_.push_back(ToWindow(left, top, right, bottom));
}

void SdlPresenter::Compose(ImDrawData* overlay, bool all, bool rebuilt) {
    // A replaced or resized surface holds nothing of the old frame, so everything is repainted.
    if (SurfaceChanged()) {
        RebuildSoftwareTarget();
        all = true;
    }
    bool overlayChanged = false;
    // The hash is taken only when the overlay's draw data was rebuilt; otherwise the overlay
    // counts as unchanged.
    if (rebuilt) {
        const std::uint64_t hash = HashOverlay(overlay);
        overlayChanged = hash != overlayHash_;
        overlayHash_ = hash;
    }
    if (gpu_) {
        // The GPU path clears and redraws the whole frame, so it runs only when something changed.
        if (all || pending_ || overlayChanged) ComposeGpu(overlay);
        return;
    }
    // The queue is taken over here, so regions presented after this compose go to the next one.
    std::vector<Region> regions = std::move(pendingRegions_);
    pendingRegions_.clear();
    // A full redraw replaces the queued regions with the whole surface.
    if (all && target_) regions.assign(1, Region{0, 0, target_->w, target_->h});
    ComposeSoftware(overlay, std::move(regions), overlayChanged);
}

void SdlPresenter::ComposeGpu(ImDrawData* overlay) {
    SDL_SetRenderDrawColor(gpu_, 0, 0, 0, 255);
    SDL_RenderClear(gpu_);
    if (texture_) SDL_RenderCopy(gpu_, texture_, nullptr, &pictureRect_);
    if (overlay) ImGui_ImplSDLRenderer_RenderDrawData(overlay);
    SDL_RenderPresent(gpu_);
    pending_ = false;
}

void SdlPresenter::ComposeSoftware(ImDrawData* overlay, std::vector<Region> regions,
                                   bool overlayChanged) {
    if (!target_) return;
    auto overlaps = [](const Region& a, const Region& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    std::vector<Region> drawn;
    // Each draw list's area is the bounding box of its vertices, rounded outward and clipped to
    // the surface.
    if (overlay) {
        for (int i = 0; i < overlay->CmdListsCount; ++i) {
            const ImDrawList* list = overlay->CmdLists[i];
            if (list->VtxBuffer.Size == 0) continue;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const ImDrawVert& v : list->VtxBuffer) {
                x0 = std::min(x0, v.pos.x);
                y0 = std::min(y0, v.pos.y);
                x1 = std::max(x1, v.pos.x);
                y1 = std::max(y1, v.pos.y);
            }
            Region r{std::max(0, static_cast<int>(std::floor(x0))),
                     std::max(0, static_cast<int>(std::floor(y0))),
                     std::min(target_->w, static_cast<int>(std::ceil(x1)) + 1),
                     std::min(target_->h, static_cast<int>(std::ceil(y1)) + 1)};
            if (r.left < r.right && r.top < r.bottom) drawn.push_back(r);
        }
    }
    bool redrawOverlay = overlayChanged;
    for (const Region& r : regions) {
        // Repainting the picture over any part of the overlay would erase it, so in that case the
        // overlay is drawn again.
        for (const Region& o : drawn) redrawOverlay = redrawOverlay || overlaps(r, o);
    }
    if (redrawOverlay) {
        // The old overlay areas are repainted so nothing of the overlay remains where it no longer
        // draws, and the new areas receive it. overlayRegions_ remembers the new areas for next
        // time.
        regions.insert(regions.end(), overlayRegions_.begin(), overlayRegions_.end());
        regions.insert(regions.end(), drawn.begin(), drawn.end());
        overlayRegions_ = drawn;
    }
    if (regions.empty()) return;
    // The overlay's renderer leaves its last clip rectangle on the surface.
    SDL_SetClipRect(target_, nullptr);
    // The picture goes down first and the overlay is drawn on top.
    for (const Region& r : regions) DrawPicture(target_, r);
    if (redrawOverlay && overlay && software_) {
        ImGui_ImplSDLRenderer_RenderDrawData(overlay);
        SDL_RenderFlush(software_);  // the renderer batches: draw now, before the rectangles go out
    }
    std::vector<SDL_Rect> rects;
    // Regions are clamped to the surface before SDL copies them to the window, and empty ones are
    // skipped.
    for (const Region& r : regions) {
        const int left = std::max(r.left, 0);
        const int top = std::max(r.top, 0);
        const int right = std::min(r.right, target_->w);
        const int bottom = std::min(r.bottom, target_->h);
        if (left < right && top < bottom)
            rects.push_back(SDL_Rect{left, top, right - left, bottom - top});
    }
    if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void SdlPresenter::DrawPicture(SDL_Surface* target, const Region& r) {
    const Region p{pictureRect_.x, pictureRect_.y, pictureRect_.x + pictureRect_.w,
                   pictureRect_.y + pictureRect_.h};
    // Any part of the region outside the picture belongs to the border and must be black. The
    // whole region is filled, and the picture part is painted over below.
    if (r.left < p.left || r.top < p.top || r.right > p.right || r.bottom > p.bottom) {
        SDL_Rect whole{r.left, r.top, r.right - r.left, r.bottom - r.top};
        SDL_FillRect(target, &whole, SDL_MapRGB(target->format, 0, 0, 0));
    }
    const Region inside{std::max(r.left, p.left), std::max(r.top, p.top),
                        std::min(r.right, p.right), std::min(r.bottom, p.bottom)};
    if (!canvas_ || inside.left >= inside.right || inside.top >= inside.bottom) return;
    // An unscaled picture is a plain blit, which also converts the format if needed.
    if (pictureRect_.w == canvasWidth_ && pictureRect_.h == canvasHeight_) {
        SDL_Rect from{inside.left - p.left, inside.top - p.top, inside.right - inside.left,
                      inside.bottom - inside.top};
        SDL_Rect to{inside.left, inside.top, from.w, from.h};
        SDL_BlitSurface(canvas_, &from, target, &to);
        return;
    }
    // A scaled, smooth picture is blitted from the filtered copy at the same offset. If that copy
    // could not be made, drawing falls back to nearest scaling.
    if (Smooth()) {
        RefreshSmoothCopy();
        if (smoothCopy_) {
            SDL_Rect from{inside.left - p.left, inside.top - p.top, inside.right - inside.left,
                          inside.bottom - inside.top};
            SDL_Rect to{inside.left, inside.top, from.w, from.h};
            SDL_BlitSurface(smoothCopy_, &from, target, &to);
            return;
        }
    }
    ScaleInto(target, inside);
}

void SdlPresenter::ScaleInto(SDL_Surface* target, const Region& r) {
    // The surface is locked around the direct pixel writes when SDL requires it. Depths other than
    // 2, 3 or 4 bytes draw nothing.
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    switch (target->format->BytesPerPixel) {
        case 4:
            ScaleRows<4>(canvas_, target, r.left, r.top, r.right, r.bottom, pictureRect_.x,
                         pictureRect_.y, columnMap_, rowMap_);
            break;
        case 3:
            ScaleRows<3>(canvas_, target, r.left, r.top, r.right, r.bottom, pictureRect_.x,
                         pictureRect_.y, columnMap_, rowMap_);
            break;
        case 2:
            ScaleRows<2>(canvas_, target, r.left, r.top, r.right, r.bottom, pictureRect_.x,
                         pictureRect_.y, columnMap_, rowMap_);
            break;
        default:
            break;
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

}  // namespace platform
