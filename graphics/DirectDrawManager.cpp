/*
 * Keeps one process-wide manager that decides the pixel format each new surface gets and tracks
 * the surfaces that must be rebuilt when the display loses them. Init must run before surfaces are
 * created, since it resets the format and forgets every registration. Surfaces register themselves
 * when created and unregister on release. CheckSurfaceLost and Reload rebuild surfaces through
 * Recreate, which releases each one and makes it again from its remembered file or size.
 */
#include "graphics/DirectDrawManager.h"

#include <algorithm>
#include <string>

#include "base/ErrorLog.h"
#include "graphics/DirectDrawSurface.h"
#include "graphics/PixelFormat.h"
#include "platform/System.h"

CDirectDrawManager& DirectDrawManager() {
    static CDirectDrawManager manager;
    return manager;
}

int CDirectDrawManager::Init(platform::WindowId gameWindow, int, int dibSwitch) {
    ErrorLog().Log("CDirectDrawManager::Init()");
    // Starts from the failed state, so an early return leaves no display open.
    directDraw = 0;
    SetDisplay(0, PixelFormatDib);
    surfaces_.clear();
    if (dibSwitch) {
        SetDisplay(1, PixelFormatDib);
        return 0;
    }
    const int format = platform::Sys().DisplayPixelFormat();
    // A format is usable only when its pixel size is known and it is not the DIB format; otherwise
    // Init returns the error with directDraw left at 0 and no window stored.
    const int result =
        BytesPerPixel(format) > 0 && format != PixelFormatDib ? 0 : kDderrNoDirectDrawHw;
    ErrorLog().Log("DirectDrawCreate = %d", result);
    if (result != 0) {
        ErrorLog().Log("DDERR_NODIRECTDRAWHW");
        return result;
    }
    SetDisplay(0, format);
    directDraw = 1;
    ErrorLog().Log("SetCooperativeLevel = %d", 0);
    window = gameWindow;
    return 0;
}

int CDirectDrawManager::CreatePrimary(CDirectDrawSurface& surface) {
    if (surface.isPrimary || !directDraw) return 1;
    ErrorLog().Log("CreateClipper = %d", 0);
    ErrorLog().Log("SetHWnd = %d", 0);
    surface.pixelFormat = pixelFormat;
    surface.isPrimary = 1;
    surface.memoryCaps = kVideoMemory;
    return 0;
}

void CDirectDrawManager::SetDisplay(int dibSwitch, int displayFormat) {
    dibMode = dibSwitch;
    pixelFormat = dibSwitch ? 0 : displayFormat;
}

int CDirectDrawManager::CreateSurface(CDirectDrawSurface& surface, int width, int height,
                                      std::uint32_t caps) {
    return surface.Create(width, height, caps);
}

int CDirectDrawManager::CreateSurfaceFromFile(CDirectDrawSurface& surface, std::string_view name,
                                              int useArchive) {
    return surface.CreateFromFile(name, useArchive ? archive : nullptr);
}

void CDirectDrawManager::Register(CDirectDrawSurface* surface) {
    // Registering twice keeps a single entry, so the Register calls made while recreating do not
    // grow the list.
    if (!IsRegistered(surface)) surfaces_.push_back(surface);
}

void CDirectDrawManager::Unregister(CDirectDrawSurface* surface) {
    std::erase(surfaces_, surface);
}

bool CDirectDrawManager::IsRegistered(const CDirectDrawSurface* surface) const {
    return std::find(surfaces_.begin(), surfaces_.end(), surface) != surfaces_.end();
}

void CDirectDrawManager::Recreate(CDirectDrawSurface& surface) {
    // Size, file and archive are read before Release clears them, and the repaint and primary
    // flags are carried across the rebuild.
    int width = surface.Width();
    int height = surface.Height();
    std::uint32_t caps = surface.memoryCaps;
    std::string file = surface.surfaceFileName;
    const CArchive* from = surface.SourceArchive();
    std::int32_t repaint = surface.repaintOnPaint;
    std::int32_t primary = surface.isPrimary;
    surface.Release();
    if (!file.empty())
        surface.CreateFromFile(file, from);
    else
        surface.Create(width, height, caps);
    surface.repaintOnPaint = repaint;
    surface.isPrimary = primary;
}

void CDirectDrawManager::CheckSurfaceLost() {
    // Recreating unregisters and registers again, so walk a copy of the list.
    std::vector<CDirectDrawSurface*> snapshot = surfaces_;
    for (CDirectDrawSurface* surface : snapshot) {
        int result = surface->Restore();
        // Restore reports non-zero only for a lost surface that has pixels, outside DIB mode.
        if (result == 0) continue;
        if (const char* name = RestoreErrorName(result)) ErrorLog().Log("Restore %s", name);
        Recreate(*surface);
    }
}

void CDirectDrawManager::Reload() {
    ErrorLog().Log("CDirectDrawManager::Reload");
    if (dibMode) return;
    std::vector<CDirectDrawSurface*> snapshot = surfaces_;
    for (CDirectDrawSurface* surface : snapshot) Recreate(*surface);
}

void CDirectDrawManager::MarkAllLost() {
    for (CDirectDrawSurface* surface : surfaces_) surface->SetLost();
}
