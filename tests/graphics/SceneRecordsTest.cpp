/*
 * Checks the byte layouts of the saved scene records and their conversion in both directions. The
 * layout test walks each record's field table and requires every field to start where the one
 * before it ends, which fixes each record's size. The round-trip test writes a scene and a pool,
 * spot-checks single bytes, and reads them back. The remaining tests feed all-0xFF bytes, an
 * overlong name and lists of priorities through ReadScene, ReadPool, Name32::Assign and
 * SortLayers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/SceneRecords.h"

namespace scene {
namespace {

TEST(SceneRecords, LayoutsAreContiguousAndSized) {
    const FieldOffset layerFields[] = {
        layer::kKind,   layer::kVisible, layer::kBlendMode, layer::kFileName, layer::kImage,
        layer::kX,      layer::kY,       layer::kPriority,  layer::kRate,     layer::kExtra1,
        layer::kExtra2, layer::kRed,     layer::kGreen,     layer::kBlue,     layer::kPad};
    const FieldOffset sceneFields[] = {scenestate::kLayers,    scenestate::kDrawOrder,
                                       scenestate::kKept,      scenestate::kScrollX,
                                       scenestate::kScrollY,   scenestate::kOverlayName,
                                       scenestate::kOverlayOn, scenestate::kNegative};
    const FieldOffset poolFields[] = {poolentry::kRefCount, poolentry::kName,  poolentry::kRed,
                                      poolentry::kGreen,    poolentry::kBlue,  poolentry::kPad,
                                      poolentry::kWidth,    poolentry::kHeight};
    // Starts at offset 0 and moves the expected offset to each field's end, so a gap, an overlap
    // or an entry out of order fails. For example, a field at offset 12 of size 32 requires the
    // next field at 44. Returns the end of the last field, which is the record's size.
    auto end = [](std::span<const FieldOffset> fields) {
        std::size_t next = 0;
        for (const FieldOffset& f : fields) {
            EXPECT_EQ(f.offset, next);
            next = f.offset + f.size;
        }
        return next;
    };
    EXPECT_EQ(end(layerFields), 76u);
    EXPECT_EQ(end(sceneFields), 804u);
    EXPECT_EQ(end(poolFields), 48u);
    EXPECT_EQ(objects::kLayersSize + objects::kDrawOrderSize, 640u);
}

// Layer 2 starts at byte 2 * 76 = 152, so its kind, first file-name byte, x and red sit at bytes
// 152, 164, 200 and 224. The draw order begins at 456, right after six 76-byte layers.
TEST(SceneRecords, RoundTripFieldByField) {
    SceneState s;
    s.layers[2].kind = 1;
    s.layers[2].fileName.Assign("chara_a.bmp");
    s.layers[2].image = 7;
    s.layers[2].x = -30;
    s.layers[2].priority = 3;
    s.layers[2].rate = 50;
    s.layers[2].red = 200;
    s.drawOrder = {5, 4, 3, 2, 1, 0};
    s.kept[0] = 9;
    s.scrollX = 100;
    s.overlayName.Assign("over.bmp");
    s.overlayOn = 1;
    s.negative = 1;
    std::array<std::uint8_t, scenestate::kSize> bytes{};
    WriteScene(s, bytes);
    // Spot checks at the documented offsets.
    EXPECT_EQ(bytes[2 * 76 + 0], 1);
    EXPECT_EQ(bytes[2 * 76 + 12], 'c');
    EXPECT_EQ(bytes[2 * 76 + 48], 0xE2);  // -30 little-endian
    EXPECT_EQ(bytes[2 * 76 + 49], 0xFF);
    EXPECT_EQ(bytes[2 * 76 + 72], 200);
    EXPECT_EQ(bytes[456], 5);
    EXPECT_EQ(bytes[756], 100);
    EXPECT_EQ(bytes[764], 'o');
    EXPECT_EQ(bytes[800], 1);
    SceneState back;
    ReadScene(bytes, &back);
    EXPECT_EQ(back.layers[2].fileName.View(), "chara_a.bmp");
    EXPECT_EQ(back.layers[2].x, -30);
    EXPECT_EQ(back.layers[2].rate, 50);
    EXPECT_EQ(back.drawOrder, s.drawOrder);
    EXPECT_EQ(back.overlayName.View(), "over.bmp");
    EXPECT_EQ(back.negative, 1);

    // Pool entry 99 starts at byte 99 * 48 = 4752. Its reference count is the entry's first byte
    // and its width starts at byte 40, so byte 41 holds the high byte of 800.
    PoolHeaders pool{};
    pool[99].refCount = 2;
    pool[99].name.Assign("x.bmp");
    pool[99].width = 800;
    std::array<std::uint8_t, kPoolSlots * poolentry::kSize> poolBytes{};
    WritePool(pool, poolBytes);
    EXPECT_EQ(poolBytes[99 * 48], 2);
    EXPECT_EQ(poolBytes[99 * 48 + 41], 3);  // 800 = 0x320
    PoolHeaders poolBack{};
    ReadPool(poolBytes, &poolBack);
    EXPECT_EQ(poolBack[99].name.View(), "x.bmp");
    EXPECT_EQ(poolBack[99].width, 800);
}

// Every byte is set to 0xFF. ReadScene still yields the draw order 0 upward and a file name cut to
// 31 bytes, and ReadPool yields a zero reference count for entry 0.
TEST(SceneRecords, DamagedRecordsReadSafely) {
    std::array<std::uint8_t, scenestate::kSize> bytes;
    bytes.fill(0xFF);
    SceneState s;
    ReadScene(bytes, &s);
    for (int i = 0; i < kSceneLayers; ++i) EXPECT_EQ(s.drawOrder[i], i);
    EXPECT_EQ(s.layers[0].fileName.View().size(), 31u);  // always terminated
    std::array<std::uint8_t, kPoolSlots * poolentry::kSize> pool;
    pool.fill(0xFF);
    PoolHeaders headers{};
    ReadPool(pool, &headers);
    EXPECT_EQ(headers[0].refCount, 0);
}

// Thirty 'a' bytes plus the two-byte pair make 32 bytes, one more than the 31 a name keeps. Assign
// drops the whole pair instead of keeping its first byte on its own.
TEST(SceneRecords, NamesCutOnCharacterBoundaries) {
    Name32 n;
    n.Assign(std::string(30, 'a') + "\x82\xA0");  // the two-byte character would need byte 32
    EXPECT_EQ(n.View(), std::string(30, 'a'));
}

// Layers are ordered by falling priority, and ties keep their slot order. In the second case the
// priorities 100, 2 and 1 put slots 0, 1 and 3 first, and the three slots at -1 follow as 2, 4, 5.
// In the third case slots 0 and 5 tie at 5, and slot 0 stays first.
TEST(SceneRecords, SortIsDescendingAndStable) {
    struct Case {
        std::vector<int> priorities;
        std::vector<std::int32_t> order;
    };
    const Case cases[] = {
        {{100, 100, 100, 100, 100, 100}, {0, 1, 2, 3, 4, 5}},
        // "ChrSetPry" 2, 0: slot 2 (layer 3) priority 1, slot 0 (layer 1) priority 2, others -1.
        {{100, 2, -1, 1, -1, -1}, {0, 1, 3, 2, 4, 5}},
        {{5, 1, 2, 3, 4, 5}, {0, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        std::array<SceneLayer, kSceneLayers> layers{};
        for (int i = 0; i < kSceneLayers; ++i) layers[i].priority = c.priorities[i];
        std::array<std::int32_t, kSceneLayers> order{};
        SortLayers(layers, order);
        EXPECT_EQ(std::vector<std::int32_t>(order.begin(), order.end()), c.order);
    }
}

}  // namespace
}  // namespace scene
