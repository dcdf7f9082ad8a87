#pragma once
// The software sound device: secondary buffers that behave as DirectSound buffers do (two-region
// Lock and Unlock, play and write cursors, looping or one-shot play, volume, pan, frequency,
// status), mixed into 44100 Hz stereo 16-bit output by whichever driver pulls Render.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/WinDefs.h"
#include "platform/audio/AudioDefs.h"

namespace platform {

class Mixer;

class MixerBuffer {
  public:
    ~MixerBuffer();
    MixerBuffer(const MixerBuffer&) = delete;
    MixerBuffer& operator=(const MixerBuffer&) = delete;

    std::int32_t GetStatus(std::uint32_t* status);
    std::int32_t GetCurrentPosition(std::uint32_t* play, std::uint32_t* write);
    std::int32_t SetCurrentPosition(std::uint32_t position);
    // Hands out up to two regions (the second when the range wraps past the end). The bytes
    // written there become audible at Unlock.
    std::int32_t Lock(std::uint32_t offset, std::uint32_t bytes, std::uint8_t** region1,
                      std::uint32_t* bytes1, std::uint8_t** region2, std::uint32_t* bytes2,
                      std::uint32_t flags);
    std::int32_t Unlock(std::uint8_t* region1, std::uint32_t bytes1, std::uint8_t* region2,
                        std::uint32_t bytes2);
    std::int32_t Play(std::uint32_t flags);
    // Stops and keeps the position.
    std::int32_t Stop();
    std::int32_t Restore();
    std::int32_t SetVolume(std::int32_t volume);
    std::int32_t GetVolume(std::int32_t* volume);
    std::int32_t SetPan(std::int32_t pan);
    std::int32_t SetFrequency(std::uint32_t frequency);  // 0: the format's rate
    std::int32_t GetFrequency(std::uint32_t* frequency);
    // Primary buffer only: the format the device is asked to run at.
    std::int32_t SetFormat(const WaveFormat& format);

    // Makes this buffer lost, as when another program takes the device; the next
    // `failingRestores` Restore calls still answer lost.
    void MarkLost(int failingRestores = 0);

  private:
    friend class Mixer;
    MixerBuffer(Mixer& mixer, const BufferDesc& desc);
    // Adds this buffer's next `frames` output frames into `out` (interleaved stereo). Mixer lock
    // held.
    void MixInto(float* out, std::size_t frames);
    float SampleLeft(std::uint32_t frame) const;
    float SampleRight(std::uint32_t frame) const;
    void UpdateGains();
    std::uint32_t Frames() const {
        return static_cast<std::uint32_t>(data_.size() / format_.blockAlign);
    }
    void MarkLostLocked(int failingRestores);

    Mixer& mixer_;
    const bool primary_;
    const std::uint32_t flags_;
    WaveFormat format_;
    std::vector<std::uint8_t> data_;
    std::vector<std::uint8_t> staging_;  // what Lock handed out, copied in at Unlock
    std::uint32_t lockOffset_ = 0;
    bool locked_ = false;
    bool playing_ = false;
    bool looping_ = false;
    bool lost_ = false;
    int failingRestores_ = 0;
    std::uint64_t position_ = 0;  // frames, 32.32 fixed point
    std::uint64_t step_ = 0;      // source frames per output frame, 32.32 fixed point
    std::uint32_t frequency_ = 0;
    std::int32_t volume_ = 0;
    std::int32_t pan_ = 0;
    float gainLeft_ = 1.0f;
    float gainRight_ = 1.0f;
};

class Mixer {
  public:
    static constexpr std::uint32_t kRate = 44100;
    static constexpr std::uint32_t kChannels = 2;

    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    std::int32_t SetCooperativeLevel(WindowId window, std::uint32_t level);
    // The buffer lives until the caller drops it; the mixer must outlive it.
    std::int32_t CreateSoundBuffer(const BufferDesc& desc, std::unique_ptr<MixerBuffer>* buffer);
    // Mixes the next output frames (interleaved stereo) and moves every playing buffer on.
    void Render(std::span<std::int16_t> out);

    // While the device is taken away every buffer is lost and cannot be restored; buffers
    // created meanwhile start lost.
    void SetFocusLost(bool lost);
    WaveFormat PrimaryFormat();
    std::uint64_t FramesRendered();

  private:
    friend class MixerBuffer;
    std::mutex mutex_;
    std::vector<MixerBuffer*> buffers_;
    std::vector<float> scratch_;
    std::uint32_t level_ = 0;
    bool focusLost_ = false;
    WaveFormat primaryFormat_ = Pcm16Format(2, 22050);
    std::uint64_t framesRendered_ = 0;
};

// Attenuation in hundredths of a decibel as a linear gain: 10^(v / 2000); the minimum is silence.
float GainFromAttenuation(std::int32_t hundredthsOfDb);

}  // namespace platform
