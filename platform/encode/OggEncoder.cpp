/*
 * Encodes PCM to Ogg Vorbis in memory at a variable bitrate. The three header packets are flushed
 * onto their own pages first. Samples then go to the analyser in chunks of 4096 frames, scaled to
 * floats, and every finished block becomes packets that are appended page by page. A final call
 * with zero samples marks the end of the stream, and the last partial page is flushed.
 */
#include <vorbis/vorbisenc.h>

#include <cstring>

#include "platform/encode/MediaEncoders.h"

namespace platform {
namespace {

void AppendPage(const ogg_page& page, std::vector<std::uint8_t>& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeOggVorbis(const PcmAudio& audio, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Fails for channel counts, rates or qualities that libvorbis will not set up; only info needs
    // clearing at that point.
    if (vorbis_encode_init_vbr(&info, audio.channels, audio.rate, quality) != 0) {
        vorbis_info_clear(&info);
        return std::nullopt;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5645);  // a fixed serial number keeps the output identical

    std::vector<std::uint8_t> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) AppendPage(page, out);

    const std::size_t frames = audio.Frames();
    constexpr std::size_t kChunk = 4096;
    for (std::size_t done = 0;; done += kChunk) {
        // Past the end, n is 0. For example, 10000 frames give chunks of 4096, 4096 and 1808, and
        // then the empty call.
        const std::size_t n = done < frames ? std::min(kChunk, frames - done) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) {
                for (int c = 0; c < audio.channels; ++c) {
                    // Deinterleaves into one buffer per channel and scales to -1..1, so -32768
                    // becomes -1.0.
                    buffer[c][i] = audio.samples[(done + i) * audio.channels + c] / 32768.0f;
                }
            }
        }
        // Writing 0 frames tells libvorbis the input has ended, so the remaining blocks come out
        // in the loop below.
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) AppendPage(page, out);
            }
        }
        // The loop ends only after the zero-length call has been drained.
        if (n == 0) break;
    }
    while (ogg_stream_flush(&stream, &page)) AppendPage(page, out);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace platform
