/*
 * Manages one mixer buffer of one of two kinds. A static buffer gets the whole sound as PCM up
 * front: a PCM WAVE is copied, MP3 or a compressed WAVE is converted by CMp3, and Ogg is decoded
 * by COggVorbis. A stream buffer is a one-second ring that is refilled from a decoder that stays
 * open. RefillTick, run by the inherited timer, calls ReadStream to rewrite the part of the ring
 * already played, tracks the total bytes played in `played`, and stops the sound once the recorded
 * end of data has played. Each creation starts with BeginCreation, so the previous buffer and
 * decoders are dropped first.
 */
#include "sound/SoundBuffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "base/ErrorLog.h"
#include "base/FrameTimer.h"
#include "platform/Files.h"
#include "res/Text.h"
#include "sound/SoundManager.h"
#include "sound/WaveFile.h"

namespace {

constexpr std::uint32_t kStaticFlags = platform::DSBCAPS_CTRLFREQUENCY | platform::DSBCAPS_CTRLPAN |
                                       platform::DSBCAPS_CTRLVOLUME | platform::DSBCAPS_GLOBALFOCUS;
// The fallback flag sets keep volume control only (and, for streams, notification and position),
// for devices that refuse the full set in CreateDeviceBuffer.
constexpr std::uint32_t kStaticFallbackFlags =
    platform::DSBCAPS_CTRLVOLUME | platform::DSBCAPS_GLOBALFOCUS;
constexpr std::uint32_t kStreamFlags =
    kStaticFlags | platform::DSBCAPS_CTRLPOSITIONNOTIFY | platform::DSBCAPS_GETCURRENTPOSITION2;
constexpr std::uint32_t kStreamFallbackFlags = kStaticFallbackFlags |
                                               platform::DSBCAPS_CTRLPOSITIONNOTIFY |
                                               platform::DSBCAPS_GETCURRENTPOSITION2;
// Room after the PCM of a static buffer, for a converter that gives a little more than it said.
constexpr std::uint32_t kPcmSlack = 4096;

void LogText(const char8_t* text) {
    ErrorLog().Log("%s", res::Sjis(text));
}

}  // namespace

CSoundBuffer::~CSoundBuffer() {
    // The timer is shut down before the buffer and decoders are released, because a tick reads
    // from both.
    KillAndWait();
    Release();
}

void CSoundBuffer::SetEndCallback(EndCallback callback, void* argument) {
    CLockGuard guard(lock);
    endCallback = callback;
    endArgument = argument;
}

void CSoundBuffer::CloseDecoders() {
    mp3.Close();
    ogg.Close();
}

// Before either creation: out of the stream list, stopped, and nothing held.
void CSoundBuffer::BeginCreation() {
    CSoundManager::Unregister(this);
    Reset();
    dsBuffer.reset();
    CloseDecoders();
}

std::int32_t CSoundBuffer::LockRegions(std::uint32_t offset, std::uint32_t bytes, std::uint8_t** r1,
                                       std::uint32_t* n1, std::uint8_t** r2, std::uint32_t* n2) {
    // A lost buffer is restored once and the lock is tried again; a second failure is returned to
    // the caller.
    std::int32_t hr = dsBuffer->Lock(offset, bytes, r1, n1, r2, n2, 0);
    if (hr == platform::DSERR_BUFFERLOST) {
        dsBuffer->Restore();
        hr = dsBuffer->Lock(offset, bytes, r1, n1, r2, n2, 0);
    }
    return hr;
}

int CSoundBuffer::CreateDeviceBuffer(platform::Mixer* device, const platform::WaveFormat& format,
                                     std::uint32_t bytes, std::uint32_t flags,
                                     std::uint32_t fallbackFlags) {
    if (!device) return kNotCreated;
    platform::BufferDesc desc;
    desc.size = 36;
    desc.flags = flags;
    desc.bufferBytes = bytes;
    desc.format = &format;
    // The full flags are tried first, then the fallback. If both fail, dsBuffer is left empty, so
    // callers never see a half-made buffer.
    if (device->CreateSoundBuffer(desc, &dsBuffer) == platform::DS_OK) return 0;
    desc.flags = fallbackFlags;
    if (device->CreateSoundBuffer(desc, &dsBuffer) == platform::DS_OK) return 0;
    dsBuffer.reset();
    return kNotCreated;
}

