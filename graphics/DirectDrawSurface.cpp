/*
 * Implements the surface that keeps pixels either in the CDIB it extends or in a separate buffer
 * in the display's format, chosen per surface by pixelFormat. Width, Height, Pitch and Lock read
 * whichever store is in use, and LockView turns either one into a PixelView for the blitters.
 * Create and CreateFromFile register the surface with the manager, while Release and the
 * destructor unregister it.
 */
#include "graphics/DirectDrawSurface.h"

#include <cstring>

#include "graphics/Bmp.h"
#include "graphics/DirectDrawManager.h"
#include "graphics/Memory.h"
#include "graphics/PixelFormat.h"
#include "graphics/SurfaceView.h"
#include "platform/WinDefs.h"

const char* RestoreErrorName(int code) {
    // Compared as unsigned so the hexadecimal codes match the int values produced by casting them.
    switch (static_cast<std::uint32_t>(code)) {
        case 0x80004005u:
            return "DDERR_GENERIC";
        case 0x80004001u:
            return "DDERR_UNSUPPORTED";
        case 0x8007000Eu:
            return "DDERR_OUTOFMEMORY";
        case 0x80070057u:
            return "DDERR_INVALIDPARAMS";
        case 0x88760082u:
            return "DDERR_INVALIDOBJECT";
        case 0x8876022Eu:
            return "DDERR_IMPLICITLYCREATED";
        case 0x8876024Bu:
            return "DDERR_WRONGMODE";
        case 0x887600E1u:
            return "DDERR_NOEXCLUSIVEMODE";
        default:
            return nullptr;
    }
}

bool DibMode() {
    return DirectDrawManager().dibMode != 0;
}

BltResult LockView(CDirectDrawSurface& surface, PixelView& view, BltResult lockFailure) {
    if (!surface.HasPixels()) return BltResult::NoSurface;
    if (DibMode()) {
        view =
            PixelView{surface.bits, surface.stride, surface.width, surface.height, PixelFormatDib};
        return BltResult::Done;
    }
    // Outside DIB mode a lock failure returns the caller's code, TargetLock or SourceLock, so the
    // result tells which surface failed.
    std::uint8_t* bits = surface.Lock();
    if (!bits) return lockFailure;
    view = PixelView{bits, surface.Pitch(), surface.Width(), surface.Height(), surface.pixelFormat};
    return BltResult::Done;
}

BltResult LockViews(CDirectDrawSurface& target, PixelView& t, CDirectDrawSurface* a, PixelView* av,
                    CDirectDrawSurface* b, PixelView* bv) {
    // Every surface is checked before any is locked; since Unlock does nothing, an early return
    // leaves nothing to undo.
    if (!target.HasPixels() || (a && !a->HasPixels()) || (b && !b->HasPixels()))
        return BltResult::NoSurface;
    if (const BltResult r = LockView(target, t, BltResult::TargetLock); r != BltResult::Done)
        return r;
    if (a)
        if (const BltResult r = LockView(*a, *av, BltResult::SourceLock); r != BltResult::Done)
            return r;
    if (b)
        if (const BltResult r = LockView(*b, *bv, BltResult::SourceLock); r != BltResult::Done)
            return r;
    return BltResult::Done;
}

CDirectDrawSurface::CDirectDrawSurface() {
    objectName = "CDirectDrawSurface";
}

CDirectDrawSurface::~CDirectDrawSurface() {
    DirectDrawManager().Unregister(this);
}

bool CDirectDrawSurface::HasPixels() const {
    return pixelFormat != PixelFormatDib ? surface_ != nullptr : (DibMode() && created != 0);
}

int CDirectDrawSurface::Width() const {
    return pixelFormat != PixelFormatDib ? desc.width : width;
}
int CDirectDrawSurface::Height() const {
    return pixelFormat != PixelFormatDib ? desc.height : height;
}
int CDirectDrawSurface::Pitch() const {
    return pixelFormat != PixelFormatDib ? desc.pitch : stride;
}

