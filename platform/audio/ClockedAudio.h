#pragma once
// Drives the mixer from a millisecond clock instead of a sound card: every call renders the
// output frames that fall due up to that time, and keeps them in a WAVE file when asked to.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/WavWriter.h"

namespace platform {

class ClockedAudio {
  public:
    explicit ClockedAudio(Mixer& mixer) : mixer_(mixer) {}

    // False when the file cannot be created.
    bool OpenWav(const std::string& path);
    // Renders up to `nowMs`; the first call sets the origin.
    void AdvanceTo(std::uint32_t nowMs);
    // Finishes the WAVE file; false when writing it failed.
    bool CloseWav();

  private:
    Mixer& mixer_;
    std::mutex mutex_;
    WavWriter wav_;
    bool started_ = false;
    std::uint32_t lastMs_ = 0;
    std::uint64_t elapsedMs_ = 0;
    std::uint64_t framesDone_ = 0;
    std::vector<std::int16_t> block_;
};

}  // namespace platform
