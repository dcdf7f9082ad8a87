// MP3 sound and MPEG-1 movies through libavcodec and libavformat.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/AvHandles.h"
#include "platform/encode/MediaEncoders.h"

namespace platform {
namespace {

// Opens the named audio encoder at `rate` and `channels`, or returns null when the encoder is
// missing or will not open. The time base of 1/rate makes pts count samples.
CodecContext OpenAudioEncoder(const char* name, int rate, int channels, int bitrate) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) return nullptr;
    CodecContext c(avcodec_alloc_context3(codec));
    // LAME gets planar 16-bit samples, one plane per channel; any other name gets interleaved
    // 16-bit samples.
    c->sample_fmt = std::strcmp(name, "libmp3lame") == 0 ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_S16;
    c->sample_rate = rate;
    c->time_base = AVRational{1, rate};
    av_channel_layout_default(&c->ch_layout, channels);
    c->bit_rate = bitrate;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(c.get(), codec, nullptr) < 0) return nullptr;
    return c;
}

// Feeds `audio` to an open encoder frame by frame, calling `sink` with every packet (flushes too).
template <class Sink>
bool EncodeAudio(AVCodecContext* c, const PcmAudio& audio, Sink sink) {
    Frame frame(av_frame_alloc());
    Packet packet(av_packet_alloc());
    const int channels = audio.channels;
    const bool planar = av_sample_fmt_is_planar(c->sample_fmt);
    const std::size_t total = audio.Frames();
    std::int64_t pts = 0;
    auto drain = [&]() {
        while (avcodec_receive_packet(c, packet.get()) == 0) {
            if (!sink(packet.get())) return false;
            av_packet_unref(packet.get());
        }
        return true;
    };
    // A codec that takes a short last frame gets exactly the samples there are, so that the
    // padding it declares is its own; others get the last frame filled up with silence.
    const bool shortLast = (c->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
    // Steps a whole frame_size at a time. With frame_size 1152 and 2000 samples, a shortLast codec
    // gets 1152 and then 848. Any other codec gets two frames of 1152, with the last 304 silent.
    for (std::size_t done = 0; done < total; done += c->frame_size) {
        const int n = shortLast
                          ? static_cast<int>(std::min<std::size_t>(c->frame_size, total - done))
                          : c->frame_size;
        frame->nb_samples = n;
        frame->format = c->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        // The buffer is allocated again for each frame because av_frame_unref below releases it.
        if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
        for (int i = 0; i < n; ++i) {
            for (int ch = 0; ch < channels; ++ch) {
                const std::size_t at = done + i;
                const std::int16_t s =
                    at < total ? audio.samples[at * channels + ch] : std::int16_t{0};
                if (planar) {
                    reinterpret_cast<std::int16_t*>(frame->data[ch])[i] = s;
                } else {
                    reinterpret_cast<std::int16_t*>(frame->data[0])[i * channels + ch] = s;
                }
            }
        }
        frame->pts = pts;
        // pts advances by the samples sent, which matches the 1/rate time base.
        pts += n;
        if (avcodec_send_frame(c, frame.get()) < 0 || !drain()) return false;
        av_frame_unref(frame.get());
    }
    // A null frame starts the flush, and the final drain collects the packets the encoder still
    // held back.
    avcodec_send_frame(c, nullptr);
    return drain();
}

}  // namespace

// The packets go through the MP3 muxer into memory (a seekable buffer), so that the file opens
// with the Info frame that declares the encoder's delay and padding, as LAME's own files do; no
// ID3 tag is written.
std::optional<std::vector<std::uint8_t>> EncodeMp3(const PcmAudio& audio, int bitrate) {
    CodecContext c = OpenAudioEncoder("libmp3lame", audio.rate, audio.channels, bitrate);
    AVFormatContext* format = nullptr;
    if (!c || avformat_alloc_output_context2(&format, nullptr, "mp3", nullptr) < 0) {
        return std::nullopt;
    }
    // The deleter also frees the dynamic buffer, so every early return below releases it.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatOwner(
        format, [](AVFormatContext* f) {
            if (f->pb) {
                std::uint8_t* bytes = nullptr;
                avio_close_dyn_buf(f->pb, &bytes);
                av_free(bytes);
            }
            avformat_free_context(f);
        });
    format->flags |= AVFMT_FLAG_BITEXACT;
    AVStream* stream = avformat_new_stream(format, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, c.get()) < 0) {
        return std::nullopt;
    }
    stream->time_base = c->time_base;
    AVDictionary* options = nullptr;
    // Setting the ID3v2 version to 0 keeps the muxer from writing an ID3v2 tag.
    av_dict_set(&options, "id3v2_version", "0", 0);
    const bool opened =
        avio_open_dyn_buf(&format->pb) >= 0 && avformat_write_header(format, &options) >= 0;
    av_dict_free(&options);
    if (!opened) return std::nullopt;
    const bool ok = EncodeAudio(c.get(), audio, [&](AVPacket* p) {
        // The stream's time base may differ after the header is written, so each packet is
        // rescaled from samples into it.
        av_packet_rescale_ts(p, c->time_base, stream->time_base);
        return av_write_frame(format, p) >= 0;
    });
    if (!ok || av_write_trailer(format) < 0) return std::nullopt;
    std::uint8_t* bytes = nullptr;
    const int size = avio_close_dyn_buf(format->pb, &bytes);
    // Clearing pb keeps the owner's deleter from closing the buffer a second time.
    format->pb = nullptr;
    // A negative size is taken as empty output.
    std::vector<std::uint8_t> out(bytes, bytes + std::max(size, 0));
    av_free(bytes);
    return out;
}

