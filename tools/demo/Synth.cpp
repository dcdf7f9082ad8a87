/*
 * Implements Mix as two double buffers, one per channel. Note, Noise and Vowel add into them
 * sample by sample through Add, which pans each value and drops frames past the end. Echo and
 * Normalize then work on the whole buffers in place, and Pcm comes last, converting them to 16-bit
 * samples in stereo or mono. Each generator is seeded or fixed, so a recipe yields the same mix
 * every time.
 */
#include "tools/demo/Synth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

// Attack, decay to sustain, release: the level of a note at time t of `length`.
double Envelope(double t, double length, double attack, double release) {
    // Zero outside the note; otherwise a linear rise over `attack`, full level, then a linear fall
    // to zero over the last `release` seconds.
    if (t < 0 || t > length) return 0;
    double level = t < attack ? t / attack : 1.0;
    // Example: with length 1 and release 0.3, t = 0.85 gives (1 - 0.85) / 0.3 = 0.5; where attack
    // and release overlap, the two factors multiply.
    if (t > length - release) level *= std::max(0.0, (length - t) / release);
    return level;
}
}  // namespace

double MidiToHz(int midi) {
    // Equal temperament around note 69 at 440 Hz: 57 gives 220 Hz and 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// right_ is sized from left_, which works because left_ is declared first and so is built first;
// fractional frames are truncated.
Mix::Mix(double seconds, int rate)
    : rate_(rate), left_(static_cast<std::size_t>(seconds * rate)), right_(left_.size()) {}

void Mix::Add(std::size_t frame, double value, double pan) {
    // Frames past the end are dropped, so notes may run beyond the mix.
    if (frame >= left_.size()) return;
    // Constant-power pan: at 0 each side gets about 0.707 of the value, at -1 everything goes left
    // and at +1 everything goes right.
    left_[frame] += value * std::sqrt((1 - pan) / 2);
    right_[frame] += value * std::sqrt((1 + pan) / 2);
}

void Mix::Note(int midi, double start, double length, double level, double pan, Wave wave) {
    const double hz = MidiToHz(midi);
    // Start and length are truncated to whole frames, and each note's phase starts at zero.
    const std::size_t first = static_cast<std::size_t>(start * rate_);
    const std::size_t count = static_cast<std::size_t>(length * rate_);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        const double phase = 2 * kPi * hz * t;
        double v = 0;
        switch (wave) {
            case Wave::Sine:
                v = std::sin(phase);
                break;
            case Wave::Triangle:
                // asin of a sine folds it into a triangle wave between -1 and 1.
                v = 2 / kPi * std::asin(std::sin(phase));
                break;
            case Wave::Soft:
                // This can peak above 1; Normalize brings the whole mix back into range later.
                v = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
                break;
            case Wave::Pluck:
                // Both partials die away, the second faster: overall exp(-9t) against exp(-3t).
                v = (std::sin(phase) + 0.5 * std::sin(2 * phase) * std::exp(-t * 6)) *
                    std::exp(-t * 3);
                break;
        }
        // The release is at most 0.3 s and at most a third of the note; plucks get a 5 ms attack,
        // other waves 40 ms.
        const double release = std::min(0.3, length / 3);
        Add(first + i, v * level * Envelope(t, length, wave == Wave::Pluck ? 0.005 : 0.04, release),
            pan);
    }
}

void Mix::Noise(double start, double length, double level, double brightness, double pan,
                std::uint32_t seed) {
    const std::size_t first = static_cast<std::size_t>(start * rate_);
    const std::size_t count = static_cast<std::size_t>(length * rate_);
    // The same seed always repeats the same noise, and different seeds give different bursts.
    std::uint32_t state = seed * 747796405u + 2891336453u;
    double filtered = 0;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // Fifteen bits of the state, mapped to about -1..1.
        const double white = ((state >> 9) & 0x7FFF) / 16383.5 - 1;
        // One-pole lowpass: a brightness of 1 passes white noise unchanged, and small values
        // smooth it heavily.
        filtered += (white - filtered) * brightness;
        const double t = static_cast<double>(i) / rate_;
        // A 2 ms attack, then a fade over the last 80% of the burst.
        Add(first + i, filtered * level * Envelope(t, length, 0.002, length * 0.8), pan);
    }
}

