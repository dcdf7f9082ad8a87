// The fixed little-endian record helper: byte order, signed values, nested arrays and texts, and
// its one bounds rule (a field not wholly inside the buffer reads as zero and is not written).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "base/Record.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RecordTest, IntegersAreLittleEndianAtTheirOffset) {
    // Filling with 0xEE shows which bytes each write left alone.
    Bytes bytes(12, 0xEE);
    base::Write<std::uint16_t>(bytes, 1, 0x1234);
    base::Write<std::int32_t>(bytes, 3, -2);
    base::Write<std::uint32_t>(bytes, 7, 0xA1B2C3D4u);
    const Bytes expected = {0xEE, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0xEE};
    EXPECT_EQ(expected, bytes);
    EXPECT_EQ(0x1234u, base::Read<std::uint16_t>(bytes, 1));
    EXPECT_EQ(-2, base::Read<std::int32_t>(bytes, 3));
    // The same bytes read as uint32_t give 0xFFFFFFFE, so whether a value is signed depends only
    // on the type it is read as.
    EXPECT_EQ(0xFFFFFFFEu, base::Read<std::uint32_t>(bytes, 3));
    EXPECT_EQ(0xA1B2C3D4u, base::Read<std::uint32_t>(bytes, 7));
    // Reading a uint8_t at 7 gets the lowest byte of the little-endian value stored there.
    EXPECT_EQ(0xD4, base::Read<std::uint8_t>(bytes, 7));
}

TEST(RecordTest, AFieldNotWhollyInsideReadsAsZeroAndIsNotWritten) {
    struct Case {
        std::size_t size;
        std::size_t offset;
        bool inside;
    };
    // A 4-byte field fits when offset + 4 <= size: {8, 4} ends exactly at 8, while {8, 5} would
    // end at 9. With SIZE_MAX - 1 the sum offset + 4 overflows, and the case expects the field to
    // count as outside.
    const Case cases[] = {
        {8, 4, true},
        {8, 5, false},
        {8, 8, false},
        {4, 0, true},
        {3, 0, false},
        {0, 0, false},
        {8, SIZE_MAX - 1, false},
    };
    for (const Case& c : cases) {
        Bytes bytes(c.size, 0x11);
        base::Write<std::uint32_t>(bytes, c.offset, 0xCAFEBABEu);
        const bool written = c.inside && base::Read<std::uint32_t>(bytes, c.offset) == 0xCAFEBABEu;
        EXPECT_EQ(c.inside, written) << c.size << " " << c.offset;
        if (!c.inside) {
            // A field outside the buffer leaves it byte for byte unchanged, and reading it gives
            // 0.
            EXPECT_EQ(Bytes(c.size, 0x11), bytes) << c.size << " " << c.offset;
            EXPECT_EQ(0u, base::Read<std::uint32_t>(bytes, c.offset)) << c.size << " " << c.offset;
        }
    }
}

TEST(RecordTest, ArraysAndTextsAreFieldsOfTheirWholeSize) {
    using Table = std::array<std::array<std::int16_t, 2>, 3>;
    // Three pairs of 2-byte values make 12 bytes. FixedText<5> takes exactly its 5 bytes.
    static_assert(base::kFieldSize<Table> == 12);
    static_assert(base::kFieldSize<base::FixedText<5>> == 5);
    const Table table = {{{1, -1}, {256, 2}, {-32768, 32767}}};
    Bytes bytes(17);
    base::Write(bytes, 0, table);
    // FixedText<5> keeps at most four characters, so "abcdefg" is stored as "abcd" followed by a
    // NUL.
    base::Write(bytes, 12, base::FixedText<5>("abcdefg"));
    // In little-endian order, -1 is FF FF, 256 is 00 01, -32768 is 00 80 and 32767 is FF 7F.
    const Bytes expected = {1,    0,    0xFF, 0xFF, 0,   1,   2,   0, 0,
                            0x80, 0xFF, 0x7F, 'a',  'b', 'c', 'd', 0};
    EXPECT_EQ(expected, bytes);
    EXPECT_EQ(table, base::Read<Table>(bytes, 0));
    EXPECT_EQ("abcd", base::Read<base::FixedText<5>>(bytes, 12).View());

    // An array that runs past the end reads as zero as a whole, even its elements that fit.
    EXPECT_EQ(Table{}, base::Read<Table>(bytes, 6));
    // A text read from outside is always terminated.
    const Bytes letters = {'w', 'x', 'y', 'z', 'q'};
    EXPECT_EQ("wxyz", base::Read<base::FixedText<5>>(letters, 0).View());
}

TEST(RecordTest, CursorsWalkFieldsAndKeepTheBoundsRule) {
    Bytes bytes(10);
    base::RecordWriter w(bytes);
    w.U8(7);
    w.I32(-5);
    w.Text(base::FixedText<3>("hi"));
    w.Zeros(1);
    // The fields so far take 1 + 4 + 3 + 1 = 9 bytes.
    EXPECT_EQ(9u, w.Position());
    w.U32(0xFFFFFFFFu);  // would end at 13: dropped
    const std::uint8_t tail[] = {0xAB};
    w.Bytes(tail);  // starts at 13: dropped
    // Dropped writes still move the cursor past 10, so it has to be moved back to 9 before the
    // last byte can be written.
    w.Seek(9);
    w.Bytes(tail);
    // -5 is stored as FB FF FF FF in bytes 1 to 4.
    EXPECT_EQ((Bytes{7, 0xFB, 0xFF, 0xFF, 0xFF, 'h', 'i', 0, 0, 0xAB}), bytes);

    base::RecordReader r(bytes);
    EXPECT_EQ(7, r.U8());
    EXPECT_EQ(-5, r.I32());
    base::FixedText<3> text;
    r.Text(&text);
    EXPECT_EQ("hi", text.View());
    r.Skip(1);
    std::array<std::uint8_t, 2> pastEnd = {1, 1};
    r.Bytes(pastEnd);
    // At position 9 a 2-byte read would end at 11, past the 10 bytes, so the destination is set to
    // zeros rather than left as it was.
    EXPECT_EQ((std::array<std::uint8_t, 2>{0, 0}), pastEnd);
    // The next read starts at 11, also outside, and gives 0.
    EXPECT_EQ(0u, r.U32());
}

}  // namespace
