/*
 * Renders mixer output against a caller-supplied millisecond clock, under one mutex, appending
 * each rendered block to the WAVE writer.
 */
#include "platform/audio/ClockedAudio.h"

#include <algorithm>

namespace platform {

bool ClockedAudio::OpenWav(const std::string& path) {
    std::lock_guard lock(mutex_);
    return wav_.Open(path, Mixer::kChannels, Mixer::kRate);
}

void ClockedAudio::AdvanceTo(std::uint32_t nowMs) {
    constexpr std::uint64_t kBlockFrames = 1024;
    std::lock_guard lock(mutex_);
    if (!started_) {
        started_ = true;
        lastMs_ = nowMs;
        return;
    }
    // With last 0xFFFFFFF0 and now 0x10 the difference is 32 ms.
    elapsedMs_ += nowMs - lastMs_;  // unsigned difference: the clock may wrap
    lastMs_ = nowMs;
    // Due frames come from the running total, so 10 calls of 1 ms catch up to 441 frames rather
    // than 10 * 44.
    const std::uint64_t due = elapsedMs_ * Mixer::kRate / 1000;
    while (framesDone_ < due) {
        const std::uint64_t frames = std::min(kBlockFrames, due - framesDone_);
        block_.resize(frames * Mixer::kChannels);
        mixer_.Render(block_);
        wav_.Append(block_);
        framesDone_ += frames;
    }
}

bool ClockedAudio::CloseWav() {
    std::lock_guard lock(mutex_);
    return wav_.Close();
}

}  // namespace platform
