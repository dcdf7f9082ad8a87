// RIFF/WAVE images: the chunks found lie inside the image, a static buffer is made or refused,
// and a stream through the converter delivers its PCM or ends.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/SoundFuzzSupport.h"
#include "sound/Mp3.h"
#include "sound/SoundBuffer.h"
#include "sound/WaveFile.h"

namespace {

bool Inside(std::span<const std::uint8_t> part, std::span<const std::uint8_t> whole) {
    return part.empty() || (part.data() >= whole.data() &&
                            part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Mixer& mixer = FuzzMixer();
    const std::span<const std::uint8_t> file(data, size);
    WaveChunks wave;
    if (ParseWave(file, &wave) == kWaveOk &&
        (!Inside(wave.data, file) || !Inside(wave.formatExtra, file)))
        std::abort();
    const auto bytes = static_cast<std::uint32_t>(size);
    CSoundBuffer buffer;
    if (buffer.CreateStatic(&mixer, data, bytes) == 0 && !buffer.Handle()) std::abort();
    CMp3 stream;
    // The channels' choice between stream and static agrees with what the stream takes.
    const bool streams = stream.OpenStream(data, bytes) == 0;
    if (streams != CMp3::Streams(data, bytes)) std::abort();
    if (!streams) return 0;
    std::vector<std::uint8_t> pcm(stream.PcmFormat()->avgBytesPerSec / 2 + 1);
    for (int loop = 0; loop < 2; ++loop) {
        for (int i = 0; i < 6; ++i) {
            if (stream.CopyPcm(pcm.data(), static_cast<std::uint32_t>(pcm.size()), loop) ==
                CMp3::kEnded)
                break;
        }
        stream.Rewind();
    }
    return 0;
}
