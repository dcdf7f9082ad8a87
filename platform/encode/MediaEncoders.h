#pragma once
// Encoders for the sample-game builder: Ogg Vorbis (libvorbisenc), MP3 (libavcodec with LAME) and
// MPEG-1 movies with MP2 sound (libavformat). Output is deterministic for the same input.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Interleaved signed 16-bit samples.
struct PcmAudio {
    int channels = 2;
    int rate = 44100;
    std::vector<std::int16_t> samples;
    std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

std::optional<std::vector<std::uint8_t>> EncodeOggVorbis(const PcmAudio& audio, float quality);
std::optional<std::vector<std::uint8_t>> EncodeMp3(const PcmAudio& audio, int bitrate);

// Fills `rgb` (width x height x 3, top row first) with frame number `index`.
using FramePainter = std::function<void(int index, std::vector<std::uint8_t>& rgb)>;

// Writes an MPEG-1 system stream: `frameCount` frames at `fps` and the sound (stereo, 44100 Hz).
bool EncodeMpeg1Movie(const std::string& path, int width, int height, int fps, int frameCount,
                      const FramePainter& paint, const PcmAudio& audio, std::string* error);

}  // namespace platform
