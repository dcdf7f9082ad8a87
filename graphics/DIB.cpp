/*
 * Holds a 24-bit picture in top-down rows and fills it from BMP file images read from loose files
 * or archive members. Read and ReadMember fetch the bytes, and LoadFromMemory has bmp::Parse check
 * them, sizes the store with CreateBlank and then flips the rows in. Loading into an object that
 * already holds a picture fails, so Release must come first. The free functions reuse this path to
 * build alpha planes and to turn a picture back into a BMP file.
 */
#include "graphics/DIB.h"

#include <cstring>

#include "base/ErrorLog.h"
#include "graphics/BlitTables.h"
#include "graphics/Bmp.h"
#include "graphics/Memory.h"
#include "platform/Files.h"
#include "res/Text.h"
#include "resource/Archive.h"

CDIB::CDIB() {
    ProbeMmx();
}

CDIB::~CDIB() = default;

void CDIB::HandleMessage(std::uint32_t) {}

int CDIB::CreateBlank(int w, int h, int, int bits24or1) {
    if (created) return 0;
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return 1;
    if (bits24or1 != 24 && bits24or1 != 1) return 1;
    std::size_t rowBytes =
        bits24or1 == 24 ? bmp::RowSize(w) : ((static_cast<std::size_t>(w) + 31) / 32) * 4;
    // Two spare rows beyond the picture are allocated; on any failure Release undoes the partial
    // allocation.
    storage_ = AllocateZeroed(rowBytes * (h + 2));
    if (!storage_ || alpha.Create(w, h) != 0) {
        Release();
        return 1;
    }
    bits = storage_.get();
    stride = static_cast<std::int32_t>(rowBytes);
    width = w;
    height = h;
    bitCount = bits24or1;
    imageSize = bits24or1 == 24 ? w * h * 3 : w * h / 8;
    hasAlpha = 0;
    created = 1;
    return 0;
}

int CDIB::LoadFromMemory(std::span<const std::uint8_t> file, int) {
    if (created) return bmp::kMalformed;
    bmp::Layout layout;
    if (int result = bmp::Parse(file, layout); result != bmp::kOk) return result;
    if (CreateBlank(layout.width, layout.height) != 0) return bmp::kMalformed;
    std::size_t row = bmp::RowSize(width);
    for (int y = 0; y < height; ++y)
        std::memcpy(Row(y), layout.pixels.data() + row * (height - 1 - y), row);
    if (layout.hasAlpha) {
        // A failed alpha load frees the picture just made, so the caller never gets pixels without
        // the plane the file announced.
        if (alpha.CreateFromBottomUp(layout.alpha, width, height) != 0) {
            Release();
            return bmp::kMalformed;
        }
        hasAlpha = 1;
    }
    return bmp::kOk;
}

void CDIB::Release() {
    storage_.reset();
    alpha.Release();
    bits = nullptr;
    hasAlpha = 0;
    stride = 0;
    width = 0;
    height = 0;
    bitCount = 0;
    imageSize = 0;
    created = 0;
    fileName = "none";
}

void CDIB::SetFileName(std::string_view name) {
    // Names longer than 255 bytes are cut; shorter ones are kept whole.
    fileName.assign(name.substr(0, 255));
}

int CDIB::Read(std::string_view name, const CArchive* archive) {
    if (created) return bmp::kMalformed;
    if (archive) return ReadMember(name, *archive);
    auto bytes = platform::ReadWholeFile(name);
    if (!bytes) return bmp::kMalformed;
    SetFileName(name);
    return LoadFromMemory(*bytes);
}

int CDIB::ReadMember(std::string_view name, const CArchive& archive) {
    std::uint32_t size = 0;
    // A zero-sized member counts as missing, and the archive reports it before the failure is
    // returned.
    if (!archive.GetSize(name, &size) || size == 0) {
        archive.ReportMissing(name);
        return bmp::kMalformed;
    }
    SetFileName(name);
    auto buffer = AllocateZeroed(size);
    if (!buffer || !archive.Read(name, std::span(buffer.get(), size))) return bmp::kMalformed;
    int result = LoadFromMemory(std::span<const std::uint8_t>(buffer.get(), size));
    if (result == bmp::kNot24Bit)
        ErrorLog().Log("%s %.*s", res::Sjis(u8"CDIB::Readで無効なフォーマットのファイル"),
                       static_cast<int>(name.size()), name.data());
    else if (result == bmp::kMalformed)
        ErrorLog().Log("CDIB::Read %.*s: the sizes in its header do not fit the file",
                       static_cast<int>(name.size()), name.data());
    return result;
}

int LoadPlaneFromBmp(CAlphaPlane& plane, std::string_view name, const CArchive* archive) {
    CDIB picture;
    if (picture.Read(name, archive) != 0) return 1;
    if (plane.Create(picture.width, picture.height) != 0) return 1;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* source = picture.Row(y);
        std::uint8_t* target = plane.Row(y);
        // Byte 3x is the blue byte of pixel x, so a grey mask yields its level directly.
        for (int x = 0; x < picture.width; ++x) target[x] = source[3 * x];
    }
    return 0;
}

std::vector<std::uint8_t> EncodeBmp(const CDIB& dib, bool withAlpha) {
    // An empty vector stands for failure; WriteBmp relies on this to skip writing.
    if (!dib.IsCreated() || dib.bitCount != 24) return {};
    return bmp::Encode(dib.width, dib.height, dib.bits, static_cast<std::size_t>(dib.stride),
                       withAlpha ? dib.alpha.bits : nullptr);
}

bool WriteBmp(std::string_view path, const CDIB& dib, bool withAlpha) {
    std::vector<std::uint8_t> file = EncodeBmp(dib, withAlpha);
    return !file.empty() && platform::WriteFileAtomic(path, file);
}

void CDIB::CopyFromXrgb(std::span<const std::uint32_t> pixels) {
    for (int y = 0; y < height; ++y) {
        const std::span<const std::uint32_t> row =
            pixels.subspan(static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
        std::uint8_t* out = Row(y);
        // The low byte goes first as blue, then green, then red; the top byte is dropped.
        for (const std::uint32_t p : row) {
            *out++ = static_cast<std::uint8_t>(p);
            *out++ = static_cast<std::uint8_t>(p >> 8);
            *out++ = static_cast<std::uint8_t>(p >> 16);
        }
    }
}
