/*
 * Decodes an Ogg Vorbis image held in memory by giving libvorbisfile four static callbacks whose
 * source is the COggVorbis itself, so reads, seeks and tells move memPos over memData. Open checks
 * the "OggS" tag, can copy the image first, opens the decoder, and rejects streams with an
 * implausible channel count or rate or more than kMaxTotalBytes of PCM. Decode serves each request
 * from the carry of leftover decoded bytes first, then from ov_read, and on running out either
 * seeks back to the top or pads with silence. Every state change happens under the object lock.
 */
#include "sound/OggVorbis.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/ErrorLog.h"
#include "res/Text.h"

namespace {

// The longest sound decoded whole: 256 MiB of PCM (over 25 minutes of 44.1 kHz stereo).
constexpr std::int64_t kMaxTotalBytes = 256 << 20;
// Read errors in a row after which a stream counts as ended instead of being read again forever.
constexpr int kMaxReadErrors = 32;

COggVorbis* Self(void* source) {
    return static_cast<COggVorbis*>(source);
}

}  // namespace

COggVorbis::~COggVorbis() {
    Close();
}

std::size_t COggVorbis::ReadMemory(void* buffer, std::size_t size, std::size_t count,
                                   void* source) {
    COggVorbis* self = Self(source);
    // Returning 0 items at the end of the image is how libvorbisfile learns that the stream has
    // ended.
    if (!self || size == 0 || count == 0 || self->memPos >= self->memSize) return 0;
    // Copies at most what is left. For example, size 1 and count 4096 with 1000 bytes left copies
    // 1000 bytes and returns 1000.
    const std::size_t bytes = std::min<std::size_t>(size * count, self->memSize - self->memPos);
    std::memcpy(buffer, self->memData + self->memPos, bytes);
    self->memPos += static_cast<std::uint32_t>(bytes);
    // The result is counted in items and rounded down when size is larger than 1.
    return bytes / size;
}

int COggVorbis::SeekMemory(void* source, ogg_int64_t offset, int origin) {
    COggVorbis* self = Self(source);
    if (!self) return -1;
    ogg_int64_t target = 0;
    switch (origin) {
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = self->memPos + offset;
            break;
        case SEEK_END:
            target = self->memSize + offset;
            break;
        // An unknown origin is logged and then reported as a successful seek to the start.
        default:
            ErrorLog().Log("%s", res::Sjis(u8"COggVorbis::fseek_memoryで無効なorigin"));
            self->memPos = 0;
            return 0;
    }
    // A negative target, or one past UINT32_MAX, fails without moving. A target beyond memSize is
    // accepted, and reads from there return 0.
    if (target < 0 || target > UINT32_MAX) return -1;
    self->memPos = static_cast<std::uint32_t>(target);
    return 0;
}

// Nothing is released here: the image belongs either to the caller or to ownedCopy, which Close
// frees.
int COggVorbis::CloseMemory(void* source) {
    return source ? 0 : -1;
}

long COggVorbis::TellMemory(void* source) {
    return source ? static_cast<long>(Self(source)->memPos) : -1;
}

int COggVorbis::OpenInPlace(const std::uint8_t* data, std::uint32_t size) {
    if (!data) return 1;
    return Open(data, size, false);
}

int COggVorbis::OpenCopy(const std::uint8_t* data, std::uint32_t size) {
    if (!data) return 1;
    const int result = Open(data, size, true);
    // A failed copy allocation and a stream the decoder rejects both come back as 3 from Open, and
    // both are reported as 1.
    return result == 3 ? 1 : result;
}

