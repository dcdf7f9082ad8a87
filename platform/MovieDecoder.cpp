/*
 * Decodes a movie through libav. Open checks through the engine's file layer that the path can be
 * read, then a LibavMovie opens it at NativePath with one StreamReader for video and, when sound
 * decoding works, another for audio. Start decodes and scales the first picture, DecodeUntil moves
 * the picture forward to a clock time, and ReadSound pulls resampled PCM on its own, so the caller
 * paces both. Pictures are scaled into one buffer owned by the movie, and CurrentPicture refers to
 * it.
 */
#include "platform/MovieDecoder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/AvHandles.h"
#include "platform/Files.h"

namespace platform {
namespace {

constexpr int kSoundRate = 44100;

struct FormatClose {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct ScaleFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct ResampleFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatClose>;

// One stream of the file with its own demuxer and decoder.
class StreamReader {
  public:
    // False when the container cannot be read.
    bool OpenFile(const std::string& path) {
        AVFormatContext* f = nullptr;
        if (avformat_open_input(&f, path.c_str(), nullptr, nullptr) < 0) return false;
        // The context is owned before stream info is read, so a failure there still closes the
        // input.
        format_.reset(f);
        return avformat_find_stream_info(f, nullptr) >= 0;
    }
    // False when the file has no stream of `type` that a decoder takes.
    bool OpenStream(AVMediaType type) {
        const AVCodec* codec = nullptr;
        // The best stream of the type and its decoder are picked together; a stream with no
        // decoder fails here.
        stream_ = av_find_best_stream(format_.get(), type, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) return false;
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_ ||
            avcodec_parameters_to_context(codec_.get(), format_->streams[stream_]->codecpar) < 0 ||
            avcodec_open2(codec_.get(), codec, nullptr) < 0) {
            return false;
        }
        packet_.reset(av_packet_alloc());
        return packet_ != nullptr;
    }
    // The next decoded frame of the stream; false at its end or when decoding failed.
    bool Next(AVFrame* out) {
        // Frames the decoder already holds are taken first; EAGAIN means it needs another packet.
        for (;;) {
            const int r = avcodec_receive_frame(codec_.get(), out);
            if (r == 0) return true;
            if (r != AVERROR(EAGAIN) || inputEnded_) return false;
            if (av_read_frame(format_.get(), packet_.get()) < 0) {
                inputEnded_ = true;
                // An empty packet starts draining: the frames still held come out, then receive
                // reports the end and Next returns false.
                avcodec_send_packet(codec_.get(), nullptr);
                continue;
            }
            // A damaged packet is dropped; the decoder goes on with the next one.
            if (packet_->stream_index == stream_) avcodec_send_packet(codec_.get(), packet_.get());
            av_packet_unref(packet_.get());
        }
    }
    // The frame's time in milliseconds from the start of the stream.
    std::int64_t TimeOf(const AVFrame* frame) const {
        const AVStream* s = format_->streams[stream_];
        std::int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) return 0;
        // Counting from the stream's start time puts the first picture near 0. A pts of 3003 in a
        // 1/90000 time base gives 33 ms, rounded to nearest.
        if (s->start_time != AV_NOPTS_VALUE) pts -= s->start_time;
        return av_rescale_q(pts, s->time_base, AVRational{1, 1000});
    }
    // The length in milliseconds, 0 when unknown.
    std::uint32_t Duration() const {
        std::int64_t ms = 0;
        if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
            // The container's duration is in AV_TIME_BASE units (microseconds), so 12345678 gives
            // 12346 ms. The stream's own duration is the fallback.
            ms = av_rescale(format_->duration, 1000, AV_TIME_BASE);
        } else if (const AVStream* s = format_->streams[stream_]; s->duration > 0) {
            ms = av_rescale_q(s->duration, s->time_base, AVRational{1, 1000});
        }
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, 0x7FFFFFFF));
    }
    AVCodecContext* Codec() const { return codec_.get(); }

  private:
    FormatContext format_;
    CodecContext codec_;
    Packet packet_;
    int stream_ = -1;
    bool inputEnded_ = false;
};

class LibavMovie final : public MovieDecoder {
  public:
    LibavMovie(int width, int height) : width_(width), height_(height) {
        // One buffer of 3 bytes a pixel that is never resized, so the Picture made over it stays
        // valid for the movie's life.
        rows_.resize(static_cast<std::size_t>(width) * height * 3);
        picture_ = Picture{rows_.data(), width, height, width * 3, kPixelsBgr24};
    }

    OpenResult Open(const std::string& path) {
        if (!video_.OpenFile(path)) return OpenResult::kNotAMovie;
        if (!video_.OpenStream(AVMEDIA_TYPE_VIDEO)) return OpenResult::kNoPicture;
        duration_ = video_.Duration();
        if (duration_ == 0) return OpenResult::kNoLength;
        current_.reset(av_frame_alloc());
        next_.reset(av_frame_alloc());
        if (!current_ || !next_) return OpenResult::kNotAMovie;
        // A movie whose sound cannot be decoded plays in silence.
        if (!audio_.OpenFile(path) || !audio_.OpenStream(AVMEDIA_TYPE_AUDIO) || !OpenResampler())
            resampler_.reset();
        return OpenResult::kOpened;
    }

    std::uint32_t Duration() const override { return duration_; }

    bool Start() override {
        if (!video_.Next(current_.get())) return false;
        return Convert(current_.get());
    }

