/*
 * Turns the sound formats found in WAVE files into PCM for the sound channels. Open accepts what
 * SuggestPcm accepts. Plain 8- or 16-bit PCM goes to PcmPassThrough. MPEG layer III, MS ADPCM, IMA
 * ADPCM and GSM 6.10 go to LibavConverter, which decodes with libavcodec into 16-bit PCM at the
 * source's channels and rate. Callers feed input in pieces through Convert. Decoded bytes that do
 * not fit the destination wait in pending_ for later calls, and a call with end set drains the
 * decoder and starts the stream over.
 */
#include "platform/AudioConverter.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/samplefmt.h>
}

namespace platform {
namespace {

// An MPEG-1 layer III frame holds this many samples per channel.
constexpr std::uint32_t kMp3SamplesPerFrame = 1152;
// A WAV GSM 6.10 block holds two 160-sample frames.
constexpr std::uint32_t kGsmSamplesPerBlock = 320;

// The decoder for a format tag; AV_CODEC_ID_NONE when none is offered.
AVCodecID CodecFor(std::uint16_t tag) {
    switch (tag) {
        case WAVE_FORMAT_MPEGLAYER3:
            return AV_CODEC_ID_MP3;
        case WAVE_FORMAT_ADPCM:
            return AV_CODEC_ID_ADPCM_MS;
        case WAVE_FORMAT_IMA_ADPCM:
            return AV_CODEC_ID_ADPCM_IMA_WAV;
        case WAVE_FORMAT_GSM610:
            return AV_CODEC_ID_GSM_MS;
        default:
            return AV_CODEC_ID_NONE;
    }
}

std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    // A field beyond the extra bytes reads as 0, which the callers take as not given.
    if (bytes.size() < at + 2) return 0;
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Samples per channel in one block of input (for MPEG: one frame).
std::uint32_t SamplesPerBlock(const WaveFormat& f, std::span<const std::uint8_t> extra) {
    const std::uint32_t ch = f.channels;
    switch (f.formatTag) {
        case WAVE_FORMAT_MPEGLAYER3:
            return kMp3SamplesPerFrame;
        case WAVE_FORMAT_GSM610:
            return kGsmSamplesPerBlock;
        case WAVE_FORMAT_ADPCM:
            if (Read16(extra, 0)) return Read16(extra, 0);
            // The block header takes 7 bytes per channel and holds two samples. For example, mono
            // with blockAlign 256 gives (256 - 7) x 8 / 4 + 2 = 500.
            return f.blockAlign > 7 * ch ? (f.blockAlign - 7 * ch) * 8 / (4 * ch) + 2 : 0;
        case WAVE_FORMAT_IMA_ADPCM:
            if (Read16(extra, 0)) return Read16(extra, 0);
            // One header sample per channel. For example, mono with blockAlign 256 gives (256 - 4)
            // x 8 / 4 + 1 = 505. A block too small for its headers gives 0, which rejects the
            // format.
            return f.blockAlign > 4 * ch ? (f.blockAlign - 4 * ch) * 8 / (4 * ch) + 1 : 0;
        default:
            return 0;
    }
}

// Bytes of input per block: the frame size of an MPEG stream (from its extra fields: wID,
// fdwFlags, then nBlockSize), else the format's block alignment.
std::uint32_t BytesPerBlock(const WaveFormat& f, std::span<const std::uint8_t> extra) {
    if (f.formatTag == WAVE_FORMAT_MPEGLAYER3) {
        const std::uint32_t blockSize = Read16(extra, 6);
        if (blockSize) return blockSize;
        // Without a frame size, uses one frame's share of the byte rate. For example, 16000
        // bytes/s at 44100 Hz gives 16000 x 1152 / 44100 = 417.
        return f.samplesPerSec ? std::max<std::uint32_t>(
                                     1, f.avgBytesPerSec * kMp3SamplesPerFrame / f.samplesPerSec)
                               : 0;
    }
    return f.blockAlign;
}

std::int16_t ToPcm16(float v) {
    // Full scale 1.0 becomes 32768 and is clamped to 32767, while -1.0 stays -32768.
    return static_cast<std::int16_t>(std::clamp(std::lrint(v * 32768.0f), -32768L, 32767L));
}

// Decodes one compressed stream with libavcodec. MP3 input goes through a parser that finds the
// frame edges, and the block formats are cut into fixed blocks of bytesPerBlock_.
class LibavConverter final : public AudioConverter {
  public:
    LibavConverter(const WaveFormat& source, std::span<const std::uint8_t> extra)
        : source_(source),
          pcm_(Pcm16Format(source.channels, source.samplesPerSec)),
          bytesPerBlock_(BytesPerBlock(source, extra)),
          samplesPerBlock_(SamplesPerBlock(source, extra)) {}

