/*
 * Owns the back buffer that screens draw into and sends it to the window each frame. Present, the
 * task's phase-0 procedure, calls Flip and then waits on the frame timer. Flip sends the changed
 * rectangle, or the whole picture in DIB mode, to the window. When the game is deactivated,
 * WndProc saves the picture into savedPicture; after a display-change message has made the
 * surfaces again, it copies the picture back. SetFullScreen raises modeChanging so that messages
 * handled during the switch skip that reload.
 */
#include "graphics/Draw.h"

#include <cstring>
#include <string>

#include "base/ErrorLog.h"
#include "graphics/DirectDrawManager.h"
#include "graphics/PixelFormat.h"
#include "platform/System.h"
#include "res/Text.h"

const char* DisplayMessageName(std::uint32_t message) {
    switch (message) {
        case platform::WM_DISPLAYCHANGE:
            return "WM_DISPLAYCHANGE";
        case platform::WM_DEVMODECHANGE:
            return "WM_DEVMODECHANGE";
        case platform::WM_SYSCOLORCHANGE:
            return "WM_SYSCOLORCHANGE";
        case platform::WM_QUERYNEWPALETTE:
            return "WM_QUERYNEWPALETTE";
        case platform::WM_PALETTEISCHANGING:
            return "WM_PALETTEISCHANGING";
        case platform::WM_PALETTECHANGED:
            return "WM_PALETTECHANGED";
        default:
            return nullptr;
    }
}

namespace {

// Widens a colour field to 8 bits so that its maximum becomes 255.
std::uint32_t Widen(std::uint32_t v, int bits) {
    // The field is moved to the top of the byte and its top bits are repeated below it. A 5-bit 31
    // gives 248 | 7 = 255, a 6-bit 63 gives 252 | 3 = 255, and 0 stays 0.
    return (v << (8 - bits)) | (v >> (2 * bits - 8));
}

// The surface's picture as 24-bit B, G, R rows in `dib` (the same size).
void CopyToDib(CDirectDrawSurface& surface, CDIB& dib) {
    const std::uint8_t* bits = surface.Lock();
    // If the surface has no pixels or the sizes differ, nothing is copied and the DIB keeps its
    // old contents.
    if (!bits || !dib.IsCreated() || dib.width != surface.Width() || dib.height != surface.Height())
        return;
    const int pitch = surface.Pitch();
    DispatchFormat(surface.pixelFormat, [&](auto fmt) {
        using F = decltype(fmt);
        for (int y = 0; y < dib.height; ++y) {
            // Rows are stepped by the surface's pitch rather than by width times pixel size. The
            // ptrdiff_t keeps the row offset out of int arithmetic.
            const std::uint8_t* in = bits + static_cast<std::ptrdiff_t>(pitch) * y;
            std::uint8_t* out = dib.Row(y);
            for (int x = 0; x < dib.width; ++x, out += 3) {
                const std::uint32_t p = F::Load(in + x * F::kBytes);
                // 16-bit formats keep red in kFields[0], but the DIB wants blue first. So the
                // fields are written in reverse order, each widened to 8 bits.
                if constexpr (F::kPacked16) {
                    out[0] =
                        static_cast<std::uint8_t>(Widen(F::kFields[2].Get(p), F::kFields[2].bits));
                    out[1] =
                        static_cast<std::uint8_t>(Widen(F::kFields[1].Get(p), F::kFields[1].bits));
                    out[2] =
                        static_cast<std::uint8_t>(Widen(F::kFields[0].Get(p), F::kFields[0].bits));
                } else {
                    // 24- and 32-bit pixels load as 0x(XX)RRGGBB, so the low three bytes are
                    // already blue, green and red. A 32-bit pixel's top byte is dropped.
                    out[0] = static_cast<std::uint8_t>(p);
                    out[1] = static_cast<std::uint8_t>(p >> 8);
                    out[2] = static_cast<std::uint8_t>(p >> 16);
                }
            }
        }
    });
}

}  // namespace

CDraw::CDraw() {
    name = "CDraw::Flip";
    listenerName = "CDraw";
    SetProc(0, &CDraw::Present);
}

int CDraw::Initialize(WindowId gameWindow, int width, int height, bool startFullScreen,
                      std::uint32_t caps, bool dibSwitch) {
    CDisplayMode::Initialize(gameWindow, width, height);
    CDirectDrawManager& manager = DirectDrawManager();
    // A failed Init is only logged. CreateBackBuffer falls back to DIB mode if no surface can be
    // made.
    if (manager.Init(gameWindow, 0, dibSwitch ? 1 : 0) != 0) {
        ErrorLog().Log("%s", res::Sjis(u8"DirectDrawManagerの初期化に失敗"));
    }
    // The lambda holds this, so the manager's flip callback is only valid while this object
    // exists.
    manager.flip = [this] { Flip(); };
    if (manager.CreatePrimary(primary) != 0)
        ErrorLog().Log("%s", res::Sjis(u8"PrimarySurfaceの作成に失敗"));
    CreateBackBuffer(caps);
    backBuffer.repaintOnPaint = 1;
    timer.SetFps(30);
    // Full screen is entered only after the back buffer exists, because SetFullScreen ends with a
    // repaint from it.
    if (startFullScreen) SetFullScreen(true);
    // savedPicture has the game size, which CopyToDib requires of the back buffer before it copies
    // anything.
    savedPicture.CreateBlank(width, height);
    return 1;
}

