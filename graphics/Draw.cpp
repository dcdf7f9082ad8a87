#include "graphics/Draw.h"

#include <cstring>
#include <string>

#include "app/ErrorLog.h"
#include "platform/System.h"
#include "res/Text.h"

namespace {

// DirectDraw's result when no display device can be used.
constexpr int kDderrNoDirectDrawHw = static_cast<int>(0x887600FFu);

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

}  // namespace

CDraw::CDraw() {
    name = "CDraw::Flip";
    listenerName = "CDraw";
    SetProc(0, &CDraw::Present);
}

int CDraw::Initialize(WindowId gameWindow, int width, int height, bool startFullScreen,
                      std::uint32_t caps, bool dibSwitch) {
    CDisplayMode::Initialize(gameWindow, width, height);
    ErrorLog().Log("CDirectDrawManager::Init()");
    primaryFormat = dibSwitch ? 0 : platform::Sys().DisplayPixelFormat();
    if (!dibSwitch) {
        ErrorLog().Log("DirectDrawCreate = %d", primaryFormat == 0 ? kDderrNoDirectDrawHw : 0);
        if (primaryFormat == 0) {
            ErrorLog().Log("DDERR_NODIRECTDRAWHW");
            ErrorLog().Log("%s", res::Sjis(u8"DirectDrawManagerの初期化に失敗"));
        }
    }
    if (primaryFormat == 0) ErrorLog().Log("%s", res::Sjis(u8"PrimarySurfaceの作成に失敗"));
    CreateBackBuffer(caps);
    backBuffer.repaintOnPaint = 1;
    timer.SetFps(30);
    if (startFullScreen) SetFullScreen(true);
    return 1;
}

void CDraw::CreateBackBuffer(std::uint32_t) {
    if (primaryFormat != 0 && backBuffer.Create(gameWidth, gameHeight, primaryFormat) == 0) return;
    if (primaryFormat != 0 || platform::Sys().DisplayPixelFormat() == 0) {
        // No display surface for the back buffer: from now on every picture is a 24-bit DIB.
        const char* failed = res::Sjis(u8"SecondarySurfaceの作成に失敗");
        ErrorLog().Log("%s", failed);
        const std::string text = failed + std::to_string(kDderrNoDirectDrawHw);
        platform::Sys().MessageBox(window, text, "", platform::MB_OK);
        primaryFormat = 0;
    }
    backBuffer.Create(gameWidth, gameHeight, 0);
}

void CDraw::Present() {
    if (movieActive == 0) Flip();
    timer.WaitFrame();
}

void CDraw::Flip() {
    const platform::Picture picture{backBuffer.Lock(), backBuffer.Width(), backBuffer.Height(),
                                    backBuffer.Pitch(), backBuffer.pixelFormat};
    if (!picture.bits) return;
    if (primaryFormat == 0) {
        // DIB pictures keep no changed rectangle: the whole picture goes to the window.
        platform::Sys().Present(picture, 0, 0, picture.width, picture.height);
        return;
    }
    const Rect dirty = backBuffer.GetDirty();
    if (fullScreen && menuOffset != 0) {
        // The rows under the menu bar stay hidden; the rest is presented every frame.
        platform::Sys().Present(picture, 0, menuOffset, picture.width, picture.height);
    } else if (!dirty.IsEmpty()) {
        platform::Sys().Present(picture, dirty.left, dirty.top, dirty.right, dirty.bottom);
    }
    backBuffer.ClearDirty();
}

void CDraw::Repaint() {
    if (backBuffer.repaintOnPaint)
        backBuffer.AddDirty(Rect{0, 0, backBuffer.Width(), backBuffer.Height()});
    Flip();
}

void CDraw::SetFullScreen(bool on) {
    modeChanging = 1;
    fullScreen = on ? 1 : 0;
    if (on) ErrorLog().Log("setdisplaymode fullscreen");
    SwitchWindow(on);
    if (!on && platform::Sys().DesktopWidth() == gameWidth) {
        fullScreen = 1;
        ErrorLog().Log("setdisplaymode fullscreen");
        SwitchWindow(true);
    }
    // The window changed its size: show the whole picture in it again.
    Repaint();
    modeChanging = 0;
}

void CDraw::SavePicture() {
    const std::uint8_t* bits = backBuffer.Lock();
    if (bits)
        savedPicture.assign(bits,
                            bits + static_cast<size_t>(backBuffer.Pitch()) * backBuffer.Height());
}

void CDraw::RestorePicture() {
    std::uint8_t* bits = backBuffer.Lock();
    if (!bits ||
        savedPicture.size() != static_cast<size_t>(backBuffer.Pitch()) * backBuffer.Height())
        return;
    std::memcpy(bits, savedPicture.data(), savedPicture.size());
    backBuffer.AddDirty(Rect{0, 0, backBuffer.Width(), backBuffer.Height()});
}

void CDraw::LogDisplayMessage(const char* messageName) {
    ErrorLog().Log("%s", res::Sjis(u8"CDraw::WndProcに"));
    ErrorLog().Log("%s", messageName);
    ErrorLog().Log("%s", res::Sjis(u8"が来たよ"));
}

std::int32_t CDraw::WndProc(WindowId w, std::uint32_t message, std::uint32_t wParam,
                            std::int32_t lParam) {
    CDisplayMode::WndProc(w, message, wParam, lParam);
    if (message == platform::WM_ACTIVATEAPP && wParam == 0) {
        SavePicture();
        if (fullScreen) SetFullScreen(false);
    } else if (message == platform::WM_DESTROY) {
        if (fullScreen) SetFullScreen(false);
    } else if (message == platform::WM_PAINT) {
        Repaint();
    } else if (const char* messageName = DisplayMessageName(message)) {
        LogDisplayMessage(messageName);
        if (!modeChanging) RestorePicture();
    }
    return 0;
}
