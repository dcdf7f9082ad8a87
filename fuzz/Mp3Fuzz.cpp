// MP3 files: the ID3 tags and the first frame header are read within the file, a whole-file open
// converts into the room it announced, and a stream delivers its PCM or ends.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/SoundFuzzSupport.h"
#include "sound/Acm.h"
#include "sound/Mp3.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzMixer();
    const std::span<const std::uint8_t> file(data, size);
    MpegHeader header;
    if (ParseMpegHeader(file, &header) == kMpegOk &&
        (header.layer < 1 || header.layer > 3 || header.frameSize == 0))
        std::abort();
    Id3v2Length(file);
    HasId3v1(file);
    const auto bytes = static_cast<std::uint32_t>(size);
    CAcm whole;
    if (whole.Open(data, bytes) == 0) {
        const auto source = whole.Source();
        if (source.data() < data || source.data() + source.size() > data + size) std::abort();
        std::vector<std::uint8_t> pcm(whole.PcmBlock() + 4096);
        if (whole.ConvertAll(pcm) == 0 && whole.ConvertedLength() > pcm.size()) std::abort();
    }
    CMp3 stream;
    // The channels' choice between stream and static agrees with what the stream takes.
    const bool streams = stream.OpenStream(data, bytes) == 0;
    if (streams != CMp3::Streams(data, bytes)) std::abort();
    if (!streams) return 0;
    std::vector<std::uint8_t> pcm(stream.PcmFormat()->avgBytesPerSec / 2 + 1);
    for (int i = 0; i < 6; ++i) {
        if (stream.CopyPcm(pcm.data(), static_cast<std::uint32_t>(pcm.size()), i % 2) ==
            CMp3::kEnded)
            break;
    }
    return 0;
}
