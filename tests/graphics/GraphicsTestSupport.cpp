/*
 * Implements the graphics test helpers: choosing the display mode, reading and writing raw pixels
 * through a locked surface, filling surfaces and alpha planes with random data, and the slow
 * reference blends. ChannelsOf turns a format number into its pixel size and 16-bit field layout,
 * and the other helpers go through it, so pixel width and field positions come from one place.
 * RefAlphaRun splits pixels into channel bytes or fields, blends each with TableBlend or MmxBlend,
 * and rebuilds the pixels with FromParts, giving the exact values the blitters are compared
 * against.
 */
#include "tests/graphics/GraphicsTestSupport.h"

#include <cstring>

#include "graphics/DirectDrawManager.h"

namespace gt {

void UseMode(const Mode& mode) {
    DirectDrawManager().SetDisplay(mode.dib, mode.format);
}

// 555 and 565 are three bit fields in 2 bytes. 8888 is 4 bytes with every bit valid. Any other
// value, including 0 for DIB and 888, means 3 bytes.
Channels ChannelsOf(int format) {
    switch (format) {
        case 555:
            return {2, true, {10, 5, 0}, {5, 5, 5}, 0x7FFF};
        case 565:
            return {2, true, {11, 5, 0}, {5, 6, 5}, 0xFFFF};
        case 8888:
            return {4, false, {}, {}, 0xFFFFFFFF};
        default:
            return {3, false, {}, {}, 0xFFFFFF};
    }
}

namespace {
// Rows advance by Pitch, so any padding at row ends is skipped; the surface is locked on every
// call.
std::uint8_t* Address(CDirectDrawSurface& s, int x, int y) {
    return s.Lock() + static_cast<std::ptrdiff_t>(s.Pitch()) * y +
           x * ChannelsOf(s.pixelFormat).bytes;
}
}  // namespace

std::uint32_t GetPixel(CDirectDrawSurface& s, int x, int y) {
    std::uint32_t v = 0;
    // Copies only the pixel's byte count into v, which starts at 0, so the unused bytes of 2- and
    // 3-byte pixels read as zero.
    std::memcpy(&v, Address(s, x, y), ChannelsOf(s.pixelFormat).bytes);
    return v;
}

void SetPixel(CDirectDrawSurface& s, int x, int y, std::uint32_t v) {
    std::memcpy(Address(s, x, y), &v, ChannelsOf(s.pixelFormat).bytes);
}

std::vector<std::uint32_t> Snapshot(CDirectDrawSurface& s) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) out.push_back(GetPixel(s, x, y));
    return out;
}

std::uint32_t RandomPixel(const Channels& c, std::mt19937& rng) {
    // The valid mask keeps, for example, bit 15 clear in 555 and the top byte clear in 888.
    return static_cast<std::uint32_t>(rng()) & c.valid;
}

void Randomize(CDirectDrawSurface& s, std::mt19937& rng) {
    Channels c = ChannelsOf(s.pixelFormat);
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) SetPixel(s, x, y, RandomPixel(c, rng));
    RandomizeAlpha(s.alpha, rng);
}

void RandomizeAlpha(CAlphaPlane& plane, std::mt19937& rng) {
    // Runs of 0 and of 255 long enough to fill whole 8-byte groups, and mixed stretches.
    std::uint8_t* p = plane.bits;
    std::size_t n = static_cast<std::size_t>(plane.width) * plane.height;
    std::size_t i = 0;
    while (i < n) {
        // Runs are 1 to 9 bytes long; kind 0 gives zeros, kind 1 gives 255, and kinds 2 and 3 give
        // a random byte each, so about half the runs are random.
        std::size_t run = 1 + rng() % 9;
        int kind = static_cast<int>(rng() % 4);
        for (std::size_t k = 0; k < run && i < n; ++k, ++i)
            p[i] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<std::uint8_t>(rng());
    }
}

int PartCount(const Channels& c) {
    return c.packed16 ? 3 : c.bytes;
}