// Steps 1-5 of a static creation: the PCM format and the whole sound as PCM.
int CSoundBuffer::DecodeStatic(std::span<const std::uint8_t> file, platform::WaveFormat* format,
                               std::unique_ptr<std::uint8_t[]>* pcm, std::uint32_t* length) {
    if (file.data() == nullptr || file.empty()) {
        LogText(u8"CSoundBuffer::CreateStaticSoundBuffer : mmioOpenの失敗");
        return kNotOpened;
    }
    WaveChunks wave;
    const int parsed = ParseWave(file, &wave);
    bool converted = false;
    // Data that isn't RIFF is tried as MP3 through the CAcm version of Open, then as Ogg in place.
    // If neither takes it, Ogg's code (1, 2 or 3) is returned.
    if (parsed == kWaveNotRiff) {
        const auto fileSize = static_cast<std::uint32_t>(file.size());
        if (mp3.CAcm::Open(file.data(), fileSize) == 0) {
            *format = *mp3.PcmFormat();
            *length = mp3.PcmBlock();
            converted = true;
        } else if (const int oggResult = ogg.OpenInPlace(file.data(), fileSize); oggResult == 0) {
            *format = *ogg.Format();
            *length = ogg.TotalBytes();
        } else {
            LogText(u8"CSoundBuffer::CreateStaticSoundBuffer : Waveファイルでない");
            return oggResult;
        }
    } else if (parsed == kWaveNoFormat) {
        LogText(u8"CSoundBuffer::CreateStaticSoundBuffer : fmtチャンクが指定できない");
        return kNoFormatChunk;
    } else if (parsed == kWaveNoData) {
        LogText(u8"CSoundBuffer::CreateStaticSoundBuffer : データチャンクなさげ");
        return kNoDataChunk;
    } else if (wave.format.formatTag == platform::WAVE_FORMAT_PCM) {
        *format = wave.format;
        *length = static_cast<std::uint32_t>(wave.data.size());
    } else {
        // A WAVE that isn't PCM goes through the converter, fed from the data chunk.
        if (mp3.OpenConverter(wave.format, wave.formatExtra, wave.data.data(),
                              static_cast<std::uint32_t>(wave.data.size())) != 0) {
            LogText(u8"CSoundBuffer::非対応のWAVE FORMAT");
            return kUnsupportedFormat;
        }
        *format = *mp3.PcmFormat();
        *length = mp3.PcmBlock();
        converted = true;
    }
    // kPcmSlack extra bytes let the converter write slightly past the size it announced.
    pcm->reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(*length) + kPcmSlack]);
    if (!*pcm) {
        LogText(u8"CSoundBuffer::CreateStatocSoundBufferのCreateSoundBuffer()で失敗");
        return kNotCreated;
    }
    if (converted) {
        if (mp3.ConvertAll({pcm->get(), *length + kPcmSlack}) != 0) {
            LogText(u8"CSoundBuffer::Acmでの変換に失敗");
            return kConversionFailed;
        }
        *length = mp3.ConvertedLength();
    } else if (ogg.IsOpen()) {
        // The result is not checked: with looping off, a short decode ends in silence, so all
        // `length` bytes are written either way.
        ogg.Decode(pcm->get(), *length, 0);
    } else {
        std::memcpy(pcm->get(), wave.data.data(), *length);
    }
    return 0;
}