void CDraw::CreateBackBuffer(std::uint32_t caps) {
    CDirectDrawManager& manager = DirectDrawManager();
    // A surface is tried only when the manager is in DIB mode or has a DirectDraw object.
    // Otherwise, or if creation fails, the steps below switch the display and the primary to the
    // DIB code and create the back buffer again.
    if (manager.dibMode || manager.directDraw) {
        if (manager.CreateSurface(backBuffer, gameWidth, gameHeight, caps) == 0) return;
    }
    // No display surface for the back buffer: from now on every picture is a 24-bit DIB.
    const char* failed = res::Sjis(u8"SecondarySurfaceの作成に失敗");
    ErrorLog().Log("%s", failed);
    const std::string text = failed + std::to_string(kDderrNoDirectDrawHw);
    platform::Sys().MessageBox(window, text, "", platform::MB_OK);
    manager.SetDisplay(1, PixelFormatDib);
    primary.pixelFormat = PixelFormatDib;
    manager.CreateSurface(backBuffer, gameWidth, gameHeight, caps);
}

void CDraw::Present() {
    // While a movie draws into the window, the flip is skipped, but the frame wait still paces the
    // task.
    if (!movieActive) Flip();
    timer.WaitFrame();
}

void CDraw::Flip() {
    // The layout codes of the presenter are the surfaces' own (0: 24-bit B, G, R).
    const platform::Picture picture{backBuffer.Lock(), backBuffer.Width(), backBuffer.Height(),
                                    backBuffer.Pitch(), backBuffer.pixelFormat};
    if (!picture.bits) return;
    if (primary.pixelFormat == PixelFormatDib) {
        // DIB pictures keep no changed rectangle: the whole picture goes to the window.
        platform::Sys().Present(picture, 0, 0, picture.width, picture.height);
        return;
    }
    const Rect dirty = backBuffer.GetDirty();
    // When the menu bar shows in full screen, everything below the bar is presented whatever the
    // dirty rectangle says. For example, a 20-pixel bar over 640x480 presents rows 20 to 480.
    // Otherwise only the changed rectangle is presented, and nothing if it is empty.
    if (fullScreen && menuOffset != 0) {
        // The rows under the menu bar stay hidden; the rest is presented every frame.
        platform::Sys().Present(picture, 0, menuOffset, picture.width, picture.height);
    } else if (!dirty.IsEmpty()) {
        platform::Sys().Present(picture, dirty.left, dirty.top, dirty.right, dirty.bottom);
    }
    // Each non-DIB path clears the rectangle, so the next frame holds only what is drawn after
    // this flip.
    backBuffer.ClearDirty();
}

void CDraw::Repaint() {
    backBuffer.HandleMessage(platform::WM_PAINT);
}

void CDraw::SetFullScreen(bool on) {
    // Display messages handled while this flag is set skip the reload and restore in WndProc.
    modeChanging = true;
    fullScreen = on;
    if (on) ErrorLog().Log("setdisplaymode fullscreen");
    SwitchWindow(on);
    // For example, with a 640-pixel-wide desktop and a 640-pixel game, leaving full screen goes
    // straight back to it. fullScreen is set again to match.
    if (!on && platform::Sys().DesktopWidth() == gameWidth) {
        fullScreen = true;
        ErrorLog().Log("setdisplaymode fullscreen");
        SwitchWindow(true);
    }
    // Surfaces that the mode change may have lost are checked before the repaint uses them.
    DirectDrawManager().CheckSurfaceLost();
    // The window changed its size: show the whole picture in it again.
    Repaint();
    modeChanging = false;
}

void CDraw::SavePicture() {
    if (DirectDrawManager().dibMode) {
        // In DIB mode the back buffer already holds 24-bit rows, so each row is copied directly at
        // width * 3 bytes. An empty back buffer copies nothing.
        for (int y = 0; y < savedPicture.height && backBuffer.HasPixels(); ++y) {
            std::memcpy(savedPicture.Row(y), backBuffer.Row(y),
                        static_cast<size_t>(savedPicture.width) * 3);
        }
        return;
    }
    CopyToDib(backBuffer, savedPicture);
}

void CDraw::LogDisplayMessage(const char* messageName) {
    ErrorLog().Log("%s", res::Sjis(u8"CDraw::WndProcに"));
    ErrorLog().Log("%s", messageName);
    ErrorLog().Log("%s", res::Sjis(u8"が来たよ"));
}

std::int32_t CDraw::WndProc(WindowId w, std::uint32_t message, std::uint32_t wParam,
                            std::int32_t lParam) {
    // The base class's menu-bar handling runs first for every message, and its result is ignored.
    CDisplayMode::WndProc(w, message, wParam, lParam);
    // WM_ACTIVATEAPP with wParam 0 is deactivation. The picture is saved before full screen is
    // left.
    if (message == platform::WM_ACTIVATEAPP && wParam == 0) {
        SavePicture();
        if (fullScreen) SetFullScreen(false);
    } else if (message == platform::WM_DESTROY) {
        if (fullScreen) SetFullScreen(false);
    } else if (message == platform::WM_PAINT) {
        Repaint();
    } else if (const char* messageName = DisplayMessageName(message)) {
        LogDisplayMessage(messageName);
        // Only display changes that SetFullScreen did not cause reload the surfaces and restore
        // the saved picture.
        if (!modeChanging) {
            DirectDrawManager().Reload();
            backBuffer.CopyFromDib(savedPicture);
        }
    }
    return 0;
}
