#pragma once
// A small synthesiser for the sample game's music, effects and voices. Everything is computed
// from fixed recipes, so the same bytes come out of every build.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/encode/MediaEncoders.h"

// A stereo mix in floating point that becomes 16-bit PCM at the end.
class Mix {
  public:
    Mix(double seconds, int rate = 44100);
    int Rate() const { return rate_; }
    std::size_t Frames() const { return left_.size(); }

    enum class Wave { Sine, Triangle, Soft, Pluck };
    // A note: `midi` pitch, start and length in seconds, level 0..1, pan -1..1.
    void Note(int midi, double start, double length, double level, double pan, Wave wave);
    // A noise burst (percussion, wind, rain): lowpass factor 0..1 (1 = bright).
    void Noise(double start, double length, double level, double brightness, double pan,
               std::uint32_t seed);
    // A vowel-like tone with formants, for synthetic voices.
    void Vowel(char vowel, double start, double length, double pitchHz, double level);
    // A simple stereo echo, for space.
    void Echo(double delaySeconds, double feedback);
    // Scales so the loudest sample reaches `peak` (0..1).
    void Normalize(double peak);

    platform::PcmAudio Pcm(int channels = 2) const;

  private:
    void Add(std::size_t frame, double value, double pan);

    int rate_;
    std::vector<double> left_;
    std::vector<double> right_;
};

double MidiToHz(int midi);
