#include "sound/Mp3.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/ErrorLog.h"
#include "platform/System.h"
#include "res/Text.h"
#include "sound/WaveFile.h"

CMp3::~CMp3() {
    Close();
}

int CMp3::Open(const std::uint8_t* data, std::uint32_t size) {
    CLockGuard guard(lock);
    if (!data || size == 0) return 2;
    const std::span<const std::uint8_t> file(data, size);
    WaveChunks wave;
    const int parsed = ParseWave(file, &wave);
    if (parsed == kWaveNoFormat || parsed == kWaveNoData) return parsed;
    if (parsed == kWaveOk) {
        srcStart = wave.data.data();
        srcLength = static_cast<std::uint32_t>(wave.data.size());
        return OpenWavePieces(wave);
    }
    MpegHeader header;
    std::span<const std::uint8_t> range;
    Mp3Gapless info;
    if (ReadMp3(file, &header, &range, &info) != kMpegOk) return 1;
    chunk = 10 * header.frameSize;
    srcStart = range.data();
    srcLength = static_cast<std::uint32_t>(range.size());
    const int result = OpenPieces(mp3Format, mp3Extra, chunk - 4);
    if (result == 0) gapless = info;
    return result;
}

// The converter is sized for pieces of `pieceBytes`; the whole-source view never reaches past
// the data, however short it is.
int CMp3::OpenPieces(const platform::WaveFormat& format, std::span<const std::uint8_t> extra,
                     std::uint32_t pieceBytes) {
    const int result = OpenConverter(format, extra, srcStart, pieceBytes);
    sourceBlock = std::min(sourceBlock, srcLength);
    return result;
}

// A WAVE is converted in whole blocks, as many to a piece as make the store (32 pieces) hold the
// second of PCM that one refill may ask for; with one block to a piece the store of a PCM WAVE
// would hold 32 samples and every refill would come up short.
int CMp3::OpenWavePieces(const WaveChunks& wave) {
    const std::uint32_t blockAlign = wave.format.blockAlign;
    if (blockAlign == 0) return 1;
    chunk = blockAlign;
    const int result = OpenPieces(wave.format, wave.formatExtra, chunk);
    if (result != 0) return result;
    const std::uint64_t second = pcmFormat.avgBytesPerSec;
    const std::uint64_t covered = (kStoreBlocks - 1) * static_cast<std::uint64_t>(pcmBlock);
    const std::uint64_t blocks = std::max<std::uint64_t>((second + covered - 1) / covered, 1);
    if (blocks * blockAlign > kMaxChunk) {
        CAcm::Close();
        return 1;
    }
    chunk = static_cast<std::uint32_t>(blocks * blockAlign);
    return OpenPieces(wave.format, wave.formatExtra, chunk);
}

bool CMp3::FillsStore() const {
    const std::uint64_t bytes = static_cast<std::uint64_t>(kStoreBlocks) * pcmBlock;
    return bytes <= UINT32_MAX && srcLength >= bytes;
}

bool CMp3::Streams(const std::uint8_t* data, std::uint32_t size) {
    CMp3 probe;
    return probe.Open(data, size) == 0 && probe.FillsStore();
}

int CMp3::OpenStream(const std::uint8_t* data, std::uint32_t size) {
    CLockGuard guard(lock);
    Close();
    fileCopy.reset(new (std::nothrow) std::uint8_t[size ? size : 1]);
    if (!fileCopy) {
        platform::Sys().DebugOutput(
            res::Sjis(u8"CSoundBuffer:CreateStreamSoundBuffer メモリたりまへん\n"));
        return 1;
    }
    if (data && size) std::memcpy(fileCopy.get(), data, size);
    const int result = Open(data ? fileCopy.get() : nullptr, size);
    if (result != 0) {
        Close();
        return result;
    }
    // The store holds 32 converted blocks; a source shorter than that is refused.
    if (!FillsStore()) {
        Close();
        return 1;
    }
    storeSize = kStoreBlocks * pcmBlock;
    store.reset(new (std::nothrow) std::uint8_t[storeSize]);
    if (!store) {
        Close();
        return 1;
    }
    storeFill = srcPos = 0;
    atEnd = 0;
    stream->Reset();
    Refill(0);
    return 0;
}

int CMp3::Refill(int loop) {
    CLockGuard guard(lock);
    if (!store || !stream) return kNothingConverted;
    while (storeSize - storeFill >= pcmBlock) {
        if (srcPos == srcLength) return kNothingConverted;  // ended, not looping
        const std::uint32_t piece = std::min(chunk, srcLength - srcPos);
        const std::uint8_t* at = srcStart + srcPos;
        if (srcPos == 0) passBytes = 0;  // a new pass over the source
        srcPos += piece;
        // The piece that reaches the end of the source is the last, also when it is a whole
        // chunk (a WAVE's data is whole blocks): otherwise a looping WAVE would never wrap.
        const bool last = srcPos == srcLength;
        const std::int64_t converted =
            stream->Convert({at, piece}, {store.get() + storeFill, storeSize - storeFill}, last);
        if (converted < 0 || (converted == 0 && !last)) return kNothingConverted;
        storeFill += KeepSound(store.get() + storeFill, static_cast<std::uint32_t>(converted));
        if (!last) {
            atEnd = 0;  // a looping source goes on from its start
            continue;
        }
        ErrorLog().Log("%s", res::Sjis(u8"Mp3Fileの終端に来てるもよう"));
        atEnd = 1;
        if (loop) {
            srcPos = 0;
        } else {
            std::memset(store.get() + storeFill, 0, storeSize - storeFill);
        }
        return kAtEnd;
    }
    return kStoreFull;
}

int CMp3::CopyPcm(std::uint8_t* destination, std::uint32_t n, int loop, std::uint32_t* sound) {
    CLockGuard guard(lock);
    if (sound) *sound = n;
    const std::uint32_t asked = n;
    while (storeFill < n) {
        // Only a store that comes up short in the middle of the source is worth a line; the
        // end of the source (where a looping sound wraps) is not.
        if (!atEnd) {
            ErrorLog().Log(
                res::Sjis(u8"CMp3::CopyPcmで有効なバッファサイズより大きいサイズを要求された "
                          u8"ValidSize %d demandSize %d"),
                static_cast<int>(storeFill), static_cast<int>(n));
        }
        std::memcpy(destination, store.get(), storeFill);
        destination += storeFill;
        n -= storeFill;
        storeFill = 0;
        Refill(loop);
        if (storeFill == 0) {
            std::memset(destination, 0, n);
            if (sound) *sound = asked - n;
            return kEnded;
        }
    }
    std::memcpy(destination, store.get(), n);
    storeFill -= n;
    std::memmove(store.get(), store.get() + n, storeFill);
    return Refill(loop);
}

void CMp3::Rewind() {
    CLockGuard guard(lock);
    if (!stream) return;
    srcPos = storeFill = 0;
    atEnd = 0;
    stream->Reset();
    Refill(0);
}

int CMp3::Close() {
    CLockGuard guard(lock);
    if (!fileCopy && !IsOpen()) return 1;
    CAcm::Close();
    fileCopy.reset();
    store.reset();
    storeSize = storeFill = 0;
    srcStart = nullptr;
    srcLength = srcPos = 0;
    atEnd = 0;
    chunk = 0;
    return 0;
}
