/*
 * Converts the scene's layers, draw orders and picture-pool headers to and from fixed-size byte
 * records, at the offsets in the layer, scenestate, objects and poolentry tables. Each Read
 * mirrors its Write field by field. Some reads also bound what they take: draw-order entries out
 * of range become their own index, and negative pool counts become 0. SortLayers rebuilds a draw
 * order from layer priorities.
 */
#include "graphics/SceneRecords.h"

#include <algorithm>
#include <cstring>

#include "base/Record.h"

namespace scene {
namespace {

void PutOrder(std::span<std::uint8_t> out, std::span<const std::int32_t> order) {
    // Each entry takes 4 bytes at i * 4, so the span needs order.size() * 4 bytes.
    for (std::size_t i = 0; i < order.size(); ++i) base::Write(out, i * 4, order[i]);
}
// An entry outside 0..n-1 becomes its own index, so every layer is drawn at most as intended.
void GetOrder(std::span<const std::uint8_t> in, std::span<std::int32_t> order) {
    const auto n = static_cast<std::int32_t>(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::int32_t v = base::Read<std::int32_t>(in, i * 4);
        // For example, with 8 layers a stored 12 or -1 at index 3 becomes 3. Values in range are
        // kept as they are, even when repeated.
        order[i] = v >= 0 && v < n ? v : static_cast<std::int32_t>(i);
    }
}

}  // namespace

void WriteLayer(const SceneLayer& l, std::span<std::uint8_t, layer::kSize> out) {
    base::Write(out, layer::kKind.offset, l.kind);
    base::Write(out, layer::kVisible.offset, l.visible);
    base::Write(out, layer::kBlendMode.offset, l.blendMode);
    base::Write(out, layer::kFileName.offset, l.fileName);
    base::Write(out, layer::kImage.offset, l.image);
    base::Write(out, layer::kX.offset, l.x);
    base::Write(out, layer::kY.offset, l.y);
    base::Write(out, layer::kPriority.offset, l.priority);
    base::Write(out, layer::kRate.offset, l.rate);
    base::Write(out, layer::kExtra1.offset, l.extra1);
    base::Write(out, layer::kExtra2.offset, l.extra2);
    base::Write(out, layer::kRed.offset, l.red);
    base::Write(out, layer::kGreen.offset, l.green);
    base::Write(out, layer::kBlue.offset, l.blue);
    // The pad byte is written as 0 so that every byte of the record is set. ReadLayer does not
    // read it.
    out[layer::kPad.offset] = 0;
}

void ReadLayer(std::span<const std::uint8_t, layer::kSize> in, SceneLayer* l) {
    l->kind = base::Read<std::int32_t>(in, layer::kKind.offset);
    l->visible = base::Read<std::int32_t>(in, layer::kVisible.offset);
    l->blendMode = base::Read<std::int32_t>(in, layer::kBlendMode.offset);
    base::Read(in, layer::kFileName.offset, l->fileName);
    l->image = base::Read<std::int32_t>(in, layer::kImage.offset);
    l->x = base::Read<std::int32_t>(in, layer::kX.offset);
    l->y = base::Read<std::int32_t>(in, layer::kY.offset);
    l->priority = base::Read<std::int32_t>(in, layer::kPriority.offset);
    l->rate = base::Read<std::int32_t>(in, layer::kRate.offset);
    l->extra1 = base::Read<std::int32_t>(in, layer::kExtra1.offset);
    l->extra2 = base::Read<std::int32_t>(in, layer::kExtra2.offset);
    base::Read(in, layer::kRed.offset, l->red);
    base::Read(in, layer::kGreen.offset, l->green);
    base::Read(in, layer::kBlue.offset, l->blue);
}

void WriteScene(const SceneState& s, std::span<std::uint8_t, scenestate::kSize> out) {
    // Layer i starts at byte i * layer::kSize from the record's start. The draw order and the
    // other fields follow at their own offsets.
    for (std::size_t i = 0; i < s.layers.size(); ++i)
        WriteLayer(s.layers[i], out.subspan(i * layer::kSize).first<layer::kSize>());
    PutOrder(out.subspan(scenestate::kDrawOrder.offset, scenestate::kDrawOrder.size), s.drawOrder);
    // kept is copied as raw bytes, with its length taken from the array.
    std::memcpy(out.data() + scenestate::kKept.offset, s.kept.data(), s.kept.size());
    base::Write(out, scenestate::kScrollX.offset, s.scrollX);
    base::Write(out, scenestate::kScrollY.offset, s.scrollY);
    base::Write(out, scenestate::kOverlayName.offset, s.overlayName);
    base::Write(out, scenestate::kOverlayOn.offset, s.overlayOn);
    base::Write(out, scenestate::kNegative.offset, s.negative);
}

void ReadScene(std::span<const std::uint8_t, scenestate::kSize> in, SceneState* s) {
    for (std::size_t i = 0; i < s->layers.size(); ++i)
        ReadLayer(in.subspan(i * layer::kSize).first<layer::kSize>(), &s->layers[i]);
    // The order is bounded as GetOrder does it. Scroll, overlay and negative are taken as stored.
    GetOrder(in.subspan(scenestate::kDrawOrder.offset, scenestate::kDrawOrder.size), s->drawOrder);
    std::memcpy(s->kept.data(), in.data() + scenestate::kKept.offset, s->kept.size());
    s->scrollX = base::Read<std::int32_t>(in, scenestate::kScrollX.offset);
    s->scrollY = base::Read<std::int32_t>(in, scenestate::kScrollY.offset);
    base::Read(in, scenestate::kOverlayName.offset, s->overlayName);
    s->overlayOn = base::Read<std::int32_t>(in, scenestate::kOverlayOn.offset);
    s->negative = base::Read<std::int32_t>(in, scenestate::kNegative.offset);
}

void WriteObjects(const ObjectLayers& o, std::span<std::uint8_t, objects::kLayersSize> layers,
                  std::span<std::uint8_t, objects::kDrawOrderSize> order) {
    for (std::size_t i = 0; i < o.layers.size(); ++i)
        WriteLayer(o.layers[i], layers.subspan(i * layer::kSize).first<layer::kSize>());
    // The objects' draw order goes to its own span, apart from their layers.
    PutOrder(order, o.drawOrder);
}

void ReadObjects(std::span<const std::uint8_t, objects::kLayersSize> layers,
                 std::span<const std::uint8_t, objects::kDrawOrderSize> order, ObjectLayers* o) {
    for (std::size_t i = 0; i < o->layers.size(); ++i)
        ReadLayer(layers.subspan(i * layer::kSize).first<layer::kSize>(), &o->layers[i]);
    GetOrder(order, o->drawOrder);
}

void WritePool(const PoolHeaders& p, std::span<std::uint8_t, kPoolSlots * poolentry::kSize> out) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto rec =
            std::span<std::uint8_t>(out).subspan(i * poolentry::kSize, poolentry::kSize);
        base::Write(rec, poolentry::kRefCount.offset, p[i].refCount);
        base::Write(rec, poolentry::kName.offset, p[i].name);
        base::Write(rec, poolentry::kRed.offset, p[i].red);
        base::Write(rec, poolentry::kGreen.offset, p[i].green);
        base::Write(rec, poolentry::kBlue.offset, p[i].blue);
        // The pad byte is set to 0 so the record is fully defined. ReadPool does not read it.
        rec[poolentry::kPad.offset] = 0;
        base::Write(rec, poolentry::kWidth.offset, p[i].width);
        base::Write(rec, poolentry::kHeight.offset, p[i].height);
    }
}

