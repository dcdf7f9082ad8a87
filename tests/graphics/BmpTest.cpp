// The BMP reader and writer: layout, padding, the alpha extension and malformed files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ErrorLog.h"
#include "graphics/Bmp.h"
#include "graphics/DIB.h"
#include "graphics/DirectDrawManager.h"
#include "graphics/DirectDrawSurface.h"
#include "platform/Files.h"
#include "res/Text.h"
#include "resource/Archive.h"
#include "resource/ArchivePacker.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// A w x h picture whose bytes tell their position, as a file (with an alpha plane when asked).
std::vector<std::uint8_t> Pattern(int w, int h, bool withAlpha) {
    // Pixels are packed top row first, 3 bytes each, with no padding, so the source stride passed
    // to Encode is w * 3. Each byte is y * 40 + x * 3 + k; for example, pixel (1, 2) byte 0 is 83.
    // A misplaced row or channel therefore shows up as a wrong value.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3),
        alpha(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            for (int k = 0; k < 3; ++k)
                pixels[(y * w + x) * 3 + k] = static_cast<std::uint8_t>(y * 40 + x * 3 + k);
            // Alpha starts at 255 in the top-left and drops by 16 per row and 1 per column; for 5
            // x 3 the bottom-right is 255 - 32 - 4 = 219.
            alpha[y * w + x] = static_cast<std::uint8_t>(255 - y * 16 - x);
        }
    return bmp::Encode(w, h, pixels.data(), static_cast<std::size_t>(w) * 3,
                       withAlpha ? alpha.data() : nullptr);
}