std::uint32_t Part(const Channels& c, std::uint32_t p, int k) {
    // For example, 565 green is (p >> 5) % 64.
    if (c.packed16) return (p >> c.shift[k]) % (1u << c.bits[k]);
    return (p >> (8 * k)) & 0xFF;
}

std::uint32_t PartMax(const Channels& c, int k) {
    return c.packed16 ? (1u << c.bits[k]) - 1 : 255;
}

std::uint32_t FromParts(const Channels& c, const std::uint32_t* parts) {
    std::uint32_t p = 0;
    for (int k = 0; k < PartCount(c); ++k) p |= parts[k] << (c.packed16 ? c.shift[k] : 8 * k);
    return p;
}

std::uint32_t PackColour(const Channels& c, int r, int g, int b) {
    if (!c.packed16) return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    int rgb[3] = {r, g, b};
    std::uint32_t parts[3];
    for (int k = 0; k < 3; ++k)
        parts[k] = static_cast<std::uint32_t>(rgb[k]) / (1u << (8 - c.bits[k]));
    return FromParts(c, parts);
}

std::vector<std::uint32_t> RefAlphaRun(const Channels& c, const std::vector<std::uint32_t>& d,
                                       const std::vector<std::uint32_t>& s,
                                       const std::vector<std::uint8_t>& a, bool mmx) {
    std::vector<std::uint32_t> out(d.size());
    if (c.packed16) {
        for (std::size_t i = 0; i < d.size(); ++i) {
            // In the 16-bit path alpha a becomes a + 1, except that 0 stays 0; 255 becomes 256,
            // which copies the source field exactly, and 128 becomes 129.
            std::uint32_t ap = a[i] == 0 ? 0 : a[i] + 1u;
            std::uint32_t parts[3];
            for (int k = 0; k < 3; ++k)
                parts[k] = (Part(c, d[i], k) * (256 - ap) + Part(c, s[i], k) * ap) / 256;
            out[i] = FromParts(c, parts);
        }
        return out;
    }
    // Byte formats: lay the run out as bytes; the MMX path works in 8-byte groups from its start.
    std::size_t n = d.size() * c.bytes;
    auto byteOf = [&](const std::vector<std::uint32_t>& v, std::size_t i) {
        return Part(c, v[i / c.bytes], static_cast<int>(i % c.bytes));
    };
    auto alphaOf = [&](std::size_t i) { return static_cast<std::uint32_t>(a[i / c.bytes]); };
    std::vector<std::uint32_t> bytes(n);
    // Only the MMX path treats whole 8-byte groups specially; the trailing bytes, and every byte
    // in the table path, use TableBlend.
    std::size_t whole = mmx ? n / 8 * 8 : 0;
    for (std::size_t g = 0; g < whole; g += 8) {
        // Alpha is per pixel but groups are per byte, so with 3-byte pixels a group can span parts
        // of three pixels. Only a group whose eight alphas are all 0 or all 255 is copied; a mixed
        // group runs MmxBlend even on bytes whose alpha is 0 or 255.
        bool allZero = true, allFull = true;
        for (std::size_t k = g; k < g + 8; ++k) {
            allZero = allZero && alphaOf(k) == 0;
            allFull = allFull && alphaOf(k) == 255;
        }
        for (std::size_t k = g; k < g + 8; ++k)
            bytes[k] = allZero   ? byteOf(d, k)
                       : allFull ? byteOf(s, k)
                                 : MmxBlend(byteOf(d, k), byteOf(s, k), alphaOf(k));
    }
    for (std::size_t k = whole; k < n; ++k)
        bytes[k] = TableBlend(byteOf(d, k), byteOf(s, k), alphaOf(k));
    // For byte formats FromParts shifts byte k by 8k, rebuilding each pixel from its c.bytes
    // bytes.
    for (std::size_t i = 0; i < d.size(); ++i) out[i] = FromParts(c, &bytes[i * c.bytes]);
    return out;
}

}  // namespace gt