std::uint8_t* CDirectDrawSurface::Lock() {
    if (pixelFormat == PixelFormatDib) return bits;
    // Only lost video memory refuses the lock; a lost system-memory surface still hands out its
    // pixels.
    if (lost_ && memoryCaps == kVideoMemory) return nullptr;
    return cachedBits;
}

int CDirectDrawSurface::Create(int w, int h, std::uint32_t caps) {
    CDirectDrawManager& manager = DirectDrawManager();
    int format = manager.dibMode ? PixelFormatDib : manager.pixelFormat;
    // An unknown pixel size also falls back to a DIB; CreateBlank returns 0 and keeps an existing
    // picture.
    if (format == PixelFormatDib || BytesPerPixel(format) == 0) {
        pixelFormat = PixelFormatDib;
        memoryCaps = caps;
        if (CDIB::CreateBlank(w, h) != 0) return 1;
    } else {
        if (surface_) return 1;
        if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return 1;
        // Rows are not padded: width 100 at 2 bytes a pixel gives pitch 200, and h + 2 rows are
        // allocated.
        int pitch = w * BytesPerPixel(format);
        surface_ = AllocateZeroed(static_cast<std::size_t>(pitch) * (h + 2));
        if (!surface_ || alpha.Create(w, h) != 0) {
            Release();
            return 1;
        }
        pixelFormat = format;
        cachedBits = surface_.get();
        desc = SurfaceDesc{w, h, pitch, BytesPerPixel(format) * 8};
        memoryCaps = (caps & kVideoMemory) ? kVideoMemory : kSystemMemory;
    }
    lost_ = false;
    ClearDirty();
    manager.Register(this);
    return 0;
}

int CDirectDrawSurface::CreateFromFile(std::string_view name, const CArchive* archive) {
    if (DibMode()) {
        int result = Read(name, archive);
        if (result != bmp::kOk) return result;
        pixelFormat = PixelFormatDib;
        memoryCaps = kSystemMemory;
    } else {
        CDIB picture;
        int result = picture.Read(name, archive);
        if (result != bmp::kOk) return result;
        // The picture is read into a temporary DIB and then copied into a fresh system-memory
        // surface; a surface that already has pixels refuses.
        if (HasPixels() || Create(picture.width, picture.height, kSystemMemory) != 0)
            return bmp::kMalformed;
        CopyFromDib(picture);
        hasAlpha = picture.hasAlpha;
        // Without an alpha plane in the file, the blank plane made by Create is kept.
        if (hasAlpha) alpha.CopyRect(0, 0, picture.width, picture.height, picture.alpha, 0, 0);
    }
    surfaceFileName.assign(name);
    sourceArchive_ = archive;
    lost_ = false;
    ClearDirty();
    DirectDrawManager().Register(this);
    return bmp::kOk;
}

void CDirectDrawSurface::Release() {
    // Unregisters first and calls CDIB::Release last, which frees the DIB store and the alpha
    // plane.
    DirectDrawManager().Unregister(this);
    surface_.reset();
    cachedBits = nullptr;
    desc = SurfaceDesc{};
    pixelFormat = PixelFormatDib;
    surfaceFileName.clear();
    sourceArchive_ = nullptr;
    lost_ = false;
    ClearDirty();
    CDIB::Release();
}

int CDirectDrawSurface::Restore() {
    // lost_ is cleared only by Create, CreateFromFile and Release, so the error persists until the
    // manager recreates the surface.
    if (!lost_ || !HasPixels() || DibMode()) return 0;
    return kDderrWrongMode;
}

std::string_view CDirectDrawSurface::SourceName() const {
    return DibMode() ? std::string_view(fileName) : std::string_view(surfaceFileName);
}

void CDirectDrawSurface::HandleMessage(std::uint32_t message) {
    if (message != platform::WM_PAINT) return;
    if (!DibMode()) {
        // In display mode only surfaces with repaintOnPaint react, and the whole surface becomes
        // dirty before the flip.
        if (repaintOnPaint == 0) return;
        dirty = Rect{0, 0, Width(), Height()};
    }
    if (DirectDrawManager().flip) DirectDrawManager().flip();
}