// Writes v little-endian over the four bytes at offset at; indexing does not grow the vector, so
// the file must already be at least at + 4 bytes long.
void Put32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(BmpLayout, HeaderFieldsSitAtTheirOffsets) {
    auto file = Pattern(3, 2, true);
    // Reads a little-endian 32-bit field; the top byte is widened to uint32 first so the shift by
    // 24 cannot reach int's sign bit.
    auto u32 = [&](std::size_t at) {
        return file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
               static_cast<std::uint32_t>(file[at + 3]) << 24;
    };
    EXPECT_EQ(bmp::kHeadersSize, 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(u32(2), file.size());
    EXPECT_EQ(file[6], 1);  // reserved 1: the alpha plane follows
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(file[26], 1);
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(u32(30), 0u);
    // A 3-pixel row is 9 bytes, padded to 12.
    EXPECT_EQ(u32(34), 24u);  // two rows of 12 bytes
    // 54 header bytes, 24 pixel bytes, then 3 x 2 = 6 alpha bytes with no padding.
    EXPECT_EQ(file.size(), 54u + 24 + 6);
}

TEST(BmpReader, LoadsRowsTopDownWithPaddingSkipped) {
    for (int w : {1, 2, 3, 4, 5, 7}) {
        for (int h : {1, 3}) {
            auto file = Pattern(w, h, false);
            // In the file every row starts at a 4-byte boundary and the bottom row comes first.
            std::size_t row = (w * 3 + 3) / 4 * 4;
            ASSERT_EQ(file.size(), bmp::kHeadersSize + row * h);
            // The top row is stored last, and its first byte is Pattern's value for x = 0, y = 0,
            // k = 0.
            EXPECT_EQ(file[bmp::kHeadersSize + row * (h - 1)], 0);  // top-left pixel, blue
            CDIB dib;
            ASSERT_EQ(dib.LoadFromMemory(file), 0);
            EXPECT_EQ(dib.width, w);
            EXPECT_EQ(dib.height, h);
            // The stride keeps the padded row length from the file, while imageSize counts only w
            // * h * 3 pixel bytes.
            EXPECT_EQ(dib.stride, static_cast<int>(row));
            EXPECT_EQ(dib.hasAlpha, 0);
            EXPECT_EQ(dib.imageSize, w * h * 3);
            // Row(y) counts from the top, so these values prove the reader reversed the
            // bottom-first rows and dropped the padding.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(dib.Row(y)[3 * x + k], y * 40 + x * 3 + k) << w;
            // Even without alpha in the file, the plane exists and reads as zero.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(dib.alpha.Row(y)[x], 0);
        }
    }
}

TEST(BmpReader, AlphaPlaneFollowsThePixelsBottomRowFirst) {
    // 2 x 2, reserved 1 set; the alpha block holds the bottom row (30, 31) then the top (10, 11).
    auto file = Pattern(2, 2, false);
    file[bmp::kReserved1] = 1;
    // These four bytes follow the two padded 8-byte rows (6 bytes plus 2).
    for (std::uint8_t v : {30, 31, 10, 11}) file.push_back(v);
    CDIB dib;
    ASSERT_EQ(dib.LoadFromMemory(file), 0);
    EXPECT_EQ(dib.hasAlpha, 1);
    EXPECT_EQ(dib.alpha.Row(0)[0], 10);
    EXPECT_EQ(dib.alpha.Row(0)[1], 11);
    EXPECT_EQ(dib.alpha.Row(1)[0], 30);
    EXPECT_EQ(dib.alpha.Row(1)[1], 31);

    // Without the flag trailing bytes are ignored and the plane is blank.
    file[bmp::kReserved1] = 0;
    CDIB plain;
    ASSERT_EQ(plain.LoadFromMemory(file), 0);
    EXPECT_EQ(plain.hasAlpha, 0);
    EXPECT_EQ(plain.alpha.Row(0)[0], 0);
    EXPECT_EQ(plain.alpha.Row(1)[1], 0);
}

TEST(BmpReader, WriterRoundTripsPixelsAndAlpha) {
    auto file = Pattern(5, 3, true);
    CDIB first;
    ASSERT_EQ(first.LoadFromMemory(file), 0);
    ASSERT_EQ(first.hasAlpha, 1);
    // Row 0 is the top, where Pattern's alpha is 255, so the bottom-first alpha block was put back
    // in top-down order.
    EXPECT_EQ(first.alpha.Row(0)[0], 255);
    EXPECT_EQ(first.alpha.Row(2)[4], 255 - 32 - 4);
    // Re-encoding the loaded picture reproduces the original file byte for byte: same header,
    // padding, reserved flag and alpha block.
    EXPECT_EQ(EncodeBmp(first, true), file);

    // Without the alpha plane the file is the 24-bit picture alone, with reserved 1 clear.
    const ScopedTempDir dir;
    std::string path = dir.Path("writer.bmp");
    ASSERT_TRUE(WriteBmp(path, first, false));
    CDIB second;
    ASSERT_EQ(second.Read(path, nullptr), 0);
    EXPECT_EQ(second.hasAlpha, 0);
    EXPECT_EQ(EncodeBmp(second, false), EncodeBmp(first, false));
    // Three rows of 5 * 3 = 15 bytes padded to 16, with no alpha bytes.
    EXPECT_EQ(platform::ReadWholeFile(path)->size(), bmp::kHeadersSize + 16 * 3);
    platform::DeleteFile(path);
    // A default CDIB holds no picture, and WriteBmp reports false for it.
    EXPECT_FALSE(WriteBmp(path, CDIB(), false));
}

TEST(BmpReader, FileTypeIsNotChecked) {
    auto file = Pattern(3, 2, false);
    file[0] = 'X';
    file[1] = 'Y';
    CDIB dib;
    EXPECT_EQ(dib.LoadFromMemory(file), 0);
}

TEST(BmpReader, OtherDepthsAreRejectedWithThree) {
    // Only the bit count field changes, so every depth other than 24 is refused for that field
    // alone, with code 3 and no picture left behind.
    for (int bits : {1, 4, 8, 16, 32}) {
        auto file = Pattern(4, 4, false);
        file[bmp::kBitCount] = static_cast<std::uint8_t>(bits);
        CDIB dib;
        EXPECT_EQ(dib.LoadFromMemory(file), 3) << bits;
        EXPECT_FALSE(dib.IsCreated());
    }
}

TEST(BmpReader, MalformedFilesAreRejectedWithOne) {
    // Each case damages a valid 4 x 4 file without alpha in one way: 54 header bytes plus four
    // unpadded 12-byte rows, 102 bytes in all.
    struct Case {
        const char* what;
        void (*damage)(std::vector<std::uint8_t>&);
    };
    const Case cases[] = {
        {"header cut short", [](auto& f) { f.resize(53); }},
        {"empty", [](auto& f) { f.clear(); }},
        {"width 0", [](auto& f) { Put32(f, bmp::kWidth, 0); }},
        {"negative width", [](auto& f) { Put32(f, bmp::kWidth, static_cast<std::uint32_t>(-4)); }},
        {"width 16385", [](auto& f) { Put32(f, bmp::kWidth, 16385); }},
        {"height 0", [](auto& f) { Put32(f, bmp::kHeight, 0); }},
        {"top-down height",
         [](auto& f) { Put32(f, bmp::kHeight, static_cast<std::uint32_t>(-4)); }},
        {"height 16385", [](auto& f) { Put32(f, bmp::kHeight, 16385); }},
        {"rows cut by one byte", [](auto& f) { f.pop_back(); }},
        {"pixel offset past the end", [](auto& f) { Put32(f, bmp::kPixelOffset, 0xFFFFFFF0u); }},
        {"pixel offset pushes the rows out", [](auto& f) { Put32(f, bmp::kPixelOffset, 55); }},
        {"width larger than the rows", [](auto& f) { Put32(f, bmp::kWidth, 5); }},
        {"alpha block missing", [](auto& f) { f[bmp::kReserved1] = 1; }},
        {"alpha block one byte short",
         [](auto& f) {
             // Reserved 1 becomes 256 rather than 1, and it still requires the 16-byte alpha
             // block. If only the value 1 counted, the trailing bytes would be ignored and the
             // load would succeed. Here 15 bytes follow.
             f[bmp::kReserved2 - 1] = 1;  // reserved 1, high byte
             f.insert(f.end(), 15, 0xFF);
         }},
    };
    for (const Case& c : cases) {
        auto file = Pattern(4, 4, false);
        c.damage(file);
        CDIB dib;
        // Along with code 1, a failed load leaves no picture and a null bits pointer, so nothing
        // allocated during the attempt remains.
        EXPECT_EQ(dib.LoadFromMemory(file), 1) << c.what;
        EXPECT_FALSE(dib.IsCreated()) << c.what;
        EXPECT_EQ(dib.bits, nullptr) << c.what;
    }
}

// Once a picture is loaded, a second LoadFromMemory fails with 1 and CreateBlank returns 0 without
// changing it; only after Release does a new load take effect.
TEST(BmpReader, APictureIsNeverOverwritten) {
    CDIB dib;
    ASSERT_EQ(dib.LoadFromMemory(Pattern(2, 2, false)), 0);
    EXPECT_EQ(dib.LoadFromMemory(Pattern(3, 3, false)), 1);
    EXPECT_EQ(dib.width, 2);
    EXPECT_EQ(dib.CreateBlank(8, 8), 0);  // creating again keeps the picture
    EXPECT_EQ(dib.width, 2);
    dib.Release();
    EXPECT_EQ(dib.LoadFromMemory(Pattern(3, 3, false)), 0);
    EXPECT_EQ(dib.width, 3);
}

TEST(BmpReader, LooseFilesAndPlanes) {
    const ScopedTempDir dir;
    std::string path = dir.Path("loose.bmp");
    auto file = Pattern(5, 2, false);
    ASSERT_TRUE(platform::WriteFileAtomic(path, file));
    CDIB dib;
    ASSERT_EQ(dib.Read(path, nullptr), 0);
    // For a loose file, fileName holds the full path passed in.
    EXPECT_EQ(dib.fileName, path);
    EXPECT_EQ(dib.Row(1)[3], 40 + 3);

    CDIB missing;
    EXPECT_EQ(missing.Read(path + ".none", nullptr), 1);
    // A failed read still sets fileName, here to "none" and not to the path given.
    EXPECT_EQ(missing.fileName, "none");

    CAlphaPlane plane;
    // The plane takes the first byte of each pixel, so plane row y holds y * 40 + x * 3.
    ASSERT_EQ(LoadPlaneFromBmp(plane, path, nullptr), 0);
    ASSERT_EQ(plane.width, 5);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(plane.Row(y)[x], y * 40 + x * 3);  // the blue bytes
    EXPECT_EQ(LoadPlaneFromBmp(plane, path + ".none", nullptr), 1);
}

TEST(BmpReader, PicturesFromTheArchive) {
    auto deep = Pattern(2, 2, false);
    deep[bmp::kBitCount] = 32;
    // deep.bmp claims 32 bits while its data stays 24-bit, to reach the depth error through the
    // archive.
    const ArchiveMember members[] = {{"Pic.bmp", Pattern(5, 3, true)}, {"deep.bmp", deep}};
    const ScopedTempDir dir;
    std::string path = dir.Path("pictures.arc");
    ASSERT_TRUE(platform::WriteFileAtomic(path, PackArchive(members, true, CArchive::kGameKey)));
    CArchive archive;
    archive.SetKey(CArchive::kGameKey);
    ASSERT_EQ(archive.Open(path), 1);

    CDIB dib;
    ASSERT_EQ(dib.Read("PIC.BMP", &archive), 0);  // member names ignore ASCII case
    EXPECT_EQ(dib.fileName, "PIC.BMP");
    EXPECT_EQ(dib.hasAlpha, 1);
    EXPECT_EQ(EncodeBmp(dib, true), Pattern(5, 3, true));

    CDIB missing, wrongDepth;
    EXPECT_EQ(missing.Read("none.bmp", &archive), 1);
    // Writes an empty message so the last message checked below can only come from the failed
    // read.
    ErrorLog().Write("");
    EXPECT_EQ(wrongDepth.Read("deep.bmp", &archive), 3);
    EXPECT_EQ(ErrorLog().GetLastMessage(),
              std::string(res::Sjis(u8"CDIB::Readで無効なフォーマットのファイル")) + " deep.bmp");
    EXPECT_FALSE(wrongDepth.IsCreated());

    CAlphaPlane plane;
    ASSERT_EQ(LoadPlaneFromBmp(plane, "pic.bmp", &archive), 0);
    // Plane byte x matches picture byte 3x, so column 4 pairs with byte 12.
    EXPECT_EQ(plane.Row(2)[4], dib.Row(2)[12]);

    // A picture from the archive is read from it again after the surface was lost.
    DirectDrawManager().SetDisplay(0, 565);
    DirectDrawManager().SetArchive(&archive);
    CDirectDrawSurface surface;
    ASSERT_EQ(DirectDrawManager().CreateSurfaceFromFile(surface, "pic.bmp", 1), 0);
    EXPECT_EQ(surface.SourceName(), "pic.bmp");
    // Blanking pixels and alpha means the comparisons below can pass only if CheckSurfaceLost
    // reloaded the picture from its source name.
    surface.FillRect(0, 0, 5, 3, 0, 0, 0);
    surface.alpha.Fill(0);
    surface.SetLost();
    DirectDrawManager().CheckSurfaceLost();
    CDirectDrawSurface fresh;
    ASSERT_EQ(fresh.CreateFromFile("pic.bmp", &archive), 0);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(
            std::memcmp(surface.Lock() + y * surface.Pitch(), fresh.Lock() + y * fresh.Pitch(), 10),
            0);
        EXPECT_EQ(std::memcmp(surface.alpha.Row(y), dib.alpha.Row(y), 5), 0);
    }
    DirectDrawManager().SetArchive(nullptr);
}

TEST(BmpReader, BlankPicturesOfBothDepths) {
    CDIB colour, mono;
    ASSERT_EQ(colour.CreateBlank(5, 3), 0);
    // 15 bytes padded to 16 per row; imageSize 45 is 5 * 3 * 3 with no padding.
    EXPECT_EQ(colour.stride, 16);
    EXPECT_EQ(colour.imageSize, 45);
    EXPECT_EQ(colour.alpha.width, 5);
    // At depth 1, 40 pixels take 5 bytes, padded to 8 per row; imageSize 40 is 5 bytes times 8
    // rows.
    ASSERT_EQ(mono.CreateBlank(40, 8, 1, 1), 0);
    EXPECT_EQ(mono.stride, 8);
    EXPECT_EQ(mono.imageSize, 40);
    CDIB bad;
    // A zero width fails, and so does 8 as the last argument.
    EXPECT_EQ(bad.CreateBlank(0, 3), 1);
    EXPECT_EQ(bad.CreateBlank(3, 3, 1, 8), 1);
}

}  // namespace
