/*
 * Builds every demo sound from recipes. Songs are composed bar by bar into a Mix, and effects and
 * voice lines are drawn straight into one with its note, noise and vowel calls. Each mix is turned
 * into PCM and then into Ogg Vorbis, MP3 or a hand-built WAV. MakeSounds runs them all in a fixed
 * order and tags each with its archive and member name. Random choices come only from seeded
 * generators, so each mix depends only on its recipe, and one failed encoding empties the whole
 * result.
 */
#include "tools/demo/Sounds.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "tools/demo/Synth.h"

namespace {

struct Chord {
    int root;  // MIDI note of the chord's root
    // True for a minor third (3 semitones) above the root, false for a major third (4).
    bool minor;
};

struct Song {
    const char* name;
    double bpm;
    std::vector<Chord> progression;  // one chord per bar, repeated
    // Number of bars composed; the progression repeats, so 32 bars of a four-chord progression
    // play it 8 times.
    int bars;
    Mix::Wave lead;
    // Seed of the melody's generator; only the melody and its rests depend on it.
    std::uint32_t seed;
};

// A bar of 4 beats per chord: a pad, a bass line, arpeggios and a melody drawn from the chord.
Mix Compose(const Song& song) {
    // Example: 76 bpm gives a beat of about 0.789 s and a bar of about 3.16 s, so 32 bars last
    // about 101 s; the extra 2 s leave room for the last releases and the echo.
    const double beat = 60.0 / song.bpm;
    const double bar = 4 * beat;
    Mix mix(song.bars * bar + 2.0);
    std::uint32_t state = song.seed;
    // Linear congruential generator returning bits 16 to 30 of its state, 0 to 32767; every call
    // advances it, so the order of the next() calls below fixes the melody.
    auto next = [&]() {
        state = state * 1664525u + 1013904223u;
        return (state >> 16) & 0x7FFF;
    };
    // Index into tones of the last melody note; it carries over from bar to bar, so the melody
    // continues across chord changes.
    int previous = 0;
    for (int b = 0; b < song.bars; ++b) {
        const Chord chord = song.progression[b % song.progression.size()];
        const int third = chord.minor ? 3 : 4;
        // Root, third, fifth, octave and the third an octave up, as semitone offsets.
        const int tones[] = {0, third, 7, 12, 12 + third};
        const double t = b * bar;
        // Pad: the first three tones held for the whole bar, panned left, centre and right (-0.4,
        // 0, 0.4).
        for (int k = 0; k < 3; ++k)
            mix.Note(chord.root + tones[k], t, bar, 0.06, (k - 1) * 0.4, Mix::Wave::Soft);
        // Bass: the root an octave down on beat one and its fifth on beat three, each just under
        // two beats long.
        mix.Note(chord.root - 12, t, beat * 1.8, 0.22, 0, Mix::Wave::Triangle);
        mix.Note(chord.root - 12 + 7, t + 2 * beat, beat * 1.8, 0.18, 0, Mix::Wave::Triangle);
        // Eighth-note arpeggio an octave up, stepping two tones at a time and shifted by the bar:
        // bar 0 plays tones 0, 2, 4, 1, 3, 0, 2, 4, panned alternately left and right.
        for (int s = 0; s < 8; ++s) {
            mix.Note(chord.root + 12 + tones[(s * 2 + b) % 5], t + s * beat / 2, beat, 0.07,
                     s % 2 ? 0.5 : -0.5, Mix::Wave::Pluck);
        }
        // The melody moves by small steps through the chord's tones, resting now and then.
        for (int s = 0; s < 4; ++s) {
            // About one beat in five is a rest; a rest uses one draw, a note three.
            if (next() % 5 == 0) continue;
            // A step of -1, 0 or +1, clamped so the index stays within the five tones.
            int step = static_cast<int>(next() % 3) - 1;
            previous = std::clamp(previous + step, 0, 4);
            // One note in three lasts two beats and overlaps the next beat's note; the 0.95 leaves
            // a short gap before the next note.
            const double length = (next() % 3 == 0) ? beat * 2 : beat;
            mix.Note(chord.root + 24 + tones[previous], t + s * beat, length * 0.95, 0.16, 0.1,
                     song.lead);
        }
    }
    // Echo and normalisation come after every note, so Normalize measures the echoed signal.
    mix.Echo(beat * 0.75, 0.25);
    mix.Normalize(0.8);
    return mix;
}

// Each entry gives name, tempo, progression, bars, lead wave and seed, in Song's field order.
std::vector<Song> Songs() {
    return {
        {"BGM23.ogg",
         76,
         {{57, true}, {53, false}, {48, false}, {55, false}},
         32,
         Mix::Wave::Sine,
         23},
        {"BGM10.ogg",
         96,
         {{48, false}, {57, true}, {53, false}, {55, false}},
         32,
         Mix::Wave::Triangle,
         10},
        {"BGM01.ogg",
         104,
         {{50, false}, {55, false}, {59, true}, {57, false}},
         32,
         Mix::Wave::Triangle,
         1},
        {"BGM02.ogg",
         66,
         {{52, true}, {48, false}, {55, false}, {50, false}},
         24,
         Mix::Wave::Sine,
         2},
    };
}

// Three plucked notes struck together, ringing for 2.4 of the 2.5 seconds.
Mix Bell() {
    Mix mix(2.5);
    for (int midi : {84, 91, 96}) mix.Note(midi, 0, 2.4, 0.3, 0, Mix::Wave::Pluck);
    mix.Normalize(0.7);
    return mix;
}

// Two knocks half a second apart, each a short noise burst over a low sine; the second is
// brighter, louder and panned the other way.
Mix Door() {
    Mix mix(1.2);
    mix.Noise(0, 0.25, 0.6, 0.05, -0.2, 1);
    mix.Note(40, 0, 0.3, 0.5, 0, Mix::Wave::Sine);
    mix.Noise(0.5, 0.2, 0.8, 0.12, 0.2, 2);
    mix.Note(36, 0.5, 0.4, 0.6, 0, Mix::Wave::Sine);
    mix.Normalize(0.8);
    return mix;
}

// Six dark noise bursts every 0.9 s, each 1.8 s long so it overlaps the next; brightness cycles
// 0.01, 0.02, 0.03 and the pan alternates.
Mix Wind() {
    Mix mix(6);
    for (int i = 0; i < 6; ++i)
        mix.Noise(i * 0.9, 1.8, 0.4, 0.01 + 0.01 * (i % 3), (i % 2) ? 0.6 : -0.6, 10 + i);
    mix.Normalize(0.6);
    return mix;
}

// Five short, bright bursts 0.45 s apart, alternating slightly left and right, each with its own
// seed.
Mix Steps() {
    Mix mix(2.5);
    for (int i = 0; i < 5; ++i) mix.Noise(i * 0.45, 0.09, 0.7, 0.2, (i % 2) ? 0.3 : -0.3, 20 + i);
    mix.Normalize(0.7);
    return mix;
}

// Three rising plucks 0.15 s apart moving from left to right, the last ringing longest.
Mix Chime() {
    Mix mix(1.5);
    mix.Note(88, 0, 0.5, 0.4, -0.3, Mix::Wave::Pluck);
    mix.Note(93, 0.15, 0.6, 0.4, 0.3, Mix::Wave::Pluck);
    mix.Note(100, 0.3, 1.0, 0.4, 0, Mix::Wave::Pluck);
    mix.Normalize(0.7);
    return mix;
}

// A short line of "speech": syllables of vowels at a speaker's pitch.
Mix Voice(const char* vowels, double pitch) {
    // Each syllable lasts 0.15 s and starts every 0.16 s after a 0.1 s lead-in, with 0.4 s added
    // for the tail: six vowels give 1.36 s.
    const int count = static_cast<int>(std::char_traits<char>::length(vowels));
    // Voices are mixed at 22050 Hz rather than the default rate.
    Mix mix(count * 0.16 + 0.4, 22050);
    for (int i = 0; i < count; ++i) {
        // The pitch wanders by up to 5% per syllable, following sin(i * 1.3).
        mix.Vowel(vowels[i], 0.1 + i * 0.16, 0.15, pitch * (1 + 0.05 * std::sin(i * 1.3)), 0.4);
    }
    mix.Normalize(0.75);
    return mix;
}

// A RIFF WAVE file of 16-bit PCM.
std::vector<std::uint8_t> Wave(const platform::PcmAudio& pcm) {
    // A 44-byte header followed by the samples, every field little-endian.
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    // The sample count includes every channel's values, two bytes each: 1.5 s of mono at 44100 Hz
    // is 66150 samples, 132300 bytes.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    tag("RIFF");
    // The RIFF size is the file length minus this tag and field: the 36 header bytes after it plus
    // the data.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    // A 16-byte fmt chunk: format 1 (PCM), channels, rate, bytes per second, bytes per frame and
    // 16 bits per sample.
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(pcm.channels));
    u32(static_cast<std::uint32_t>(pcm.rate));
    u32(static_cast<std::uint32_t>(pcm.rate * pcm.channels * 2));
    u16(static_cast<std::uint16_t>(pcm.channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    // Each signed sample goes out as its two's-complement bit pattern.
    for (std::int16_t s : pcm.samples) u16(static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace

std::vector<DemoSound> MakeSounds(std::string* error) {
    std::vector<DemoSound> sounds;
    bool ok = true;
    // Records a failed encoding in error and ok but carries on; the last failure's name is the one
    // left in error.
    auto add = [&](const char* archive, const char* name,
                   std::optional<std::vector<std::uint8_t>> bytes) {
        if (!bytes) {
            *error = std::string("cannot encode ") + name;
            ok = false;
            return;
        }
        sounds.push_back(DemoSound{archive, name, std::move(*bytes)});
    };
    for (const Song& song : Songs())
        add("Bgm.arc", song.name, platform::EncodeOggVorbis(Compose(song).Pcm(), 0.3f));
    add("Se.arc", "se_bell.mp3", platform::EncodeMp3(Bell().Pcm(), 128000));
    add("Se.arc", "se_door.mp3", platform::EncodeMp3(Door().Pcm(), 128000));
    add("Se.arc", "se_wind.ogg", platform::EncodeOggVorbis(Wind().Pcm(), 0.2f));
    add("Se.arc", "se_steps.wav", Wave(Steps().Pcm()));
    // The chime is the only effect mixed down to mono.
    add("Se.arc", "se_chime.wav", Wave(Chime().Pcm(1)));
    struct Line {
        const char* name;
        const char* vowels;
        double pitch;
        bool ogg;
    };
    const Line lines[] = {
        {"shiraha_001.ogg", "aiueoa", 260, true},  {"shiraha_002.ogg", "oaieu", 270, true},
        {"shiraha_003.wav", "eaoiaa", 250, false}, {"rio_001.ogg", "oaeia", 170, true},
        {"rio_002.wav", "aioea", 165, false},      {"rio_003.ogg", "uaoie", 175, true},
        {"shiraha_004.ogg", "iaeoo", 265, true},   {"shiraha_005.ogg", "aoeia", 255, true},
        {"rio_004.ogg", "eaiou", 170, true},       {"rio_005.wav", "oiaue", 168, false},
    };
    for (const Line& line : lines) {
        // Every voice line is rendered in mono.
        const platform::PcmAudio pcm = Voice(line.vowels, line.pitch).Pcm(1);
        add("Voice.arc", line.name,
            line.ogg ? platform::EncodeOggVorbis(pcm, 0.3f) : std::optional(Wave(pcm)));
    }
    // Any failure discards every sound, not only the failed ones.
    if (!ok) sounds.clear();
    return sounds;
}