void Mix::Vowel(char vowel, double start, double length, double pitchHz, double level) {
    struct Formants {
        char vowel;
        double f1, f2, f3;
    };
    constexpr Formants kTable[] = {{'a', 800, 1200, 2500},
                                   {'i', 300, 2300, 3000},
                                   {'u', 350, 1300, 2400},
                                   {'e', 500, 1900, 2600},
                                   {'o', 500, 900, 2400}};
    // Vowels not in the table fall back to the 'a' formants.
    Formants f = kTable[0];
    for (const auto& entry : kTable) {
        if (entry.vowel == vowel) f = entry;
    }
    const std::size_t first = static_cast<std::size_t>(start * rate_);
    const std::size_t count = static_cast<std::size_t>(length * rate_);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        // A gentle rise and fall of pitch, as in speech.
        const double pitch = pitchHz * (1 + 0.08 * std::sin(kPi * t / length));
        double v = 0;
        // Harmonics of the pitch below 4000 Hz; at a pitch of 260 Hz that is harmonics 1 to 15.
        for (int h = 1; h * pitch < 4000; ++h) {
            const double freq = h * pitch;
            auto peak = [&](double centre, double width) {
                return std::exp(-std::pow((freq - centre) / width, 2));
            };
            // Each harmonic is weighted by Gaussian peaks around the three formants, with widths
            // of 120, 180 and 250 Hz and gains of 1, 0.6 and 0.3, and it also falls off as 1/h.
            const double gain = peak(f.f1, 120) + 0.6 * peak(f.f2, 180) + 0.3 * peak(f.f3, 250);
            v += gain * std::sin(2 * kPi * freq * t) / h;
        }
        // Voices are always centred.
        Add(first + i, v * level * Envelope(t, length, 0.03, 0.06), 0);
    }
}

void Mix::Echo(double delaySeconds, double feedback) {
    const std::size_t delay = static_cast<std::size_t>(delaySeconds * rate_);
    // Works in place, so echoes of echoes build up, each weaker by the feedback factor; each side
    // takes the other's delayed signal, so the echo bounces between the channels.
    for (std::size_t i = delay; i < left_.size(); ++i) {
        left_[i] += right_[i - delay] * feedback;
        right_[i] += left_[i - delay] * feedback;
    }
}

void Mix::Normalize(double peak) {
    // Starts just above zero, so a silent mix avoids a division by zero and stays silent.
    double loudest = 1e-9;
    for (std::size_t i = 0; i < left_.size(); ++i)
        loudest = std::max({loudest, std::abs(left_[i]), std::abs(right_[i])});
    // This can scale the mix up as well as down.
    const double scale = peak / loudest;
    for (std::size_t i = 0; i < left_.size(); ++i) {
        left_[i] *= scale;
        right_[i] *= scale;
    }
}

platform::PcmAudio Mix::Pcm(int channels) const {
    platform::PcmAudio pcm;
    pcm.channels = channels;
    pcm.rate = rate_;
    pcm.samples.reserve(left_.size() * channels);
    auto sample = [](double v) {
        // Clamped to -1..1, scaled to ±32767 and rounded to the nearest integer.
        return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    };
    for (std::size_t i = 0; i < left_.size(); ++i) {
        if (channels == 1) {
            // Mono is the average of the two channels.
            pcm.samples.push_back(sample((left_[i] + right_[i]) / 2));
        } else {
            pcm.samples.push_back(sample(left_[i]));
            pcm.samples.push_back(sample(right_[i]));
        }
    }
    return pcm;
}