int COggVorbis::Open(const std::uint8_t* data, std::uint32_t size, bool copy) {
    // The tag is checked before Close, so data that isn't Ogg leaves the current stream open and
    // playable.
    if (size < 4 || std::memcmp(data, "OggS", 4) != 0) return 2;
    Close();
    CLockGuard guard(lock);
    if (copy) {
        ownedCopy.reset(new (std::nothrow) std::uint8_t[size]);
        if (!ownedCopy) return 3;
        std::memcpy(ownedCopy.get(), data, size);
        data = ownedCopy.get();
        ownsData = 1;
    }
    memData = data;
    memSize = size;
    memPos = 0;
    const ov_callbacks callbacks{&ReadMemory, &SeekMemory, &CloseMemory, &TellMemory};
    // libvorbisfile reads the headers through the callbacks during this call, so memData, memSize
    // and memPos must already be set.
    if (ov_open_callbacks(this, &file, nullptr, 0, callbacks) != 0) {
        // libvorbisfile has cleared its state itself.
        file = OggVorbis_File{};
        ownedCopy.reset();
        ownsData = 0;
        memData = nullptr;
        memSize = 0;
        return 3;
    }
    // isOpen is set before the checks so that the Close below really clears the decoder and the
    // copy.
    isOpen = 1;
    const vorbis_info* info = ov_info(&file, -1);
    const ogg_int64_t samples = ov_pcm_total(&file, -1);
    // Two bytes per sample for each channel. For example, 44100 samples of stereo give 44100 × 2 ×
    // 2 = 176400 bytes.
    const std::int64_t bytes = samples * (info ? info->channels : 0) * 2;
    if (!info || info->channels < 1 || info->channels > 255 || info->rate < 1 || samples < 0 ||
        bytes > kMaxTotalBytes) {
        Close();
        return 3;
    }
    format = platform::Pcm16Format(static_cast<std::uint16_t>(info->channels),
                                   static_cast<std::uint32_t>(info->rate));
    totalBytes = static_cast<std::uint32_t>(bytes);
    return 0;
}

int COggVorbis::Decode(std::uint8_t* destination, std::uint32_t n, int loop, std::uint32_t* sound) {
    CLockGuard guard(lock);
    if (sound) *sound = n;
    // When the carry alone covers the request, its front is handed out and the rest is shifted
    // down to offset 0.
    if (carryCount >= n) {
        std::memcpy(destination, carry.data(), n);
        carryCount -= n;
        std::memmove(carry.data(), carry.data() + n, carryCount);
        return kFromCarry;
    }
    std::uint32_t filled = carryCount;
    std::memcpy(destination, carry.data(), carryCount);
    carryCount = 0;
    // A single ov_read returns at most kCarryBytes, so whatever is left over always fits in carry.
    std::array<char, kCarryBytes> scratch;
    int errors = 0;
    // Starts true so that the first end of data may rewind. It is cleared on each rewind and set
    // again only when data arrives, so a stream that yields nothing after rewinding ends instead
    // of seeking back forever.
    bool deliveredSinceRewind = true;
    while (filled < n) {
        // The arguments ask for little-endian (0), 16-bit (2), signed (1) samples. A closed
        // decoder reads as 0 bytes, so it goes straight to the end handling.
        long got = isOpen ? ov_read(&file, scratch.data(), static_cast<int>(scratch.size()), 0, 2,
                                    1, nullptr)
                          : 0;
        if (got < 0) {
            // A gap or a damaged page: read on, but a stream that only fails has ended.
            if (++errors < kMaxReadErrors) continue;
            got = 0;
        }
        if (got == 0) {
            // Looping starts again from the top, unless the top has nothing to give either.
            if (!loop || !deliveredSinceRewind || ov_pcm_seek(&file, 0) != 0) {
                std::memset(destination + filled, 0, n - filled);
                if (sound) *sound = filled;
                return kEnded;
            }
            deliveredSinceRewind = false;
            errors = 0;
            continue;
        }
        errors = 0;
        deliveredSinceRewind = true;
        const std::uint32_t bytes = static_cast<std::uint32_t>(got);
        const std::uint32_t take = std::min(bytes, n - filled);
        std::memcpy(destination + filled, scratch.data(), take);
        filled += take;
        // Bytes of this read that did not fit go into the carry for the next call; in that case
        // filled has reached n and the loop ends.
        carryCount = bytes - take;
        std::memcpy(carry.data(), scratch.data() + take, carryCount);
    }
    return kDecoded;
}

void COggVorbis::Rewind() {
    CLockGuard guard(lock);
    // The carry is left as it is; callers that need it empty call ClearCarry as well.
    if (isOpen) ov_time_seek(&file, 0.0);
}

void COggVorbis::ClearCarry() {
    CLockGuard guard(lock);
    carryCount = 0;
    carry.fill(0);
}

void COggVorbis::Close() {
    CLockGuard guard(lock);
    if (!isOpen) return;
    ov_clear(&file);
    file = OggVorbis_File{};
    ownedCopy.reset();
    ownsData = 0;
    memData = nullptr;
    memSize = memPos = 0;
    totalBytes = 0;
    isOpen = 0;
    format = platform::WaveFormat{};
    carryCount = 0;
    carry.fill(0);
}
