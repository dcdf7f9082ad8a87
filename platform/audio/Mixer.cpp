/*
 * Implements the software sound device. Mixer keeps raw pointers to the MixerBuffers it created,
 * guarded by one mutex that the public buffer methods also take. Render walks that list, and each
 * playing buffer adds its resampled, gain-scaled frames into a float scratch that is then clamped
 * to 16-bit output. A buffer is filled through Lock, which hands out a staging copy, and Unlock,
 * which copies it back. Positions are 32.32 fixed-point frames advanced by a per-buffer step.
 * SetCooperativeLevel must precede CreateSoundBuffer. Losing focus marks every secondary buffer
 * lost until Restore succeeds after focus returns.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

constexpr std::uint32_t kMinFrequency = 100;
constexpr std::uint32_t kMaxFrequency = 200000;
constexpr std::uint32_t kMinBufferBytes = 4;
constexpr std::uint32_t kMaxBufferBytes = 0x0FFFFFFF;

// Accepts only 8- or 16-bit PCM, mono or stereo, whose blockAlign matches exactly: 16-bit stereo
// needs 4, and 8-bit mono needs 1.
bool PlayableFormat(const WaveFormat& f) {
    return f.formatTag == WAVE_FORMAT_PCM && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= kMinFrequency &&
           f.samplesPerSec <= kMaxFrequency;
}

// Gives source frames per output frame in 32.32 fixed point: 44100 Hz gives exactly 1 << 32, and
// 22050 Hz gives 1 << 31, half a source frame per output frame.
std::uint64_t StepFor(std::uint32_t frequency) {
    return (static_cast<std::uint64_t>(frequency) << 32) / Mixer::kRate;
}

}  // namespace

// Example: -600 gives 10^-0.3, about 0.501. At -10000 or below the result is exactly 0, not 10^-5.
float GainFromAttenuation(std::int32_t hundredthsOfDb) {
    if (hundredthsOfDb <= DSBVOLUME_MIN) return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

// ---- MixerBuffer ----

MixerBuffer::MixerBuffer(Mixer& mixer, const BufferDesc& desc)
    : mixer_(mixer), primary_((desc.flags & DSBCAPS_PRIMARYBUFFER) != 0), flags_(desc.flags) {
    if (primary_) return;
    format_ = *desc.format;
    // The size is rounded down to whole frames: 1001 bytes at blockAlign 4 keep 1000.
    data_.assign(desc.bufferBytes - desc.bufferBytes % format_.blockAlign, 0);
    // Silence of 8-bit samples is the middle value.
    if (format_.bitsPerSample == 8) std::fill(data_.begin(), data_.end(), 0x80);
    frequency_ = format_.samplesPerSec;
    step_ = StepFor(frequency_);
}

MixerBuffer::~MixerBuffer() {
    std::lock_guard lock(mixer_.mutex_);
    // Removing itself under the mixer lock keeps Render from touching a destroyed buffer.
    std::erase(mixer_.buffers_, this);
}

std::int32_t MixerBuffer::GetStatus(std::uint32_t* status) {
    if (!status) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer_.mutex_);
    *status = 0;
    if (lost_) *status |= DSBSTATUS_BUFFERLOST;
    if (playing_) *status |= DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

std::int32_t MixerBuffer::GetCurrentPosition(std::uint32_t* play, std::uint32_t* write) {
    if (primary_) return DSERR_INVALIDCALL;
    std::lock_guard lock(mixer_.mutex_);
    const std::uint32_t frames = Frames();
    const std::uint32_t frame = static_cast<std::uint32_t>(position_ >> 32);
    // The write cursor runs 10 ms ahead of the play cursor while playing.
    const std::uint32_t lead = playing_ ? std::min(std::max(frequency_ / 100, 1u), frames - 1) : 0;
    if (play) *play = frame * format_.blockAlign;
    if (write) *write = (frame + lead) % frames * format_.blockAlign;
    return DS_OK;
}

std::int32_t MixerBuffer::SetCurrentPosition(std::uint32_t position) {
    if (primary_) return DSERR_INVALIDCALL;
    std::lock_guard lock(mixer_.mutex_);
    if (position >= data_.size()) return DSERR_INVALIDPARAM;
    // Drops any fraction and rounds down to a frame start: byte 1003 at blockAlign 4 becomes frame
    // 250.
    position_ = static_cast<std::uint64_t>(position / format_.blockAlign) << 32;
    return DS_OK;
}

std::int32_t MixerBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, std::uint8_t** region1,
                               std::uint32_t* bytes1, std::uint8_t** region2, std::uint32_t* bytes2,
                               std::uint32_t flags) {
    if (primary_ || !region1 || !bytes1) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer_.mutex_);
    if (lost_) return DSERR_BUFFERLOST;
    if (locked_) return DSERR_INVALIDCALL;
    const std::uint32_t size = static_cast<std::uint32_t>(data_.size());
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
    if (flags & DSBLOCK_FROMWRITECURSOR) {
        const std::uint32_t frame = static_cast<std::uint32_t>(position_ >> 32);
        offset = frame * format_.blockAlign;
    }
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    // Splits a wrapping range: with size 1000, offset 900 and 300 bytes, first is 100 and second
    // is 200, taken from the start.
    const std::uint32_t first = std::min(bytes, size - offset);
    const std::uint32_t second = bytes - first;
    if (second != 0 && !region2) return DSERR_INVALIDPARAM;
    // The caller writes into this copy, so data_ is untouched until Unlock and Render never mixes
    // half-written bytes. Only one Lock may be open at a time.
    staging_.resize(bytes);
    std::memcpy(staging_.data(), data_.data() + offset, first);
    std::memcpy(staging_.data() + first, data_.data(), second);
    lockOffset_ = offset;
    locked_ = true;
    *region1 = staging_.data();
    *bytes1 = first;
    if (region2) *region2 = second ? staging_.data() + first : nullptr;
    if (bytes2) *bytes2 = second;
    return DS_OK;
}

std::int32_t MixerBuffer::Unlock(std::uint8_t* region1, std::uint32_t bytes1, std::uint8_t* region2,
                                 std::uint32_t bytes2) {
    std::lock_guard lock(mixer_.mutex_);
    const std::uint32_t handedOut = static_cast<std::uint32_t>(staging_.size());
    // Unlock must get back the exact pointer Lock handed out, and region2 must sit directly after
    // the bytes1 written to region1.
    const bool matches =
        locked_ && region1 == staging_.data() && bytes1 <= handedOut &&
        (bytes2 == 0 || (region2 == staging_.data() + bytes1 && bytes1 + bytes2 <= handedOut));
    if (!matches) return DSERR_INVALIDPARAM;
    locked_ = false;
    // The lock is released even when the buffer was lost meanwhile, so a later Lock can proceed,
    // but the written bytes are discarded.
    if (lost_) return DSERR_BUFFERLOST;
    const std::uint32_t size = static_cast<std::uint32_t>(data_.size());
    const std::uint32_t first = std::min(bytes1 + bytes2, size - lockOffset_);
    std::memcpy(data_.data() + lockOffset_, staging_.data(), first);
    std::memcpy(data_.data(), staging_.data() + first, bytes1 + bytes2 - first);
    return DS_OK;
}

std::int32_t MixerBuffer::Play(std::uint32_t flags) {
    std::lock_guard lock(mixer_.mutex_);
    if (lost_) return DSERR_BUFFERLOST;
    // The primary buffer accepts Play but has nothing to mix.
    if (primary_) return DS_OK;
    looping_ = (flags & DSBPLAY_LOOPING) != 0;
    playing_ = true;
    return DS_OK;
}

std::int32_t MixerBuffer::Stop() {
    std::lock_guard lock(mixer_.mutex_);
    playing_ = false;
    return DS_OK;
}

std::int32_t MixerBuffer::Restore() {
    std::lock_guard lock(mixer_.mutex_);
    if (!lost_) return DS_OK;
    // While focus is lost, Restore fails without using up the failing-restores countdown.
    if (mixer_.focusLost_) return DSERR_BUFFERLOST;
    if (failingRestores_ > 0) {
        --failingRestores_;
        return DSERR_BUFFERLOST;
    }
    lost_ = false;
    // The memory of a restored buffer has to be written again.
    std::fill(data_.begin(), data_.end(), format_.bitsPerSample == 8 ? 0x80 : 0);
    return DS_OK;
}

std::int32_t MixerBuffer::SetVolume(std::int32_t volume) {
    if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer_.mutex_);
    volume_ = volume;
    UpdateGains();
    return DS_OK;
}

std::int32_t MixerBuffer::GetVolume(std::int32_t* volume) {
    if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (!volume) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer_.mutex_);
    *volume = volume_;
    return DS_OK;
}

std::int32_t MixerBuffer::SetPan(std::int32_t pan) {
    if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer_.mutex_);
    pan_ = pan;
    UpdateGains();
    return DS_OK;
}

std::int32_t MixerBuffer::SetFrequency(std::uint32_t frequency) {
    if (!(flags_ & DSBCAPS_CTRLFREQUENCY) || primary_) return DSERR_CONTROLUNAVAIL;
    if (frequency == 0) frequency = format_.samplesPerSec;
    if (frequency < kMinFrequency || frequency > kMaxFrequency) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer_.mutex_);
    frequency_ = frequency;
    step_ = StepFor(frequency);
    return DS_OK;
}

std::int32_t MixerBuffer::GetFrequency(std::uint32_t* frequency) {
    if (!frequency || primary_) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer_.mutex_);
    *frequency = frequency_;
    return DS_OK;
}

std::int32_t MixerBuffer::SetFormat(const WaveFormat& format) {
    if (!primary_) return DSERR_INVALIDCALL;
    std::lock_guard lock(mixer_.mutex_);
    if (mixer_.level_ < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    if (!PlayableFormat(format)) return DSERR_BADFORMAT;
    mixer_.primaryFormat_ = format;
    return DS_OK;
}

void MixerBuffer::MarkLost(int failingRestores) {
    std::lock_guard lock(mixer_.mutex_);
    MarkLostLocked(failingRestores);
}

void MixerBuffer::MarkLostLocked(int failingRestores) {
    if (primary_) return;
    playing_ = false;
    lost_ = true;
    failingRestores_ = failingRestores;
}

void MixerBuffer::UpdateGains() {
    const float gain = GainFromAttenuation(volume_);
    // Positive pan attenuates only the left side by pan hundredths of a dB: pan 600 scales left by
    // about 0.501 and leaves right at full gain.
    gainLeft_ = gain * (pan_ > 0 ? GainFromAttenuation(-pan_) : 1.0f);
    gainRight_ = gain * (pan_ < 0 ? GainFromAttenuation(pan_) : 1.0f);
}

float MixerBuffer::SampleLeft(std::uint32_t frame) const {
    const std::uint8_t* p = data_.data() + static_cast<std::size_t>(frame) * format_.blockAlign;
    // Unsigned 8-bit is centred on 128 and scaled to the 16-bit range: 255 gives 32512 and 0 gives
    // -32768.
    if (format_.bitsPerSample == 8) return static_cast<float>(p[0] - 128) * 256.0f;
    // 16-bit samples are little-endian signed.
    return static_cast<float>(static_cast<std::int16_t>(p[0] | p[1] << 8));
}

float MixerBuffer::SampleRight(std::uint32_t frame) const {
    if (format_.channels == 1) return SampleLeft(frame);
    const std::uint8_t* p = data_.data() + static_cast<std::size_t>(frame) * format_.blockAlign;
    if (format_.bitsPerSample == 8) return static_cast<float>(p[1] - 128) * 256.0f;
    return static_cast<float>(static_cast<std::int16_t>(p[2] | p[3] << 8));
}

void MixerBuffer::MixInto(float* out, std::size_t frames) {
    const std::uint32_t total = Frames();
    // At exactly 1 << 32, position_ keeps no fraction, so interpolation is skipped.
    const bool exactRate = step_ == (std::uint64_t{1} << 32);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint32_t frame = static_cast<std::uint32_t>(position_ >> 32);
        float left = SampleLeft(frame);
        float right = SampleRight(frame);
        if (!exactRate) {
            // Linear interpolation towards the next frame (the first one again when looping).
            const std::uint32_t next = frame + 1 < total ? frame + 1 : (looping_ ? 0 : frame);
            // The low 32 bits are the fraction: 0x80000000 gives t = 0.5, halfway to the next
            // frame.
            const float t = static_cast<float>(position_ & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
            left += (SampleLeft(next) - left) * t;
            right += (SampleRight(next) - right) * t;
        }
        out[2 * i] += left * gainLeft_;
        out[2 * i + 1] += right * gainRight_;
        position_ += step_;
        if ((position_ >> 32) < total) continue;
        if (looping_) {
            // Subtracting the length keeps the fractional part, so a loop continues without a
            // phase jump.
            position_ -= static_cast<std::uint64_t>(total) << 32;
            continue;
        }
        // A one-shot buffer stops at its end and starts from the beginning next time.
        position_ = 0;
        playing_ = false;
        return;
    }
}

// ---- Mixer ----

Mixer::~Mixer() = default;

std::int32_t Mixer::SetCooperativeLevel(WindowId, std::uint32_t level) {
    // Levels 1 to 3 are accepted, and any of them enables CreateSoundBuffer.
    if (level < DSSCL_NORMAL || level > 3) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    level_ = level;
    return DS_OK;
}

std::int32_t Mixer::CreateSoundBuffer(const BufferDesc& desc,
                                      std::unique_ptr<MixerBuffer>* buffer) {
    // The description record must declare one of the two sizes the engine fills in, 20 or 36.
    if (!buffer || (desc.size != 20 && desc.size != 36)) return DSERR_INVALIDPARAM;
    if (desc.flags & DSBCAPS_PRIMARYBUFFER) {
        if (desc.bufferBytes != 0 || desc.format) return DSERR_INVALIDPARAM;
    } else {
        if (!desc.format) return DSERR_INVALIDPARAM;
        if (!PlayableFormat(*desc.format)) return DSERR_BADFORMAT;
        if (desc.bufferBytes < kMinBufferBytes || desc.bufferBytes > kMaxBufferBytes ||
            desc.bufferBytes < desc.format->blockAlign) {
            return DSERR_INVALIDPARAM;
        }
    }
    std::unique_ptr<MixerBuffer> created;
    {
        std::lock_guard lock(mutex_);
        // Creation fails until SetCooperativeLevel has set a level.
        if (level_ == 0) return DSERR_INVALIDCALL;
        // The mixer keeps the address of every buffer it made until the buffer is dropped.
        created.reset(new MixerBuffer(*this, desc));
        // A buffer created while focus is lost starts lost, with no extra failing restores.
        if (focusLost_) created->MarkLostLocked(0);
        buffers_.push_back(created.get());
    }
    *buffer = std::move(created);
    return DS_OK;
}

void Mixer::Render(std::span<std::int16_t> out) {
    const std::size_t frames = out.size() / kChannels;
    std::lock_guard lock(mutex_);
    // Buffers sum in float so overlapping sounds clip once, at the end, instead of per buffer.
    scratch_.assign(frames * kChannels, 0.0f);
    for (MixerBuffer* b : buffers_) {
        if (b->playing_) b->MixInto(scratch_.data(), frames);
    }
    for (std::size_t i = 0; i < frames * kChannels; ++i) {
        // lrint rounds to nearest before the clamp, so a sum of 40000.4 becomes 32767.
        out[i] = static_cast<std::int16_t>(std::clamp(std::lrint(scratch_[i]), -32768L, 32767L));
    }
    framesRendered_ += frames;
}

void Mixer::SetFocusLost(bool lost) {
    std::lock_guard lock(mutex_);
    focusLost_ = lost;
    if (!lost) return;
    // Regaining focus restores nothing: each buffer stays lost until its own Restore succeeds.
    for (MixerBuffer* b : buffers_) b->MarkLostLocked(0);
}

WaveFormat Mixer::PrimaryFormat() {
    std::lock_guard lock(mutex_);
    return primaryFormat_;
}

std::uint64_t Mixer::FramesRendered() {
    std::lock_guard lock(mutex_);
    return framesRendered_;
}

}  // namespace platform