int CSoundBuffer::CreateStatic(platform::Mixer* device, const std::uint8_t* data,
                               std::uint32_t bytes) {
    CLockGuard guard(lock);
    BeginCreation();
    platform::WaveFormat format;
    std::unique_ptr<std::uint8_t[]> pcm;
    std::uint32_t length = 0;
    // Null data is passed on as an empty span, which DecodeStatic reports as kNotOpened.
    int result = DecodeStatic({data, data ? bytes : 0}, &format, &pcm, &length);
    // The PCM is all in the buffer now; the decoders would only point into the caller's data.
    CloseDecoders();
    if (result != 0) return result;
    if (CreateDeviceBuffer(device, format, length, kStaticFlags, kStaticFallbackFlags) != 0) {
        LogText(u8"CSoundBuffer::CreateStatocSoundBufferのCreateSoundBuffer()で失敗");
        return kNotCreated;
    }
    std::uint8_t* region = nullptr;
    std::uint32_t regionBytes = 0;
    if (LockRegions(0, length, &region, &regionBytes, nullptr, nullptr) != platform::DS_OK) {
        LogText(u8"CSoundBuffer::CreateStaticSoundBufferのLock()に失敗");
        dsBuffer.reset();
        return kLockFailed;
    }
    std::memcpy(region, pcm.get(), regionBytes);
    if (dsBuffer->Unlock(region, regionBytes, nullptr, 0) != platform::DS_OK) {
        LogText(u8"CSoundBuffer::CreateStaticSoundBufferのUnlock()に失敗");
        dsBuffer.reset();
        return kUnlockFailed;
    }
    device_ = device;
    size = length;
    kind = kStatic;
    return 0;
}

int CSoundBuffer::CreateStream(platform::Mixer* device, const std::uint8_t* data,
                               std::uint32_t bytes) {
    CLockGuard guard(lock);
    BeginCreation();
    // Ogg is tried first, on its own copy, because a stream decoder outlives the caller's data.
    // MP3 is tried only when Ogg refuses.
    if (ogg.OpenCopy(data, bytes) != 0 && mp3.OpenStream(data, bytes) != 0) {
        LogText(u8"CSoundBuffer::CreateStreamSoundBuffer m_Mp3.Open error\n");
        return kNotStreamable;
    }
    const platform::WaveFormat format = mp3.IsOpen() ? *mp3.PcmFormat() : *ogg.Format();
    // The ring holds one second of audio. For example, 44.1 kHz 16-bit stereo gives 176400 bytes.
    size = format.avgBytesPerSec;
    if (CreateDeviceBuffer(device, format, size, kStreamFlags, kStreamFallbackFlags) != 0) {
        LogText(u8"CSoundBuffer::CreateStreamSoundBufferのCreateSoundBuffer()で失敗");
        CloseDecoders();
        return kNotCreated;
    }
    std::uint8_t* region = nullptr;
    std::uint32_t regionBytes = 0;
    if (LockRegions(0, size, &region, &regionBytes, nullptr, nullptr) != platform::DS_OK) {
        LogText(u8"CSoundBuffer::CreateStreamSoundBufferのLock()に失敗");
        dsBuffer.reset();
        CloseDecoders();
        return kLockFailed;
    }
    // These are reset before the first Fill, so an end reached within the first second gets a
    // dataEnd measured from stream position 0.
    played = 0;
    dataEnd = kNoEnd;
    Fill(0, region, regionBytes, 0);
    if (dsBuffer->Unlock(region, regionBytes, nullptr, 0) != platform::DS_OK) {
        LogText(u8"CSoundBuffer::CreateSteramSoundBufferのUnlock()に失敗");
        dsBuffer.reset();
        CloseDecoders();
        return kUnlockFailed;
    }
    device_ = device;
    writePos = 0;
    kind = kStream;
    return 0;
}

// Ogg data is always accepted for streaming; anything else is left to CMp3::Streams.
bool CSoundBuffer::CanStream(const std::uint8_t* data, std::uint32_t bytes) {
    if (data && bytes >= 4 && std::memcmp(data, "OggS", 4) == 0) return true;
    return CMp3::Streams(data, bytes);
}

int CSoundBuffer::LoadFromFile(platform::Mixer* device, const std::string& path) {
    CLockGuard guard(lock);
    const auto content = platform::ReadWholeFile(path);
    if (!content) {
        // Even on failure the old buffer and decoders are dropped, the same as a failed
        // CreateStatic would leave things.
        BeginCreation();
        return kNotOpened;
    }
    const int result =
        CreateStatic(device, content->data(), static_cast<std::uint32_t>(content->size()));
    // The path is kept so that Restore can rebuild a lost static buffer from its file.
    if (result == 0) fileName = path;
    return result;
}

