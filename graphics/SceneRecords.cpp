#include "graphics/SceneRecords.h"

#include <algorithm>
#include <cstring>

#include "platform/Sjis.h"

namespace scene {
namespace {

void PutI32(std::span<std::uint8_t> out, FieldOffset f, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out[f.offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}
std::int32_t GetI32(std::span<const std::uint8_t> in, FieldOffset f) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(in[f.offset + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}
void PutName(std::span<std::uint8_t> out, FieldOffset f, const Name32& n) {
    std::memcpy(out.data() + f.offset, n.bytes.data(), n.bytes.size());
}
void GetName(std::span<const std::uint8_t> in, FieldOffset f, Name32* n) {
    std::memcpy(n->bytes.data(), in.data() + f.offset, n->bytes.size());
    n->bytes.back() = 0;
}
void PutOrder(std::span<std::uint8_t> out, std::span<const std::int32_t> order) {
    for (std::size_t i = 0; i < order.size(); ++i) PutI32(out, {i * 4, 4}, order[i]);
}
// An entry outside 0..n-1 becomes its own index, so every layer is drawn at most as intended.
void GetOrder(std::span<const std::uint8_t> in, std::span<std::int32_t> order) {
    const auto n = static_cast<std::int32_t>(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::int32_t v = GetI32(in, {i * 4, 4});
        order[i] = v >= 0 && v < n ? v : static_cast<std::int32_t>(i);
    }
}

}  // namespace

std::string_view Name32::View() const {
    return std::string_view(bytes.data(), strnlen(bytes.data(), bytes.size()));
}

void Name32::Assign(std::string_view text) {
    std::size_t kept = 0;
    while (kept < text.size() && text[kept] != 0) {
        const std::size_t n = platform::IsSjisLeadByte(static_cast<unsigned char>(text[kept])) &&
                                      kept + 1 < text.size()
                                  ? 2
                                  : 1;
        if (kept + n > bytes.size() - 1) break;
        kept += n;
    }
    bytes.fill(0);
    std::memcpy(bytes.data(), text.data(), kept);
}

void WriteLayer(const SceneLayer& l, std::span<std::uint8_t, layer::kSize> out) {
    PutI32(out, layer::kKind, l.kind);
    PutI32(out, layer::kVisible, l.visible);
    PutI32(out, layer::kBlendMode, l.blendMode);
    PutName(out, layer::kFileName, l.fileName);
    PutI32(out, layer::kImage, l.image);
    PutI32(out, layer::kX, l.x);
    PutI32(out, layer::kY, l.y);
    PutI32(out, layer::kPriority, l.priority);
    PutI32(out, layer::kRate, l.rate);
    PutI32(out, layer::kExtra1, l.extra1);
    PutI32(out, layer::kExtra2, l.extra2);
    out[layer::kRed.offset] = l.red;
    out[layer::kGreen.offset] = l.green;
    out[layer::kBlue.offset] = l.blue;
    out[layer::kPad.offset] = 0;
}

void ReadLayer(std::span<const std::uint8_t, layer::kSize> in, SceneLayer* l) {
    l->kind = GetI32(in, layer::kKind);
    l->visible = GetI32(in, layer::kVisible);
    l->blendMode = GetI32(in, layer::kBlendMode);
    GetName(in, layer::kFileName, &l->fileName);
    l->image = GetI32(in, layer::kImage);
    l->x = GetI32(in, layer::kX);
    l->y = GetI32(in, layer::kY);
    l->priority = GetI32(in, layer::kPriority);
    l->rate = GetI32(in, layer::kRate);
    l->extra1 = GetI32(in, layer::kExtra1);
    l->extra2 = GetI32(in, layer::kExtra2);
    l->red = in[layer::kRed.offset];
    l->green = in[layer::kGreen.offset];
    l->blue = in[layer::kBlue.offset];
}

void WriteScene(const SceneState& s, std::span<std::uint8_t, scenestate::kSize> out) {
    for (std::size_t i = 0; i < s.layers.size(); ++i)
        WriteLayer(s.layers[i], out.subspan(i * layer::kSize).first<layer::kSize>());
    PutOrder(out.subspan(scenestate::kDrawOrder.offset, scenestate::kDrawOrder.size), s.drawOrder);
    std::memcpy(out.data() + scenestate::kKept.offset, s.kept.data(), s.kept.size());
    PutI32(out, scenestate::kScrollX, s.scrollX);
    PutI32(out, scenestate::kScrollY, s.scrollY);
    PutName(out, scenestate::kOverlayName, s.overlayName);
    PutI32(out, scenestate::kOverlayOn, s.overlayOn);
    PutI32(out, scenestate::kNegative, s.negative);
}

void ReadScene(std::span<const std::uint8_t, scenestate::kSize> in, SceneState* s) {
    for (std::size_t i = 0; i < s->layers.size(); ++i)
        ReadLayer(in.subspan(i * layer::kSize).first<layer::kSize>(), &s->layers[i]);
    GetOrder(in.subspan(scenestate::kDrawOrder.offset, scenestate::kDrawOrder.size), s->drawOrder);
    std::memcpy(s->kept.data(), in.data() + scenestate::kKept.offset, s->kept.size());
    s->scrollX = GetI32(in, scenestate::kScrollX);
    s->scrollY = GetI32(in, scenestate::kScrollY);
    GetName(in, scenestate::kOverlayName, &s->overlayName);
    s->overlayOn = GetI32(in, scenestate::kOverlayOn);
    s->negative = GetI32(in, scenestate::kNegative);
}

void WriteObjects(const ObjectLayers& o, std::span<std::uint8_t, objects::kLayersSize> layers,
                  std::span<std::uint8_t, objects::kDrawOrderSize> order) {
    for (std::size_t i = 0; i < o.layers.size(); ++i)
        WriteLayer(o.layers[i], layers.subspan(i * layer::kSize).first<layer::kSize>());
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
        PutI32(rec, poolentry::kRefCount, p[i].refCount);
        PutName(rec, poolentry::kName, p[i].name);
        rec[poolentry::kRed.offset] = p[i].red;
        rec[poolentry::kGreen.offset] = p[i].green;
        rec[poolentry::kBlue.offset] = p[i].blue;
        rec[poolentry::kPad.offset] = 0;
        PutI32(rec, poolentry::kWidth, p[i].width);
        PutI32(rec, poolentry::kHeight, p[i].height);
    }
}

void ReadPool(std::span<const std::uint8_t, kPoolSlots * poolentry::kSize> in, PoolHeaders* p) {
    for (std::size_t i = 0; i < p->size(); ++i) {
        const auto rec =
            std::span<const std::uint8_t>(in).subspan(i * poolentry::kSize, poolentry::kSize);
        ImagePoolEntry& e = (*p)[i];
        e.refCount = std::max(GetI32(rec, poolentry::kRefCount), 0);
        GetName(rec, poolentry::kName, &e.name);
        e.red = rec[poolentry::kRed.offset];
        e.green = rec[poolentry::kGreen.offset];
        e.blue = rec[poolentry::kBlue.offset];
        e.width = GetI32(rec, poolentry::kWidth);
        e.height = GetI32(rec, poolentry::kHeight);
    }
}

void SortLayers(std::span<const SceneLayer> layers, std::span<std::int32_t> drawOrder) {
    const auto n = static_cast<std::int32_t>(drawOrder.size());
    for (std::int32_t i = 0; i < n; ++i) drawOrder[static_cast<std::size_t>(i)] = i;
    auto priority = [&](std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < layers.size()
                   ? layers[static_cast<std::size_t>(index)].priority
                   : kNotDrawn;
    };
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = n - 1; j > i; --j) {
            auto& a = drawOrder[static_cast<std::size_t>(j - 1)];
            auto& b = drawOrder[static_cast<std::size_t>(j)];
            if (priority(a) < priority(b)) std::swap(a, b);
        }
    }
}

}  // namespace scene
