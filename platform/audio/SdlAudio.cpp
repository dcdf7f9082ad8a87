/*
 * Picks how the mixer is driven. An SDL audio device pulls Render from its callback in the mixer's
 * own 44100 Hz stereo 16-bit format. If SDL audio cannot start, a background thread instead
 * advances a ClockedAudio from the steady clock every 10 ms, so buffers still play, stop and
 * report positions with no sound card.
 */
#include "platform/audio/SdlAudio.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <span>
#include <thread>

#include "platform/audio/ClockedAudio.h"

namespace platform {
namespace {

class SdlAudioOutput final : public AudioOutput {
  public:
    explicit SdlAudioOutput(Mixer& mixer) : mixer_(mixer) {}
    ~SdlAudioOutput() override {
        if (device_) SDL_CloseAudioDevice(device_);
        // Balances the SDL_InitSubSystem made in OpenAudioOutput for this output.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Opens the device exactly in the mixer's format and starts pulling.
    bool Open(const SDL_AudioSpec& want) {
        SDL_AudioSpec have{};
        // The obtained spec is ignored and no changes are allowed, so SDL converts to exactly the
        // requested format.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) return false;
        // Unpausing starts the callback, which may run on SDL's audio thread from this point on.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    static void Callback(void* self, Uint8* stream, int length) {
        auto* out = static_cast<SdlAudioOutput*>(self);
        // length is in bytes, so 4096 bytes become 2048 samples, that is 1024 stereo frames for
        // Render.
        out->mixer_.Render(std::span(reinterpret_cast<std::int16_t*>(stream),
                                     static_cast<std::size_t>(length) / sizeof(std::int16_t)));
    }

  private:
    Mixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
};

// Renders into nowhere every 10 ms of the steady clock.
class SilentAudioOutput final : public AudioOutput {
  public:
    // clocked_ and stopping_ are declared before thread_, so both exist before the thread starts
    // running Loop.
    explicit SilentAudioOutput(Mixer& mixer) : clocked_(mixer), thread_([this] { Loop(); }) {}
    ~SilentAudioOutput() override {
        stopping_ = true;
        thread_.join();
    }

  private:
    void Loop() {
        using namespace std::chrono;
        while (!stopping_) {
            clocked_.AdvanceTo(static_cast<std::uint32_t>(
                duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()));
            std::this_thread::sleep_for(milliseconds(10));
        }
    }

    ClockedAudio clocked_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenAudioOutput(Mixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "SDL audio: %s; sound is silent\n", SDL_GetError());
        return std::make_unique<SilentAudioOutput>(mixer);
    }
    auto output = std::make_unique<SdlAudioOutput>(mixer);
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(Mixer::kRate);
    want.format = AUDIO_S16SYS;
    want.channels = Mixer::kChannels;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Callback;
    // The callback keeps this raw pointer. It stays valid because returning the unique_ptr moves
    // ownership, not the object.
    want.userdata = output.get();
    if (!output->Open(want)) {
        std::fprintf(stderr, "SDL audio: %s; sound is silent\n", SDL_GetError());
        // The failed SDL output is destroyed first, which closes SDL's audio subsystem again
        // before the silent fallback starts.
        output.reset();
        return std::make_unique<SilentAudioOutput>(mixer);
    }
    return output;
}

}  // namespace platform