int CSoundBuffer::Fill(std::uint64_t at, std::uint8_t* destination, std::uint32_t n, int withLoop) {
    // With neither decoder open, as for a static buffer, the destination is left untouched and 0
    // is returned.
    std::uint32_t sound = n;
    int result = 0;
    if (mp3.IsOpen()) {
        result = mp3.CopyPcm(destination, n, withLoop, &sound);
    } else if (ogg.IsOpen()) {
        result = ogg.Decode(destination, n, withLoop, &sound);
    }
    // Only the first end is recorded. `at` is the stream position of the destination's first byte,
    // so at 352800 with 1000 bytes of sound, dataEnd becomes 353800.
    if (result == kDataEnded && dataEnd == kNoEnd) dataEnd = at + sound;
    return result;
}

std::uint64_t CSoundBuffer::PlayedTo(std::uint32_t play) {
    // Adds the distance the play cursor has moved forward in the ring since the last call. For
    // example, with size 176400, played 176000 and play 400, (400 + 176400 − 176000) % 176400 =
    // 800. This requires a call before the cursor laps the ring.
    if (size != 0) played += (play + size - played % size) % size;
    return played;
}

std::uint64_t CSoundBuffer::Played() {
    std::uint32_t play = 0;
    // Without a buffer, or when the position query fails, the last known total is returned.
    if (!dsBuffer || dsBuffer->GetCurrentPosition(&play, nullptr) != platform::DS_OK) return played;
    return PlayedTo(play);
}

bool CSoundBuffer::PlayedToTheEnd() {
    // Only a stream that isn't looping reaches an end this way.
    return kind == kStream && dsBuffer && !loop && dataEnd != kNoEnd && Played() >= dataEnd;
}

std::uint32_t CSoundBuffer::NextTickMs() {
    if (kind != kStream || loop || paused || dataEnd == kNoEnd || size == 0) return kRefillMs;
    // `size` bytes are one second of the stream.
    const std::uint64_t left = dataEnd - std::min(dataEnd, Played());
    // The remaining time is rounded up to milliseconds. For example, 88200 bytes left at 176400
    // bytes per second gives 500 ms, which is then clamped to 1..kRefillMs so that the last tick
    // comes when the final byte plays.
    const std::uint64_t ms = (left * 1000 + size - 1) / size;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(ms, 1, kRefillMs));
}

int CSoundBuffer::Play(int withLoop) {
    {
        CLockGuard guard(lock);
        if (!dsBuffer) return 1;
        loop = withLoop;
        if (paused) {
            paused = false;
            // On resume, playStart moves forward by the length of the pause, so the elapsed time
            // leaves the pause out.
            playStart += Now() - pauseTime;
        } else {
            // A buffer that is already playing returns 2 and is not restarted.
            if (IsPlaying()) return 2;
            dsBuffer->SetCurrentPosition(0);
            played = 0;
            playStart = Now();
        }
        pauseTime = 0;
        dsBuffer->SetVolume(muted ? platform::DSBVOLUME_MIN : volume);
        // A stream always loops on the device, because its ring is rewritten as it plays; a static
        // buffer loops only when loop is 1.
        const bool looping = loop == 1 || kind == kStream;
        // Only a lost buffer leads to Restore, which runs after the guard is released. Any other
        // result of Play still returns 0.
        if (dsBuffer->Play(looping ? platform::DSBPLAY_LOOPING : 0) != platform::DSERR_BUFFERLOST) {
            if (kind == kStream) Arm(NextTickMs(), &RefillTick, this);
            return 0;
        }
    }
    return Restore();
}

int CSoundBuffer::Pause() {
    CLockGuard guard(lock);
    if (!IsPlaying()) return 1;
    paused = true;
    dsBuffer->Stop();
    pauseTime = Now();
    return 0;
}

