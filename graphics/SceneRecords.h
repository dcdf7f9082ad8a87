#pragma once
// The records of the layer model, kept in the play state and saved with a game: the layer (the
// unit of both scenes and interface objects), the scene of one background and five characters,
// the eight interface objects and the headers of the 100-slot picture pool. Each has one layout
// table and is serialised field by field, little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/FixedText.h"

namespace scene {

inline constexpr int kSceneLayers = 6;  // 0 the background, 1..5 the character slots 0..4
inline constexpr int kObjectLayers = 8;
inline constexpr int kPoolSlots = 100;
inline constexpr int kNoImage = -1;
inline constexpr int kNotDrawn = -1;  // priority of a layer that is not drawn

// A file name in a record: 31 bytes and a NUL.
using Name32 = base::FixedText<32>;

// A default-constructed record is the state every record gets at the start of a story: kind 0,
// invisible, copy mode, no image, position (0, 0), priority 100, rate 0.
struct SceneLayer {
    std::int32_t kind = 0;  // 1: an object drawn over the scene
    std::int32_t visible = 0;
    std::int32_t blendMode = 0;
    Name32 fileName;
    std::int32_t image = kNoImage;  // pool slot
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t priority = 100;  // larger is further back; -1 not drawn
    std::int32_t rate = 0;        // zoom in percent
    std::int32_t extra1 = 0;
    std::int32_t extra2 = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct SceneState {
    std::array<SceneLayer, kSceneLayers> layers{};
    std::array<std::int32_t, kSceneLayers> drawOrder{0, 1, 2, 3, 4, 5};
    std::array<std::uint8_t, 276> kept{};  // further play state kept with the scene
    std::int32_t scrollX = 0;
    std::int32_t scrollY = 0;
    Name32 overlayName;
    std::int32_t overlayOn = 0;
    std::int32_t negative = 0;
};

struct ObjectLayers {
    std::array<SceneLayer, kObjectLayers> layers{};
    std::array<std::int32_t, kObjectLayers> drawOrder{0, 1, 2, 3, 4, 5, 6, 7};
};

struct ImagePoolEntry {
    std::int32_t refCount = 0;  // 0: free slot
    Name32 name;                // the picture file, or "指定無し" for a solid colour
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

using PoolHeaders = std::array<ImagePoolEntry, kPoolSlots>;

// Byte layouts: offsets of each field and the record sizes.
struct FieldOffset {
    std::size_t offset;
    std::size_t size;
};
namespace layer {
inline constexpr FieldOffset kKind{0, 4}, kVisible{4, 4}, kBlendMode{8, 4}, kFileName{12, 32},
    kImage{44, 4}, kX{48, 4}, kY{52, 4}, kPriority{56, 4}, kRate{60, 4}, kExtra1{64, 4},
    kExtra2{68, 4}, kRed{72, 1}, kGreen{73, 1}, kBlue{74, 1}, kPad{75, 1};
inline constexpr std::size_t kSize = 76;
}  // namespace layer
namespace scenestate {
inline constexpr FieldOffset kLayers{0, kSceneLayers*layer::kSize}, kDrawOrder{456, 24},
    kKept{480, 276}, kScrollX{756, 4}, kScrollY{760, 4}, kOverlayName{764, 32}, kOverlayOn{796, 4},
    kNegative{800, 4};
inline constexpr std::size_t kSize = 804;
}  // namespace scenestate
namespace objects {
inline constexpr std::size_t kLayersSize = kObjectLayers * layer::kSize;  // 608
inline constexpr std::size_t kDrawOrderSize = kObjectLayers * 4;          // 32
}  // namespace objects
namespace poolentry {
inline constexpr FieldOffset kRefCount{0, 4}, kName{4, 32}, kRed{36, 1}, kGreen{37, 1},
    kBlue{38, 1}, kPad{39, 1}, kWidth{40, 4}, kHeight{44, 4};
inline constexpr std::size_t kSize = 48;
}  // namespace poolentry

void WriteLayer(const SceneLayer& l, std::span<std::uint8_t, layer::kSize> out);
void ReadLayer(std::span<const std::uint8_t, layer::kSize> in, SceneLayer* l);
void WriteScene(const SceneState& s, std::span<std::uint8_t, scenestate::kSize> out);
// Draw-order entries read back are brought into range (a damaged save draws nothing wrong).
void ReadScene(std::span<const std::uint8_t, scenestate::kSize> in, SceneState* s);
void WriteObjects(const ObjectLayers& o, std::span<std::uint8_t, objects::kLayersSize> layers,
                  std::span<std::uint8_t, objects::kDrawOrderSize> order);
void ReadObjects(std::span<const std::uint8_t, objects::kLayersSize> layers,
                 std::span<const std::uint8_t, objects::kDrawOrderSize> order, ObjectLayers* o);
void WritePool(const PoolHeaders& p, std::span<std::uint8_t, kPoolSlots * poolentry::kSize> out);
void ReadPool(std::span<const std::uint8_t, kPoolSlots * poolentry::kSize> in, PoolHeaders* p);

// drawOrder := 0, 1, ..., n - 1, then an exchange sort into descending priority; equal
// priorities keep index order. Indices out of range are treated as priority -1.
void SortLayers(std::span<const SceneLayer> layers, std::span<std::int32_t> drawOrder);

}  // namespace scene
