#pragma once
// A movie being played: the platform decoder, the movie's clock (milliseconds of `Now` since it
// started, so a headless run plays it in virtual time) and its sound, streamed into a one-second
// ring buffer of the mixer that each frame tops up.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/MovieDecoder.h"
#include "platform/audio/Mixer.h"

class CMovieStream {
  public:
    using OpenResult = platform::MovieDecoder::OpenResult;

    CMovieStream() = default;
    ~CMovieStream();
    CMovieStream(const CMovieStream&) = delete;
    CMovieStream& operator=(const CMovieStream&) = delete;

    // Opens the movie for pictures of the given size; nothing plays yet.
    OpenResult Open(std::string_view path, int width, int height);
    // Decodes the first picture and starts the clock and the sound on `device` (null: silent).
    // False when the first picture cannot be decoded.
    bool Run(platform::Mixer* device);
    // Decodes the picture due now and tops up the sound.
    void Update();
    // Moves the clock to the end: the movie counts as played through, its sound stops and the
    // picture stays as it is.
    void SeekToEnd();
    void Stop();

    bool IsOpen() const { return decoder_ != nullptr; }
    std::uint32_t CurrentTime() const;
    std::uint32_t Duration() const { return decoder_ ? decoder_->Duration() : 0; }
    // The picture now showing; null when no movie is open.
    const platform::Picture* Picture() const;

  private:
    void StartSound(platform::Mixer* device);
    // Writes sound from the write position up to the play cursor.
    void FeedSound();
    void Write(std::uint32_t offset, std::uint32_t bytes);

    std::unique_ptr<platform::MovieDecoder> decoder_;
    std::unique_ptr<platform::MixerBuffer> sound_;
    std::uint32_t soundBytes_ = 0;
    std::uint32_t writePos_ = 0;
    std::uint32_t startedAt_ = 0;
    std::uint32_t skippedTo_ = 0;  // set by SeekToEnd: the clock stands there
    bool atEnd_ = false;
};