void CSoundBuffer::Reset() {
    CLockGuard guard(lock);
    // A buffer that is neither playing nor paused is left as it is.
    if (!dsBuffer || (!IsPlaying() && !paused)) return;
    mp3.Rewind();
    ogg.Rewind();
    ogg.ClearCarry();
    writePos = 0;
    played = 0;
    dataEnd = kNoEnd;
    // Kill comes first, so a tick already waiting for the lock finds its id no longer armed and
    // returns.
    Kill();
    dsBuffer->Stop();
    dsBuffer->SetCurrentPosition(0);
    paused = false;
    playStart = pauseTime = 0;
    std::uint8_t* r1 = nullptr;
    std::uint8_t* r2 = nullptr;
    std::uint32_t n1 = 0;
    std::uint32_t n2 = 0;
    const std::uint32_t whole = static_cast<std::uint32_t>(size);
    if (whole == 0 || LockRegions(0, whole, &r1, &n1, &r2, &n2) != platform::DS_OK) return;
    // The ring is refilled from the top for the next Play. For a static buffer both decoders are
    // closed, so Fill leaves its PCM untouched.
    Fill(0, r1, n1, loop);
    dsBuffer->Unlock(r1, n1, r2, n2);
}

void CSoundBuffer::Release() {
    CLockGuard guard(lock);
    CSoundManager::Unregister(this);
    Reset();
    dsBuffer.reset();
    CloseDecoders();
}

