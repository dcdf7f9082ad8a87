// The player's sound output: SDL's device pulls the mixer; without a usable device a silent
// output still moves the buffers on by the real clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/Mixer.h"
#include "platform/audio/SdlAudio.h"

namespace {

// Renders for a while with SDL asked for `driver`; returns the frames rendered.
std::uint64_t FramesWithDriver(const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    platform::Mixer mixer;
    auto output = platform::OpenAudioOutput(mixer);
    EXPECT_NE(output, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    output.reset();
    unsetenv("SDL_AUDIODRIVER");
    return mixer.FramesRendered();
}

TEST(AudioOutputTest, TheMixerIsPulledWithOrWithoutASoundDevice) {
    // SDL's dummy driver stands for a sound card; an unknown driver for a machine without one.
    EXPECT_GT(FramesWithDriver("dummy"), 44100u / 10);
    EXPECT_GT(FramesWithDriver("no-such-driver"), 44100u / 10);
}

}  // namespace
