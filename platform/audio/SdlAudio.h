#pragma once
// The player's sound output: the mixer pulled by the SDL audio callback. A machine without a
// sound device gets a silent output that still moves the buffers on by the real clock, so that
// sounds end and streams are refilled as they would be.
#include <memory>

#include "platform/audio/Mixer.h"

namespace platform {

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
};

// Opens SDL's default device at 44100 Hz stereo 16-bit, else the silent output.
std::unique_ptr<AudioOutput> OpenAudioOutput(Mixer& mixer);

}  // namespace platform