int CSoundBuffer::Restore() {
    CLockGuard guard(lock);
    if (!dsBuffer) return 1;
    std::uint32_t status = 0;
    if (dsBuffer->GetStatus(&status) != platform::DS_OK) return 2;
    if (!(status & platform::DSBSTATUS_BUFFERLOST)) return 0;
    // The device normally gives the buffer back once the program is active again; a device
    // that still refuses after the last attempt leaves the buffer released.
    for (int attempt = 0; attempt < kMaxRestoreAttempts; ++attempt) {
        if (dsBuffer->Restore() != platform::DSERR_BUFFERLOST) break;
        // Waits a short time between attempts to give the device a chance to return the buffer.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Kill();
    dsBuffer.reset();
    paused = false;
    // Only a static buffer loaded from a file is rebuilt. A stream, or a static buffer made from
    // memory, stays without a buffer until it is created again.
    if (kind == kStatic && !fileName.empty()) LoadFromFile(device_, fileName);
    return 0;
}

int CSoundBuffer::SetVolume(std::int32_t v) {
    // Out-of-range values are rejected, and the stored volume stays as it was.
    if (v > platform::DSBVOLUME_MAX || v < platform::DSBVOLUME_MIN) return 1;
    CLockGuard guard(lock);
    volume = v;
    // While muted, the value is only stored; SetMute(false) or Play applies it.
    if (muted || !dsBuffer) return 0;
    return dsBuffer->SetVolume(v);
}

void CSoundBuffer::SetMute(bool on) {
    CLockGuard guard(lock);
    muted = on;
    if (dsBuffer) dsBuffer->SetVolume(on ? platform::DSBVOLUME_MIN : volume);
}

void CSoundBuffer::SetPan(std::int32_t p) {
    CLockGuard guard(lock);
    if (dsBuffer) dsBuffer->SetPan(p);
}

bool CSoundBuffer::IsPaused() const {
    CLockGuard guard(lock);
    return paused;
}

bool CSoundBuffer::IsMuted() const {
    CLockGuard guard(lock);
    return muted;
}

int CSoundBuffer::Loop() const {
    CLockGuard guard(lock);
    return loop;
}

int CSoundBuffer::Kind() const {
    CLockGuard guard(lock);
    return kind;
}

platform::MixerBuffer* CSoundBuffer::Handle() const {
    CLockGuard guard(lock);
    return dsBuffer.get();
}

std::int32_t CSoundBuffer::Volume() const {
    CLockGuard guard(lock);
    return volume;
}

bool CSoundBuffer::IsPlaying() {
    CLockGuard guard(lock);
    std::uint32_t status = 0;
    if (!dsBuffer || dsBuffer->GetStatus(&status) != platform::DS_OK) return false;
    return (status & platform::DSBSTATUS_PLAYING);
}

int CSoundBuffer::ReadStream() {
    CLockGuard guard(lock);
    if (!dsBuffer) {
        LogText(u8"CSoundBuffer::ReadStream m_lpDSB がNULL");
        return kNoBuffer;
    }
    if (paused) return kPaused;
    std::uint32_t play = 0;
    std::uint32_t write = 0;
    if (dsBuffer->GetCurrentPosition(&play, &write) != platform::DS_OK) {
        LogText(u8"CSoundBuffer::ReadStream GetCurrentPositionが変");
    }
    // When both cursors are at zero, nothing is written and kCursorsAtZero is returned.
    if (play == 0 && write == 0) return kCursorsAtZero;
    if (writePos == size) writePos = 0;
    // Everything from the last write up to the play cursor has been played: write it anew, to
    // be played after the rest of the ring.
    const std::uint32_t offset = writePos;
    // For example, with size 176400, writePos 170000 and play 6000, the amount is 176400 − 170000
    // + 6000 = 12400 bytes, wrapping past the end. When play equals writePos, the whole ring is
    // rewritten.
    const std::uint32_t amount = play > writePos ? play - writePos : size - writePos + play;
    // The new bytes will play only after the size − amount bytes still queued between the play
    // cursor and writePos, so that is their stream position.
    const std::uint64_t at = PlayedTo(play) + size - amount;
    writePos += amount;
    if (writePos > size) writePos -= size;
    if (!dsBuffer) return kBufferGone;
    std::uint8_t* r1 = nullptr;
    std::uint8_t* r2 = nullptr;
    std::uint32_t n1 = 0;
    std::uint32_t n2 = 0;
    const std::int32_t hr = LockRegions(offset, amount, &r1, &n1, &r2, &n2);
    if (hr != platform::DS_OK) {
        ErrorLog().Log(
            res::Sjis(u8"CSoundBuffer::ReadStreamのLock()に失敗 hr = %d offset %d size %d"),
            static_cast<int>(hr), static_cast<int>(offset), static_cast<int>(amount));
        return kLockFailed;
    }
    const int result = Fill(at, r1, n1, loop);
    // The second region appears when the lock wraps past the end of the ring; its data follows n1
    // bytes later in the stream. Its result isn't returned, but Fill still records dataEnd.
    if (r2 && n2) Fill(at + n1, r2, n2, loop);
    if (dsBuffer->Unlock(r1, n1, r2, n2) != platform::DS_OK) {
        LogText(u8"CSoundBuffer::ReadStreamのUnlock()に失敗");
        return kUnlockFailed;
    }
    return result;
}

// Runs on the timer thread.
void CSoundBuffer::RefillTick(std::uint32_t id, void* argument) {
    auto* buffer = static_cast<CSoundBuffer*>(argument);
    // This first check runs without the lock, so a killed timer returns without waiting for it.
    if (buffer->IsArmed() != id) return;
    CLockGuard guard(buffer->lock);
    // Killed while this tick waited for the lock.
    if (buffer->IsArmed() != id) return;
    buffer->ReadStream();
    // A sound that has ended stops as soon as its last byte has played; the tick before that is
    // timed to come then.
    if (buffer->PlayedToTheEnd()) {
        std::uint32_t play = 0;
        std::uint32_t write = 0;
        // The cursor positions are read only for the log line below.
        buffer->dsBuffer->GetCurrentPosition(&play, &write);
        // Reset kills the timer and rewinds both the decoder and the ring before the end callback
        // runs, and that callback runs with the lock still held.
        buffer->Reset();
        ErrorLog().Log("CSoundBufferStream SILENCE!! but... a = %d b = %d", static_cast<int>(play),
                       static_cast<int>(write));
        if (buffer->endCallback) buffer->endCallback(buffer, buffer->endArgument);
        return;
    }
    // Arms the next tick. NextTickMs shortens the final wait so that it lands when dataEnd has
    // played.
    buffer->Arm(buffer->NextTickMs(), &RefillTick, buffer);
}