    void DecodeUntil(std::uint32_t ms) override {
        bool advanced = false;
        // next_ holds one frame of lookahead across calls, and each frame due at or before `ms`
        // replaces current_. With pictures at 0, 33 and 67 ms and ms = 50, the 33 ms picture
        // becomes current and the 67 ms one waits in next_.
        while (!videoEnded_) {
            if (!hasNext_) {
                hasNext_ = video_.Next(next_.get());
                // Once the video has ended, the last picture stays current for every later call.
                videoEnded_ = !hasNext_;
                if (!hasNext_) break;
            }
            if (video_.TimeOf(next_.get()) > ms) break;
            av_frame_unref(current_.get());
            av_frame_move_ref(current_.get(), next_.get());
            hasNext_ = false;
            advanced = true;
        }
        // Only the last picture due is scaled; the ones passed over are never seen.
        if (advanced) Convert(current_.get());
    }

    const Picture& CurrentPicture() const override { return picture_; }

    std::size_t ReadSound(std::span<std::int16_t> out) override {
        // Counts are in frames of two samples: a span of 1024 samples asks for 512 frames, and
        // each frame copied is 4 bytes.
        const std::size_t wanted = out.size() / 2;
        std::size_t done = 0;
        while (done < wanted && resampler_) {
            // When the buffered PCM is used up, the next block is decoded; the loop stops early
            // only when DecodeSound reports the end.
            if (pcmRead_ == pcm_.size()) {
                pcm_.clear();
                pcmRead_ = 0;
                if (!DecodeSound()) break;
                continue;
            }
            const std::size_t n = std::min(wanted - done, (pcm_.size() - pcmRead_) / 2);
            std::memcpy(out.data() + done * 2, pcm_.data() + pcmRead_, n * 4);
            pcmRead_ += n * 2;
            done += n;
        }
        return done;
    }

  private:
    bool OpenResampler() {
        AVCodecContext* c = audio_.Codec();
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* s = nullptr;
        // The output is fixed at stereo signed 16-bit, 44100 Hz. The input takes whatever layout,
        // format and rate the decoder gives.
        if (swr_alloc_set_opts2(&s, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &c->ch_layout,
                                c->sample_fmt, c->sample_rate, 0, nullptr) < 0) {
            return false;
        }
        // The resampler is held before swr_init, so a failed init still frees it.
        resampler_.reset(s);
        if (swr_init(s) < 0) return false;
        soundFrame_.reset(av_frame_alloc());
        return soundFrame_ != nullptr;
    }

    // Appends the next decoded block of sound to `pcm_`; false once the sound has ended.
    bool DecodeSound() {
        if (soundEnded_) return false;
        const bool got = audio_.Next(soundFrame_.get());
        if (!got) soundEnded_ = true;
        // At the end the resampler gives out what it still holds.
        const int inSamples = got ? soundFrame_->nb_samples : 0;
        // This is an upper bound on the output for this input plus what the resampler still holds;
        // pcm_ is sized for that many stereo frames.
        const int room = swr_get_out_samples(resampler_.get(), inSamples);
        if (room <= 0) return got;
        pcm_.resize(static_cast<std::size_t>(room) * 2);
        std::uint8_t* outPlanes[] = {reinterpret_cast<std::uint8_t*>(pcm_.data())};
        // With null input the resampler flushes the samples it still holds.
        const int n = swr_convert(
            resampler_.get(), outPlanes, room,
            got ? const_cast<const std::uint8_t**>(soundFrame_->extended_data) : nullptr,
            inSamples);
        // pcm_ is cut to the frames actually produced; a negative result leaves it empty.
        pcm_.resize(n > 0 ? static_cast<std::size_t>(n) * 2 : 0);
        if (got) av_frame_unref(soundFrame_.get());
        // After the end this stays true while flushing still yields samples, so ReadSound keeps
        // calling until the resampler is empty.
        return got || !pcm_.empty();
    }

    bool Convert(const AVFrame* frame) {
        // The cached context is reused while the source size and format stay the same. Ownership
        // goes in through release and comes back through reset.
        scaler_.reset(sws_getCachedContext(scaler_.release(), frame->width, frame->height,
                                           static_cast<AVPixelFormat>(frame->format), width_,
                                           height_, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr,
                                           nullptr, nullptr));
        if (!scaler_) return false;
        std::uint8_t* planes[] = {rows_.data()};
        const int pitches[] = {width_ * 3};
        // sws_scale returns the height of the output it wrote, so anything short of the full
        // picture counts as failure.
        return sws_scale(scaler_.get(), frame->data, frame->linesize, 0, frame->height, planes,
                         pitches) == height_;
    }

    int width_;
    int height_;
    std::vector<std::uint8_t> rows_;
    Picture picture_;
    std::uint32_t duration_ = 0;
    StreamReader video_;
    StreamReader audio_;
    Frame current_;
    Frame next_;
    bool hasNext_ = false;
    bool videoEnded_ = false;
    std::unique_ptr<SwsContext, ScaleFree> scaler_;
    std::unique_ptr<SwrContext, ResampleFree> resampler_;
    Frame soundFrame_;
    std::vector<std::int16_t> pcm_;
    std::size_t pcmRead_ = 0;
    bool soundEnded_ = false;
};

}  // namespace

MovieDecoder::OpenResult MovieDecoder::Open(std::string_view enginePath, int width, int height,
                                            std::unique_ptr<MovieDecoder>* decoder) {
    // Cleared first so that every failure leaves `decoder` null.
    decoder->reset();
    ReadOnlyFile file;
    // The engine's file layer decides whether the file is readable. The handle is closed at once
    // because libav opens the file itself.
    if (!file.Open(enginePath)) return OpenResult::kNotReadable;
    file.Close();
    // The log level is global to libav, so this silences its logging for the whole process.
    av_log_set_level(AV_LOG_QUIET);
    auto movie = std::make_unique<LibavMovie>(width, height);
    const OpenResult result = movie->Open(NativePath(enginePath));
    if (result == OpenResult::kOpened) *decoder = std::move(movie);
    return result;
}

}  // namespace platform