bool EncodeMpeg1Movie(const std::string& path, int width, int height, int fps, int frameCount,
                      const FramePainter& paint, const PcmAudio& audio, std::string* error) {
    // Lowers library logging to errors only, for the rest of the process.
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mpeg", path.c_str()) < 0 || !format) {
        *error = "no MPEG muxer";
        return false;
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatOwner(
        format, [](AVFormatContext* f) {
            if (f->pb) avio_closep(&f->pb);
            avformat_free_context(f);
        });
    format->flags |= AVFMT_FLAG_BITEXACT;

    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    CodecContext video(avcodec_alloc_context3(videoCodec));
    video->width = width;
    video->height = height;
    video->time_base = AVRational{1, fps};
    video->framerate = AVRational{fps, 1};
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->bit_rate = 2500000;
    // One intra frame a second and no B-frames.
    video->gop_size = fps;
    video->max_b_frames = 0;
    video->flags |= AV_CODEC_FLAG_BITEXACT;
    video->thread_count = 1;
    if (avcodec_open2(video.get(), videoCodec, nullptr) < 0) {
        *error = "cannot open the MPEG-1 video encoder";
        return false;
    }
    // MP2 at 192 kbit/s; its stream's time base is set to one tick per sample below.
    CodecContext sound = OpenAudioEncoder("mp2", audio.rate, audio.channels, 192000);
    if (!sound) {
        *error = "cannot open the MP2 encoder";
        return false;
    }
    // Video is created first and sound second, so their stream indexes follow that order.
    AVStream* videoStream = avformat_new_stream(format, nullptr);
    AVStream* soundStream = avformat_new_stream(format, nullptr);
    avcodec_parameters_from_context(videoStream->codecpar, video.get());
    avcodec_parameters_from_context(soundStream->codecpar, sound.get());
    videoStream->time_base = video->time_base;
    soundStream->time_base = AVRational{1, audio.rate};
    if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        *error = "cannot write " + path;
        return false;
    }
    if (avformat_write_header(format, nullptr) < 0) {
        *error = "cannot write the movie header";
        return false;
    }
    // Rescales from the encoder's time base into the stream's, and leaves the ordering of the two
    // streams' packets by time to the interleaving writer.
    auto write = [&](AVPacket* p, AVCodecContext* c, AVStream* s) {
        av_packet_rescale_ts(p, c->time_base, s->time_base);
        p->stream_index = s->index;
        return av_interleaved_write_frame(format, p) >= 0;
    };

    // Converts each painted RGB frame to YUV 4:2:0 at the same size.
    SwsContext* scale =
        sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                       SWS_BICUBIC | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    Frame frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame.get(), 0);
    Packet packet(av_packet_alloc());
    // Three bytes a pixel, so 320 x 240 gives 230400 bytes; the one buffer is reused for every
    // frame.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    bool ok = true;
    auto drainVideo = [&]() {
        while (ok && avcodec_receive_packet(video.get(), packet.get()) == 0) {
            ok = write(packet.get(), video.get(), videoStream);
            av_packet_unref(packet.get());
        }
    };
    for (int i = 0; i < frameCount && ok; ++i) {
        paint(i, rgb);
        // The encoder may still hold a reference to the last frame's buffer, so the frame is made
        // writable before sws_scale overwrites it.
        av_frame_make_writable(frame.get());
        const std::uint8_t* planes[1] = {rgb.data()};
        const int strides[1] = {width * 3};
        sws_scale(scale, planes, strides, 0, height, frame->data, frame->linesize);
        // pts counts frames in the 1/fps time base.
        frame->pts = i;
        ok = avcodec_send_frame(video.get(), frame.get()) >= 0;
        drainVideo();
    }
    // Flushes the video encoder so its delayed packets are written before the sound starts.
    avcodec_send_frame(video.get(), nullptr);
    drainVideo();
    sws_freeContext(scale);
    // All sound is encoded after all of the video. The interleaving writer buffers packets so that
    // they still go out in time order. This step is skipped once the video has failed.
    ok = ok && EncodeAudio(sound.get(), audio,
                           [&](AVPacket* p) { return write(p, sound.get(), soundStream); });
    if (!ok || av_write_trailer(format) < 0) {
        *error = "encoding the movie failed";
        return false;
    }
    return true;
}

}  // namespace platform