    // Also runs after a failed Init, when some of these pointers are still null.
    ~LibavConverter() override {
        av_parser_close(parser_);
        avcodec_free_context(&context_);
        av_packet_free(&packet_);
        av_frame_free(&frame_);
    }

    bool Init() {
        // Damaged frames are skipped quietly, as a converter does.
        av_log_set_level(AV_LOG_FATAL);
        const AVCodecID id = CodecFor(source_.formatTag);
        // The fixed-point MPEG decoder gives 16-bit samples directly.
        const AVCodec* codec =
            id == AV_CODEC_ID_MP3 ? avcodec_find_decoder_by_name("mp3") : nullptr;
        if (!codec) codec = avcodec_find_decoder(id);
        // A zero block size would make PcmSize divide by zero and DecodeBlocks never advance.
        if (!codec || bytesPerBlock_ == 0 || samplesPerBlock_ == 0) return false;
        context_ = avcodec_alloc_context3(codec);
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!context_ || !packet_ || !frame_) return false;
        // Raw WAV blocks carry none of these, so the decoder takes them from the format header;
        // the ADPCM decoders use block_align to find block edges.
        context_->sample_rate = static_cast<int>(source_.samplesPerSec);
        av_channel_layout_default(&context_->ch_layout, source_.channels);
        context_->block_align = source_.blockAlign;
        context_->bits_per_coded_sample = source_.bitsPerSample;
        context_->bit_rate = static_cast<std::int64_t>(source_.avgBytesPerSec) * 8;
        if (avcodec_open2(context_, codec, nullptr) < 0) return false;
        // Set before ResetParser, which reads its codec id.
        codec_ = codec;
        return ResetParser();
    }

    std::uint32_t PcmSize(std::uint32_t sourceBytes) const override {
        // An MPEG frame carried over from the last call can complete in this one.
        const std::uint64_t carried = parser_ ? 1 : 0;
        // Rounds up to whole blocks. For example, MS ADPCM mono with 256-byte blocks of 500
        // samples: 1000 bytes give 4 blocks, so 4 x 500 x 2 = 4000 bytes.
        const std::uint64_t blocks = (sourceBytes + bytesPerBlock_ - 1) / bytesPerBlock_ + carried;
        const std::uint64_t bytes = blocks * samplesPerBlock_ * pcm_.blockAlign;
        return bytes > UINT32_MAX ? 0 : static_cast<std::uint32_t>(bytes);
    }

    std::int64_t Convert(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                         bool end) override {
        // MP3 frames vary in length, so only MP3 uses the parser; parser_ is set only for MP3.
        if (!(parser_ ? Parse(source, end) : DecodeBlocks(source, end))) return -1;
        // The restart clears only decoder and input state; PCM decoded so far is still handed out
        // below.
        if (end && !Restart()) return -1;
        // Whatever does not fit stays in pending_ for the next call, which may bring no input at
        // all.
        const std::size_t n = std::min(destination.size(), pending_.size());
        std::copy_n(pending_.begin(), n, destination.begin());
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<std::int64_t>(n);
    }

    void Reset() override {
        // Drops buffered PCM and any partial input, so the next Convert starts a new stream.
        pending_.clear();
        Restart();
    }

    const WaveFormat& Pcm() const override { return pcm_; }

  private:
    bool ResetParser() {
        av_parser_close(parser_);
        parser_ = nullptr;
        // Block formats need no parser. parser_ stays null for them, which is how Convert and
        // PcmSize tell MP3 apart.
        if (codec_->id != AV_CODEC_ID_MP3) return true;
        parser_ = av_parser_init(codec_->id);
        return parser_ != nullptr;
    }

