#pragma once
// One sound on the device: a static buffer holding the whole sound as PCM (WAVE, MP3 or Ogg
// Vorbis decoded at creation), or a stream buffer holding one second of PCM as a ring that a
// timer refills from the compressed file every 500 ms.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/Mixer.h"
#include "sound/CriticalSection.h"
#include "sound/Mp3.h"
#include "sound/MultiMediaTimer.h"
#include "sound/OggVorbis.h"

class CSoundBuffer : public CMultiMediaTimer {
  public:
    using EndCallback = void (*)(CSoundBuffer* buffer, void* argument);

    static constexpr int kEmpty = 0;
    static constexpr int kStatic = 1;
    static constexpr int kStream = 2;
    static constexpr std::uint32_t kRefillMs = 500;

    // Creation results.
    static constexpr int kNotStreamable = 1;
    static constexpr int kNotOpened = 2;
    static constexpr int kNoFormatChunk = 4;
    static constexpr int kNoDataChunk = 5;
    static constexpr int kUnsupportedFormat = 6;
    static constexpr int kNotCreated = 7;
    static constexpr int kLockFailed = 8;
    static constexpr int kConversionFailed = 9;
    static constexpr int kUnlockFailed = 10;
    // Refill results (besides 8 and 10).
    static constexpr int kPaused = 13;
    static constexpr int kBufferGone = 14;
    static constexpr int kNoBuffer = 15;
    static constexpr int kCursorsAtZero = 16;
    static constexpr int kDataEnded = 99;
    static constexpr std::uint64_t kNoEnd = UINT64_MAX;

    CSoundBuffer() = default;
    ~CSoundBuffer() override;

    int CreateStatic(platform::Mixer* device, const std::uint8_t* data, std::uint32_t size);
    int CreateStream(platform::Mixer* device, const std::uint8_t* data, std::uint32_t size);
    int LoadFromFile(platform::Mixer* device, const std::string& path);
    // Whether a file can be a stream: Ogg Vorbis of any length; MP3 and WAVE only when they hold
    // more than the MP3 decoder's store (shorter ones play from static buffers).
    static bool CanStream(const std::uint8_t* data, std::uint32_t size);
    // 0; 1 nothing loaded; 2 already playing; or Restore's result when the buffer was lost.
    int Play(int loop);
    // 0 paused; 1 nothing loaded or not playing.
    int Pause();
    void Reset();
    void Release();
    // 0; 1 nothing loaded; 2 the status query failed.
    int Restore();
    // 1 when `v` is outside 0 ... -10000; else the device's result (0 without a device buffer).
    int SetVolume(std::int32_t v);
    void SetMute(bool on);
    void SetPan(std::int32_t p);
    bool IsPlaying();
    // The fields, read under the lock (the refill timer changes them too).
    bool IsPaused() const;
    bool IsMuted() const;
    int Loop() const;
    int Kind() const;
    platform::MixerBuffer* Handle() const;
    std::int32_t Volume() const;
    void SetEndCallback(EndCallback callback, void* argument);
    // The refill; only the timer calls it (tests call it directly).
    int ReadStream();

    // The bound on restore attempts of a lost buffer (10 ms apart).
    static constexpr int kMaxRestoreAttempts = 20;

  private:
    static void RefillTick(std::uint32_t id, void* argument);
    void BeginCreation();
    void CloseDecoders();
    // Fills `n` bytes that play from byte `at` of the sound on; when the data ends inside them,
    // notes where.
    int Fill(std::uint64_t at, std::uint8_t* destination, std::uint32_t n, int withLoop);
    // The bytes the play cursor has gone through since playback started: up to the cursor
    // position `play`, or up to where the cursor is now.
    std::uint64_t PlayedTo(std::uint32_t play);
    std::uint64_t Played();
    // Whether a stream that does not loop has played its data to the end.
    bool PlayedToTheEnd();
    // The delay of the next refill: half a second, or the time until the data's end if sooner
    // (while playing).
    std::uint32_t NextTickMs();
    // Locks `bytes` at `offset`, restoring the buffer and trying once more when it was lost.
    std::int32_t LockRegions(std::uint32_t offset, std::uint32_t bytes, std::uint8_t** r1,
                             std::uint32_t* n1, std::uint8_t** r2, std::uint32_t* n2);
    int CreateDeviceBuffer(platform::Mixer* device, const platform::WaveFormat& format,
                           std::uint32_t bytes, std::uint32_t flags, std::uint32_t fallbackFlags);
    int DecodeStatic(std::span<const std::uint8_t> file, platform::WaveFormat* format,
                     std::unique_ptr<std::uint8_t[]>* pcm, std::uint32_t* length);

    std::uint32_t writePos = 0;
    void* endArgument = nullptr;
    EndCallback endCallback = nullptr;
    std::uint32_t playStart = 0;
    bool paused = false;
    std::uint32_t size = 0;
    mutable CCriticalSection lock;
    std::unique_ptr<platform::MixerBuffer> dsBuffer;
    bool muted = false;
    std::int32_t volume = 0;
    // Stream: the bytes played up to the last look at the play cursor (which must come round at
    // least once a ring, as every refill does), and where the sound's data ends in that count.
    std::uint64_t played = 0;
    std::uint64_t dataEnd = kNoEnd;
    std::int32_t kind = kEmpty;
    CMp3 mp3;
    COggVorbis ogg;
    std::string fileName;
    std::int32_t loop = 0;
    std::uint32_t pauseTime = 0;
    platform::Mixer* device_ = nullptr;  // the device the buffer was made on, for rebuilding
};
