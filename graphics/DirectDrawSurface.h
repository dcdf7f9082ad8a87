#pragma once
// Every picture of the engine: a CDIB extended by a pixel store in the display's pixel format
// (the DirectDraw surface), its alpha plane, a dirty rectangle and the software blitters. In DIB
// mode the CDIB itself is the pixel store and the blitters run their 24-bit twins.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "graphics/DIB.h"
#include "graphics/Rect.h"

inline constexpr std::uint32_t kSystemMemory = 0x800;
inline constexpr std::uint32_t kVideoMemory = 0x4000;

inline constexpr int BlendCopy = 0;
inline constexpr int BlendColorKey = 1;
inline constexpr int BlendAlpha = 2;

// Blit results.
enum class BltResult {
    Done,
    TargetLock,  // also: the clip left nothing (Blt)
    SourceLock,
    NoSurface,  // also: the clip left nothing (ZoomAlphaBlt)
    SameSurface,
};

// DirectDraw's result codes that the restore step names in the log.
inline constexpr int kDderrWrongMode = static_cast<int>(0x8876024Bu);
inline constexpr int kDderrSurfaceLost = static_cast<int>(0x887601C2u);
inline constexpr int kDderrNoDirectDrawHw = static_cast<int>(0x887600FFu);
// "DDERR_..." for the eight codes the restore step logs, else null.
const char* RestoreErrorName(int code);

// The DirectDraw surface description kept at creation (height without the spare rows).
struct SurfaceDesc {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;  // bytes per row
    std::int32_t bitCount = 0;
};

class CDirectDrawSurface : public CDIB {
  public:
    CDirectDrawSurface();
    ~CDirectDrawSurface() override;

    // Paint messages (15): marks the whole back buffer dirty and runs the display's flip.
    void HandleMessage(std::uint32_t message) override;
    void Release() override;

    // A blank surface in the display's format (a 24-bit DIB in DIB mode); registers it.
    // 0 success; 1 when it exists already or cannot be made.
    int Create(int width, int height, std::uint32_t caps = kSystemMemory);
    // A picture read from the archive (or a loose file when null) into a new system-memory
    // surface; results as CDIB::Read. The file is remembered for reloading.
    int CreateFromFile(std::string_view name, const CArchive* archive);

    bool HasPixels() const;
    int Width() const;
    int Height() const;
    int Pitch() const;
    // Pixel memory of the store; null when there is none or it cannot be locked (lost video
    // memory). System-memory surfaces are never really locked.
    std::uint8_t* Lock();
    void Unlock() {}

    void ClearDirty() { dirty = Rect{}; }
    bool IsDirty() const { return !dirty.IsZero(); }
    const Rect& GetDirty() const { return dirty; }
    void AddDirty(const Rect& r) { UnionRect(dirty, r); }

    // 0 when the surface memory is intact, otherwise DirectDraw's code; the restore step then
    // recreates the surface.
    int Restore();
    // The display lost this surface's memory (display change, another program took the screen).
    void SetLost() { lost_ = true; }
    bool IsLost() const { return lost_; }
    std::string_view SourceName() const;
    const CArchive* SourceArchive() const { return sourceArchive_; }

    // --- blitters (results as the constants above unless stated) ---
    BltResult FillRect(int x, int y, int w, int h, int r, int g, int b);
    BltResult Blt(int x, int y, int w, int h, CDirectDrawSurface& source, int sx, int sy,
                  int blendMode);
    // The per-pixel alpha blend behind Blt mode 2 on an already clipped rectangle.
    BltResult InnerAlphaBlt(int x, int y, int w, int h, CDirectDrawSurface& source, int sx, int sy);
    // The whole source scaled by scale / 1024, bilinear, blended by its alpha plane.
    BltResult ZoomAlphaBlt(int x, int y, CDirectDrawSurface& source, int scale);
    // The source rotated (1024 steps a turn) and scaled by scale / 1024 about its centre, which
    // lands on the centre of the target rectangle; nearest pixel, no blending.
    BltResult RotateZoomBlt(int x, int y, int w, int h, CDirectDrawSurface& source, int angle,
                            float scale);
    // Brightening overlay; colour-key source pixels are skipped.
    BltResult ScreenBlt(int x, int y, int w, int h, CDirectDrawSurface& source, int sx, int sy);
    // Scaled copy of the source rectangle onto the target rectangle, nearest pixel.
    BltResult StretchBlt(int x, int y, int w, int h, CDirectDrawSurface& source, int sx, int sy,
                         int sw, int sh);
    // Target rectangle = background at (x, y) blended with the source at (sx, sy) by one opacity;
    // returns what it drew.
    Rect OpacityBlt(CDirectDrawSurface& background, int x, int y, int w, int h,
                    CDirectDrawSurface& source, int sx, int sy, int opacity);
    // The masked blend: target = first and second mixed per pixel by `weights` (width x height
    // bytes, the share of the second), with the arithmetic of InnerAlphaBlt.
    BltResult CrossFade(CDirectDrawSurface& first, CDirectDrawSurface& second,
                        std::span<const std::uint8_t> weights);
    BltResult TintRect(int x, int y, int w, int h, int opacity, int r, int g, int b);
    BltResult TintAll(int opacity, int r, int g, int b);
    // Copies the source rectangle with (r, g, b) blended over every pixel at `opacity`;
    // colour-key pixels of the source are skipped.
    BltResult TintBlt(int x, int y, int w, int h, CDirectDrawSurface& source, int sx, int sy, int r,
                      int g, int b, int opacity);
    // Target = source + amount per channel, saturating.
    BltResult Brighten(CDirectDrawSurface& source, int amount);
    BltResult Negate();
    // Grey noise over the whole surface (the rectangle limits only the DIB twin).
    BltResult Noise(int x, int y, int w, int h);
    // Bresenham lines clipped to the surface; `rgb` is 0xRRGGBB.
    BltResult DrawLine(int x0, int y0, int x1, int y1, std::uint32_t rgb);
    BltResult DrawLineBlend(int x0, int y0, int x1, int y1, std::uint32_t rgb, int opacity);
    // Particles: the source rectangle scaled into a size x size square centred on (cx, cy),
    // nearest pixel in 16.16 fixed point, blended by the source alpha.
    BltResult ParticleBlt(int cx, int cy, int size, CDirectDrawSurface& source, int sx, int sy,
                          int sw, int sh);
    // The source rectangle rotated by `angle` about the centre of a size x size box centred on
    // (cx, cy) and scaled so its longer side spans the box; 1 when size < 4.0. The second
    // variant blends by the source alpha.
    BltResult RotateBlt(int cx, int cy, float size, CDirectDrawSurface& source, int sx, int sy,
                        int sw, int sh, int angle);
    BltResult RotateAlphaBlt(int cx, int cy, float size, CDirectDrawSurface& source, int sx, int sy,
                             int sw, int sh, int angle);
    // Whole-surface copy from a 24-bit picture of the same size; 1 when the sizes differ.
    BltResult CopyFromDib(const CDIB& dib);

    // Surface fields.
    std::string surfaceFileName;  // the picture file, empty for blank surfaces
    std::uint32_t memoryCaps = kSystemMemory;
    std::uint8_t* cachedBits = nullptr;
    SurfaceDesc desc;
    std::int32_t repaintOnPaint = 0;
    std::int32_t isPrimary = 0;
    std::int32_t pixelFormat = 0;
    Rect dirty;

  private:
    std::unique_ptr<std::uint8_t[]> surface_;  // display-format pixels, two spare rows
    const CArchive* sourceArchive_ = nullptr;
    bool lost_ = false;
};
