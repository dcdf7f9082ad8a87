#pragma once
// The picture pool of the layer model: 100 reference-counted slots. The headers (name, colour,
// size, count) live in the play state and are saved with a game; the surfaces live here and are
// rebuilt from the headers after a game is loaded.
#include <array>
#include <string_view>

#include "graphics/DirectDrawSurface.h"
#include "graphics/SceneRecords.h"

namespace scene {

class ImagePool {
  public:
    explicit ImagePool(PoolHeaders& headers) : headers_(&headers) {}
    ImagePool(const ImagePool&) = delete;
    ImagePool& operator=(const ImagePool&) = delete;

    // The first free slot holding the picture read from the archive (a loose file when null), or
    // -1 when every slot is taken. A picture that cannot be read still takes its slot and draws
    // nothing.
    int Load(std::string_view name, const CArchive* archive);
    // The first free slot holding a blank width x height surface filled with the colour, named
    // "指定無し", or -1.
    int SolidColour(int width, int height, int r, int g, int b);
    void AddReference(int slot);
    // At 0 the surface is released and the header cleared.
    void ReleaseReference(int slot);
    // Every slot released regardless of its count.
    void ClearAll();
    // After a game is loaded: every slot in use is made again from its header (pictures by name,
    // "指定無し" entries as opaque solid colours), every other surface released.
    void Rebuild(const CArchive* archive);

    // The surface of a slot in use; null for -1, an index out of range or a free slot.
    CDirectDrawSurface* Surface(int slot);
    const ImagePoolEntry* Entry(int slot) const;
    PoolHeaders& Headers() { return *headers_; }
    void Rebind(PoolHeaders& headers) { headers_ = &headers; }

  private:
    int FreeSlot() const;
    static bool Valid(int slot) { return slot >= 0 && slot < kPoolSlots; }
    void MakeSolid(int slot);

    PoolHeaders* headers_;
    std::array<CDirectDrawSurface, kPoolSlots> surfaces_;
};

// The name of solid-colour pool entries (Shift-JIS).
std::string_view SolidColourName();

}  // namespace scene
