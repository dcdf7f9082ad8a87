#pragma once
// The process-wide owner of the display's pixel format, the DIB-mode switch, the picture archive
// used for reloads and the list of surfaces to restore when the display loses them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/WinDefs.h"

class CArchive;
class CDirectDrawSurface;

class CDirectDrawManager {
  public:
    // Opens the display for the window: DIB mode with the switch, otherwise the display's own
    // pixel format. 0, or DirectDraw's error code when the display offers no usable format.
    int Init(platform::WindowId gameWindow, int unused, int dibSwitch);
    // Makes `surface` the window's primary surface: it takes the display's format and is marked
    // primary; it holds no pixels (the window shows what is presented). 0, or 1 when there is no
    // display (DIB mode) or the surface is primary already.
    int CreatePrimary(CDirectDrawSurface& surface);

    // The display's set-up: DIB mode (every surface a 24-bit DIB) or the display's pixel format
    // code for every surface created from now on.
    void SetDisplay(int dibSwitch, int displayFormat);
    // Used to fall back to DIB pixels (code 0).
    void SetPixelFormat(int code) { pixelFormat = code; }
    void SetArchive(const CArchive* pictures) { archive = pictures; }

    // Creation through the manager: a blank surface in the display's format, or a picture read
    // from the picture archive (useArchive 1) or as a loose file. Results as the surface's.
    int CreateSurface(CDirectDrawSurface& surface, int width, int height, std::uint32_t caps);
    int CreateSurfaceFromFile(CDirectDrawSurface& surface, std::string_view name, int useArchive);

    void Register(CDirectDrawSurface* surface);
    void Unregister(CDirectDrawSurface* surface);
    std::size_t Count() const { return surfaces_.size(); }
    bool IsRegistered(const CDirectDrawSurface* surface) const;

    // Restores every registered surface that reports loss: pictures are read again from their
    // files, blank surfaces recreated empty.
    void CheckSurfaceLost();
    // The same for every registered surface without asking (display change); nothing in DIB mode.
    void Reload();
    // Marks every registered surface lost (what the display reports after losing its memory).
    void MarkAllLost();

    const char* objectName = "CDirectDrawManager";
    std::int32_t dibMode = 0;
    platform::WindowId window = 0;
    std::int32_t directDraw = 0;  // 1 once a display with a usable pixel format is open
    const CArchive* archive = nullptr;
    std::int32_t pixelFormat = 0;
    // Presents the back buffer; run by the paint hook of the back buffer (set by the display).
    std::function<void()> flip;

  private:
    void Recreate(CDirectDrawSurface& surface);

    std::vector<CDirectDrawSurface*> surfaces_;
};

// The one manager of the process.
CDirectDrawManager& DirectDrawManager();