    // After the last input: the next call starts the stream again from the top.
    bool Restart() {
        // After a drain, the decoder accepts new packets only once it has been flushed.
        avcodec_flush_buffers(context_);
        input_.clear();
        return ResetParser();
    }

    bool Parse(std::span<const std::uint8_t> source, bool end) {
        const std::uint8_t* data = source.data();
        int left = static_cast<int>(source.size());
        // With end set, the loop goes on without input to flush out the frame the parser still
        // holds.
        while (left > 0 || end) {
            std::uint8_t* frame = nullptr;
            int frameSize = 0;
            const int used =
                av_parser_parse2(parser_, context_, &frame, &frameSize, left ? data : nullptr, left,
                                 AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (used < 0) return false;
            data += used;
            left -= used;
            if (frameSize > 0 && !Decode(frame, frameSize)) return false;
            // With no input left, a flush that gives nothing more has drained the parser.
            if (left == 0 && (!end || frameSize == 0)) break;
        }
        // At the end, a null packet drains the decoder's last frames.
        return !end || Decode(nullptr, 0);
    }

    bool DecodeBlocks(std::span<const std::uint8_t> source, bool end) {
        input_.insert(input_.end(), source.begin(), source.end());
        std::size_t at = 0;
        // Example: 256-byte blocks with 600 bytes held give blocks at 0 and 256, and 88 bytes stay
        // in input_.
        for (; input_.size() - at >= bytesPerBlock_; at += bytesPerBlock_) {
            if (!Decode(input_.data() + at, static_cast<int>(bytesPerBlock_))) return false;
        }
        // On end, those leftover bytes, short of a block, are discarded by Restart.
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(at));
        return !end || Decode(nullptr, 0);
    }

    // Sends one packet (null: drain) and appends every decoded frame to the pending PCM. A packet
    // the decoder rejects as damaged is skipped, as a converter skips a bad frame.
    bool Decode(const std::uint8_t* data, int size) {
        int sent = 0;
        if (data) {
            packet_->data = const_cast<std::uint8_t*>(data);
            packet_->size = size;
            sent = avcodec_send_packet(context_, packet_);
        } else {
            sent = avcodec_send_packet(context_, nullptr);
        }
        // A rejected packet counts as done, and the stream carries on with the next one.
        if (sent == AVERROR_INVALIDDATA) return true;
        // EOF here means the decoder was already drained, which is not an error.
        if (sent < 0 && sent != AVERROR_EOF) return false;
        for (;;) {
            const int got = avcodec_receive_frame(context_, frame_);
            // EAGAIN means the decoder needs the next packet; EOF means it is fully drained.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            // A frame that fails to decode is skipped, and the loop asks for the next one.
            if (got == AVERROR_INVALIDDATA) continue;
            if (got < 0) return false;
            AppendFrame();
            // Unref lets the same frame_ take the next output.
            av_frame_unref(frame_);
        }
    }

    float Sample(int channel, int index) const {
        const auto format = static_cast<AVSampleFormat>(frame_->format);
        const int channels = frame_->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        const int plane = planar ? channel : 0;
        // Planar data has one plane per channel, while packed data interleaves them. So stereo
        // sample 5 of channel 1 is at index 11 in plane 0.
        const int at = planar ? index : index * channels + channel;
        switch (av_get_packed_sample_fmt(format)) {
            case AV_SAMPLE_FMT_S16:
                return reinterpret_cast<const std::int16_t*>(frame_->extended_data[plane])[at] /
                       32768.0f;
            case AV_SAMPLE_FMT_S32:
                return static_cast<float>(
                    reinterpret_cast<const std::int32_t*>(frame_->extended_data[plane])[at] /
                    2147483648.0);
            case AV_SAMPLE_FMT_FLT:
                return reinterpret_cast<const float*>(frame_->extended_data[plane])[at];
            // Any other sample format gives silence.
            default:
                return 0.0f;
        }
    }