void ReadPool(std::span<const std::uint8_t, kPoolSlots * poolentry::kSize> in, PoolHeaders* p) {
    for (std::size_t i = 0; i < p->size(); ++i) {
        const auto rec =
            std::span<const std::uint8_t>(in).subspan(i * poolentry::kSize, poolentry::kSize);
        ImagePoolEntry& e = (*p)[i];
        // A negative stored count is read as 0, which ImagePool's scan also treats as free.
        e.refCount = std::max(base::Read<std::int32_t>(rec, poolentry::kRefCount.offset), 0);
        base::Read(rec, poolentry::kName.offset, e.name);
        base::Read(rec, poolentry::kRed.offset, e.red);
        base::Read(rec, poolentry::kGreen.offset, e.green);
        base::Read(rec, poolentry::kBlue.offset, e.blue);
        // Width and height are taken as stored. Rebuild uses them for solid-colour entries.
        e.width = base::Read<std::int32_t>(rec, poolentry::kWidth.offset);
        e.height = base::Read<std::int32_t>(rec, poolentry::kHeight.offset);
    }
}

void SortLayers(std::span<const SceneLayer> layers, std::span<std::int32_t> drawOrder) {
    const auto n = static_cast<std::int32_t>(drawOrder.size());
    // The order starts as the identity. The swap below needs a strictly lower priority, so layers
    // with equal priority keep index order.
    for (std::int32_t i = 0; i < n; ++i) drawOrder[static_cast<std::size_t>(i)] = i;
    // Indexes beyond the layers, when the draw order is longer, sort with priority kNotDrawn.
    auto priority = [&](std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < layers.size()
                   ? layers[static_cast<std::size_t>(index)].priority
                   : kNotDrawn;
    };
    // A bubble sort moves the highest priority to the front. Each pass walks from the end and
    // swaps a lower-priority entry behind a higher one. For example, priorities 1, 5, 3 for layers
    // 0, 1, 2 give the order 1, 2, 0.
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = n - 1; j > i; --j) {
            auto& a = drawOrder[static_cast<std::size_t>(j - 1)];
            auto& b = drawOrder[static_cast<std::size_t>(j)];
            if (priority(a) < priority(b)) std::swap(a, b);
        }
    }
}

}  // namespace scene
