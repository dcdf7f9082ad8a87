/*
 * Hands out slots of the picture pool. Load and SolidColour take the first slot whose count is 0
 * or less, and AddReference and ReleaseReference count users. Surface returns a slot's surface
 * only while its count is positive. The counts live in the shared headers, so a slot freed there
 * is free here too. Rebuild and ClearAll bring the surfaces back in line with the headers.
 */
#include "graphics/ImagePool.h"

#include "res/Text.h"

namespace scene {

std::string_view SolidColourName() {
    return res::Sjis(u8"指定無し");
}

int ImagePool::FreeSlot() const {
    // The lowest free index wins, so freed slots are reused from the bottom.
    for (int i = 0; i < kPoolSlots; ++i)
        if ((*headers_)[static_cast<std::size_t>(i)].refCount <= 0) return i;
    return -1;
}

int ImagePool::Load(std::string_view name, const CArchive* archive) {
    const int slot = FreeSlot();
    if (slot < 0) return -1;
    ImagePoolEntry& e = (*headers_)[static_cast<std::size_t>(slot)];
    CDirectDrawSurface& s = surfaces_[static_cast<std::size_t>(slot)];
    // The slot may still hold a surface; it is released and the header reset before the new
    // picture is recorded.
    s.Release();
    e = ImagePoolEntry{};
    e.refCount = 1;
    e.name.Assign(name);
    s.CreateFromFile(name, archive);
    // A picture that cannot be read leaves width and height at 0, but the slot stays taken with a
    // count of 1.
    if (s.HasPixels()) {
        e.width = s.Width();
        e.height = s.Height();
    }
    return slot;
}

void ImagePool::MakeSolid(int slot) {
    const ImagePoolEntry& e = (*headers_)[static_cast<std::size_t>(slot)];
    CDirectDrawSurface& s = surfaces_[static_cast<std::size_t>(slot)];
    s.Release();
    // A failed Create leaves the surface empty. The header still keeps the colour and size, so
    // Rebuild calls this again.
    if (s.Create(e.width, e.height) == 0)
        s.FillRect(0, 0, e.width, e.height, e.red, e.green, e.blue);
}

int ImagePool::SolidColour(int width, int height, int r, int g, int b) {
    const int slot = FreeSlot();
    if (slot < 0) return -1;
    ImagePoolEntry& e = (*headers_)[static_cast<std::size_t>(slot)];
    e = ImagePoolEntry{};
    e.refCount = 1;
    e.name.Assign(SolidColourName());
    // Components are stored as bytes, so a value outside 0..255 keeps only its low 8 bits.
    e.red = static_cast<std::uint8_t>(r);
    e.green = static_cast<std::uint8_t>(g);
    e.blue = static_cast<std::uint8_t>(b);
    e.width = width;
    e.height = height;
    MakeSolid(slot);
    return slot;
}

void ImagePool::AddReference(int slot) {
    // AddReference cannot revive a free slot; only Load and SolidColour start a count.
    if (Valid(slot) && (*headers_)[static_cast<std::size_t>(slot)].refCount > 0)
        ++(*headers_)[static_cast<std::size_t>(slot)].refCount;
}

void ImagePool::ReleaseReference(int slot) {
    if (!Valid(slot)) return;
    ImagePoolEntry& e = (*headers_)[static_cast<std::size_t>(slot)];
    if (e.refCount <= 0) return;
    // Only the release that takes the count to 0 frees the surface. Releases of a free slot are
    // ignored.
    if (--e.refCount > 0) return;
    surfaces_[static_cast<std::size_t>(slot)].Release();
    e = ImagePoolEntry{};
}

void ImagePool::ClearAll() {
    for (int i = 0; i < kPoolSlots; ++i) {
        surfaces_[static_cast<std::size_t>(i)].Release();
        (*headers_)[static_cast<std::size_t>(i)] = ImagePoolEntry{};
    }
}

void ImagePool::Rebuild(const CArchive* archive) {
    for (int i = 0; i < kPoolSlots; ++i) {
        ImagePoolEntry& e = (*headers_)[static_cast<std::size_t>(i)];
        CDirectDrawSurface& s = surfaces_[static_cast<std::size_t>(i)];
        s.Release();
        if (e.refCount <= 0) continue;
        // Entries are told apart by name alone. A header with the solid-colour name is refilled
        // from its colour and size, and any other name is read from the archive again.
        if (e.name.View() == SolidColourName()) {
            // The header keeps no alpha: a rebuilt solid picture is opaque, as the script's
            // solid colours are; the message window sets its own pictures' alpha again.
            MakeSolid(i);
            s.alpha.Fill(255);
        } else {
            s.CreateFromFile(e.name.View(), archive);
        }
    }
}

CDirectDrawSurface* ImagePool::Surface(int slot) {
    if (!Valid(slot) || (*headers_)[static_cast<std::size_t>(slot)].refCount <= 0) return nullptr;
    return &surfaces_[static_cast<std::size_t>(slot)];
}

const ImagePoolEntry* ImagePool::Entry(int slot) const {
    // Unlike Surface, Entry also returns the headers of free slots.
    return Valid(slot) ? &(*headers_)[static_cast<std::size_t>(slot)] : nullptr;
}

}  // namespace scene
