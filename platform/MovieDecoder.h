#pragma once
// A movie file decoded for the game's players: its pictures scaled to the client area as 24-bit
// B, G, R rows, and its sound as 44100 Hz stereo 16-bit PCM for the mixer. Pictures and sound are
// read from two independent demuxers of the same file, so each is pulled at its own pace.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/System.h"

namespace platform {

class MovieDecoder {
  public:
    enum class OpenResult {
        kOpened,
        kNotReadable,  // the file cannot be opened for reading
        kNotAMovie,    // the container cannot be read
        kNoLength,     // the movie's length is unknown
        kNoPicture,    // no video stream with a decoder
    };

    virtual ~MovieDecoder() = default;

    // Opens `enginePath` for pictures of width x height; `decoder` is set when kOpened.
    static OpenResult Open(std::string_view enginePath, int width, int height,
                           std::unique_ptr<MovieDecoder>* decoder);

    // The length in milliseconds.
    virtual std::uint32_t Duration() const = 0;
    // Decodes the first picture; false when it cannot be decoded.
    virtual bool Start() = 0;
    // Decodes up to `ms` from the start: the picture is then the last one due by that time.
    virtual void DecodeUntil(std::uint32_t ms) = 0;
    // The current picture (BGR24 rows, top to bottom).
    virtual const Picture& CurrentPicture() const = 0;
    // The next interleaved stereo samples at 44100 Hz; returns the frames written, fewer than
    // asked (down to 0) once the sound has ended. A movie without sound has none.
    virtual std::size_t ReadSound(std::span<std::int16_t> out) = 0;
};

}  // namespace platform
