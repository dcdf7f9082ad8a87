// Ogg Vorbis from memory: opened in place or refused, decoded request by request to its end,
// rewound, and decoded again looping, within a bounded number of requests.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/SoundFuzzSupport.h"
#include "sound/OggVorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzMixer();
    COggVorbis ogg;
    if (ogg.OpenInPlace(data, static_cast<std::uint32_t>(size)) != 0) {
        if (ogg.IsOpen() || ogg.TotalBytes() != 0 || ogg.Format()) std::abort();
        return 0;
    }
    if (ogg.Format()->blockAlign != ogg.Format()->channels * 2) std::abort();
    std::vector<std::uint8_t> pcm(8191);
    for (int loop = 0; loop < 2; ++loop) {
        for (int i = 0; i < 64; ++i) {
            if (ogg.Decode(pcm.data(), static_cast<std::uint32_t>(pcm.size()), loop) ==
                COggVorbis::kEnded)
                break;
        }
        ogg.Rewind();
        ogg.ClearCarry();
    }
    return 0;
}