    void AppendFrame() {
        // max(1) keeps the modulo below defined. With a mono frame and stereo output, both outputs
        // take channel 0.
        const int frameChannels = std::max(1, frame_->ch_layout.nb_channels);
        const std::size_t at = pending_.size();
        // Grows by one 16-bit sample per output channel per frame sample, written low byte first.
        pending_.resize(at + static_cast<std::size_t>(frame_->nb_samples) * pcm_.blockAlign);
        std::uint8_t* out = pending_.data() + at;
        for (int i = 0; i < frame_->nb_samples; ++i) {
            for (int c = 0; c < pcm_.channels; ++c) {
                const std::int16_t s = ToPcm16(Sample(c % frameChannels, i));
                *out++ = static_cast<std::uint8_t>(s);
                *out++ = static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8);
            }
        }
    }

    WaveFormat source_;
    WaveFormat pcm_;
    std::uint32_t bytesPerBlock_;
    std::uint32_t samplesPerBlock_;
    const AVCodec* codec_ = nullptr;
    AVCodecContext* context_ = nullptr;
    AVCodecParserContext* parser_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::vector<std::uint8_t> input_;    // input short of a whole block
    std::vector<std::uint8_t> pending_;  // PCM that did not fit yet
};

// PCM to the same PCM, as the compression manager's PCM converter does: the bytes pass through,
// in pieces as large as the destination allows.
class PcmPassThrough final : public AudioConverter {
  public:
    explicit PcmPassThrough(const WaveFormat& format) : pcm_(format) {}
    // Output is the input unchanged, so its size is the same.
    std::uint32_t PcmSize(std::uint32_t sourceBytes) const override { return sourceBytes; }
    std::int64_t Convert(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                         bool) override {
        // The end flag is ignored, since there is no decoder state to drain.
        pending_.insert(pending_.end(), source.begin(), source.end());
        const std::size_t n = std::min(destination.size(), pending_.size());
        std::copy_n(pending_.begin(), n, destination.begin());
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<std::int64_t>(n);
    }
    void Reset() override { pending_.clear(); }
    const WaveFormat& Pcm() const override { return pcm_; }

  private:
    WaveFormat pcm_;
    std::vector<std::uint8_t> pending_;
};

bool IsPlainPcm(const WaveFormat& f) {
    // Example: 16-bit stereo must state blockAlign 2 x 16 / 8 = 4.
    return f.formatTag == WAVE_FORMAT_PCM && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec > 0;
}

// The PCM format as the converter hands it out: the byte rate worked out from the sample rate,
// whatever the file's header says (one second of a stream's ring is this many bytes).
WaveFormat PlainPcm(const WaveFormat& f) {
    WaveFormat pcm = f;
    // Example: 22050 Hz 16-bit mono gives 22050 x 2 = 44100 bytes a second, clamped to 32 bits.
    pcm.avgBytesPerSec = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        static_cast<std::uint64_t>(f.samplesPerSec) * f.blockAlign, UINT32_MAX));
    pcm.extraSize = 0;
    return pcm;
}

}  // namespace

bool AudioConverter::SuggestPcm(const WaveFormat& source, std::span<const std::uint8_t> extra,
                                WaveFormat* pcm) {
    // Without a place for the answer, nothing is checked.
    if (!pcm) return false;
    if (IsPlainPcm(source)) {
        *pcm = PlainPcm(source);
        return true;
    }
    if (CodecFor(source.formatTag) == AV_CODEC_ID_NONE) return false;
    // Only mono and stereo with a nonzero sample rate are decoded.
    if (source.channels < 1 || source.channels > 2 || source.samplesPerSec == 0) return false;
    if (SamplesPerBlock(source, extra) == 0 || BytesPerBlock(source, extra) == 0) return false;
    *pcm = Pcm16Format(source.channels, source.samplesPerSec);
    return true;
}

std::unique_ptr<AudioConverter> AudioConverter::Open(const WaveFormat& source,
                                                     std::span<const std::uint8_t> extra) {
    WaveFormat pcm;
    // Open turns down whatever SuggestPcm turns down before creating anything; Init can still fail
    // afterwards.
    if (!SuggestPcm(source, extra, &pcm)) return nullptr;
    if (IsPlainPcm(source)) return std::make_unique<PcmPassThrough>(PlainPcm(source));
    auto converter = std::make_unique<LibavConverter>(source, extra);
    // On failure, the destructor frees whatever Init allocated when converter goes out of scope.
    if (!converter->Init()) return nullptr;
    return converter;
}

}  // namespace platform
