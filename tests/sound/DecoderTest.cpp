// Ogg Vorbis from memory, the MPEG frame header and ID3 tags, and piecewise MP3 conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/ErrorLog.h"
#include "res/Text.h"
#include "sound/Acm.h"
#include "sound/Mp3.h"
#include "sound/OggVorbis.h"
#include "sound/WaveFile.h"
#include "tests/sound/SoundFixtures.h"

namespace {

// The whole sound decoded in one request.
std::vector<std::uint8_t> DecodeAll(COggVorbis& ogg) {
    std::vector<std::uint8_t> pcm(ogg.TotalBytes());
    EXPECT_EQ(ogg.Decode(pcm.data(), static_cast<std::uint32_t>(pcm.size()), 0),
              COggVorbis::kDecoded);
    ogg.Rewind();
    ogg.ClearCarry();
    return pcm;
}

class OggTest : public SoundTest {
  protected:
    std::vector<std::uint8_t> file = OggOf(Tone(44100, 2, 1.0, 440));
};

TEST_F(OggTest, OpenResults) {
    COggVorbis ogg;
    const std::uint8_t notOgg[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
    std::vector<std::uint8_t> damaged(file.begin(), file.begin() + 64);
    EXPECT_EQ(ogg.OpenInPlace(nullptr, 10), 1);
    EXPECT_EQ(ogg.OpenCopy(nullptr, 10), 1);
    EXPECT_EQ(ogg.OpenInPlace(notOgg, sizeof notOgg), 2);
    EXPECT_EQ(ogg.OpenCopy(notOgg, sizeof notOgg), 2);
    EXPECT_EQ(ogg.OpenInPlace(damaged.data(), 64), 3);
    EXPECT_EQ(ogg.OpenCopy(damaged.data(), 64), 1);
    EXPECT_FALSE(ogg.IsOpen());
    EXPECT_EQ(ogg.Format(), nullptr);

    // A copy outlives the caller's data.
    std::vector<std::uint8_t> temporary = file;
    ASSERT_EQ(ogg.OpenCopy(temporary.data(), static_cast<std::uint32_t>(temporary.size())), 0);
    std::fill(temporary.begin(), temporary.end(), 0);
    ASSERT_NE(ogg.Format(), nullptr);
    EXPECT_EQ(ogg.Format()->channels, 2);
    EXPECT_EQ(ogg.Format()->samplesPerSec, 44100u);
    EXPECT_EQ(ogg.Format()->avgBytesPerSec, 176400u);
    EXPECT_EQ(ogg.TotalBytes(), 44100u * 4);
    EXPECT_GT(Rms(Samples(DecodeAll(ogg)), 0, 44100), 5000);
    ogg.Close();
    EXPECT_EQ(ogg.TotalBytes(), 0u);
}

TEST_F(OggTest, DecodeCarriesEndsAndLoops) {
    COggVorbis ogg;
    ASSERT_EQ(ogg.OpenInPlace(file.data(), static_cast<std::uint32_t>(file.size())), 0);
    const std::vector<std::uint8_t> whole = DecodeAll(ogg);
    const std::uint32_t total = ogg.TotalBytes();

    // Small requests are served from the carry of the last decoded block.
    std::vector<std::uint8_t> piece(400);
    EXPECT_EQ(ogg.Decode(piece.data(), 400, 0), COggVorbis::kDecoded);
    EXPECT_EQ(ogg.Decode(piece.data(), 400, 0), COggVorbis::kFromCarry);
    EXPECT_EQ(0, std::memcmp(piece.data(), whole.data() + 400, 400));

    // A request that crosses the end: the rest is silence, result 99.
    ogg.Rewind();
    ogg.ClearCarry();
    std::vector<std::uint8_t> skip(total - 1000);
    ogg.Decode(skip.data(), static_cast<std::uint32_t>(skip.size()), 0);
    std::vector<std::uint8_t> tail(4000, 0xEE);
    EXPECT_EQ(ogg.Decode(tail.data(), 4000, 0), COggVorbis::kEnded);
    EXPECT_EQ(0, std::memcmp(tail.data(), whole.data() + total - 1000, 1000));
    EXPECT_TRUE(
        std::all_of(tail.begin() + 1000, tail.end(), [](std::uint8_t b) { return b == 0; }));

    // Looping: the end is followed directly by the start in the same request.
    ogg.Rewind();
    ogg.ClearCarry();
    ogg.Decode(skip.data(), static_cast<std::uint32_t>(skip.size()), 1);
    EXPECT_EQ(ogg.Decode(tail.data(), 4000, 1), COggVorbis::kDecoded);
    EXPECT_EQ(0, std::memcmp(tail.data(), whole.data() + total - 1000, 1000));
    EXPECT_EQ(0, std::memcmp(tail.data() + 1000, whole.data(), 3000));
}

TEST_F(OggTest, SeekCallbackWithAnUnknownOriginRestarts) {
    COggVorbis ogg;
    ASSERT_EQ(ogg.OpenInPlace(file.data(), static_cast<std::uint32_t>(file.size())), 0);
    ASSERT_EQ(COggVorbis::SeekMemory(&ogg, 100, SEEK_SET), 0);
    EXPECT_EQ(COggVorbis::TellMemory(&ogg), 100);
    EXPECT_EQ(COggVorbis::SeekMemory(&ogg, -200, SEEK_CUR), -1);
    EXPECT_EQ(COggVorbis::TellMemory(&ogg), 100);
    EXPECT_EQ(COggVorbis::SeekMemory(&ogg, 10, SEEK_END), 0);  // beyond the end: reads give 0
    char byte = 0;
    EXPECT_EQ(COggVorbis::ReadMemory(&byte, 1, 1, &ogg), 0u);
    EXPECT_EQ(COggVorbis::SeekMemory(&ogg, 5, 3), 0);
    EXPECT_EQ(COggVorbis::TellMemory(&ogg), 0);
    EXPECT_EQ(ErrorLog().GetLastMessage(), res::Sjis(u8"COggVorbis::fseek_memoryで無効なorigin"));
    EXPECT_EQ(COggVorbis::TellMemory(nullptr), -1);
    EXPECT_EQ(COggVorbis::CloseMemory(nullptr), -1);
}

TEST_F(OggTest, DamagedStreamEndsInsteadOfReadingForever) {
    for (int loop : {0, 1}) {
        std::vector<std::uint8_t> copy = file;
        COggVorbis ogg;
        ASSERT_EQ(ogg.OpenInPlace(copy.data(), static_cast<std::uint32_t>(copy.size())), 0);
        // Everything after the headers is destroyed once the stream is open.
        for (std::size_t i = copy.size() / 3; i < copy.size(); ++i)
            copy[i] = static_cast<std::uint8_t>(i * 37);
        std::vector<std::uint8_t> out(ogg.TotalBytes() * 3);
        EXPECT_EQ(ogg.Decode(out.data(), static_cast<std::uint32_t>(out.size()), loop),
                  COggVorbis::kEnded)
            << loop;
    }
}

TEST(MpegHeaderTest, FrameHeaderFields) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        int result;
        int layer;
        std::uint32_t bitrate;
        std::uint32_t rate;
        int channels;
        std::uint32_t frameSize;
    } cases[] = {
        {{0xFF, 0xFB, 0x90, 0x00}, kMpegOk, 3, 128, 44100, 2, 417},
        {{0xFF, 0xFB, 0xE8, 0xC0}, kMpegOk, 3, 320, 32000, 1, 1440},
        {{0xFF, 0xFD, 0x94, 0x40}, kMpegOk, 2, 160, 48000, 2, 480},
        {{0xFF, 0xFF, 0x10, 0x00}, kMpegOk, 1, 32, 44100, 2, 104},
        {{0xFF, 0xF9, 0x90, 0x00}, kMpegInvalid, 0, 0, 0, 0, 0},  // layer bits 00
        {{0xFF, 0xFB, 0x00, 0x00}, kMpegInvalid, 3, 0, 0, 0, 0},  // free format
        {{0xFF, 0xFB, 0xF0, 0x00}, kMpegInvalid, 3, 0, 0, 0, 0},  // bitrate index 15
        {{0xFF, 0xFB, 0x9C, 0x00}, kMpegInvalid, 3, 0, 0, 0, 0},  // rate index 3
        {{0xFF, 0xE2, 0x90, 0x00}, kMpegNotMpeg1, 0, 0, 0, 0, 0},
        {{0xFF, 0xF3, 0x90, 0x00}, kMpegNotMpeg1, 0, 0, 0, 0, 0},  // MPEG-2
        {{0xFE, 0xFB, 0x90, 0x00}, kMpegNoSync, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        MpegHeader h;
        ASSERT_EQ(ParseMpegHeader(c.bytes, &h), c.result)
            << int(c.bytes[1]) << " " << int(c.bytes[2]);
        if (c.result == kMpegInvalid) {
            EXPECT_EQ(h.layer, c.layer);
        }
        if (c.result != kMpegOk) continue;
        EXPECT_EQ(h.layer, c.layer);
        EXPECT_EQ(h.bitrate, c.bitrate);
        EXPECT_EQ(h.rate, c.rate);
        EXPECT_EQ(h.channels, c.channels);
        EXPECT_EQ(h.frameSize, c.frameSize);
    }
}

class Mp3Test : public SoundTest {};

TEST_F(Mp3Test, WholeFileOpenResults) {
    std::vector<std::uint8_t> frame(400, 0);
    auto withHeader = [&](std::uint8_t b0, std::uint8_t b1) {
        std::vector<std::uint8_t> f = frame;
        f[0] = b0;
        f[1] = b1;
        f[2] = 0x90;
        return f;
    };
    std::vector<std::uint8_t> bigTag = WithId3Tags(withHeader(0xFF, 0xFB), 300);
    bigTag.resize(300 + 100);  // the tag leaves 100 bytes
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        int acm;
        int mp3;
    } cases[] = {
        {"128 bytes", std::vector<std::uint8_t>(128, 0xFF), 5, 1},
        {"tag leaves too little", bigTag, 6, 1},
        {"no sync", withHeader(0x00, 0xFB), 7, 1},
        {"second byte 0xE2", withHeader(0xFF, 0xE2), 8, 1},
        {"layer bits 00", withHeader(0xFF, 0xF9), 1, 1},
        {"layer III", withHeader(0xFF, 0xFB), 0, 0},
    };
    for (const Case& c : cases) {
        CAcm acm;
        CMp3 mp3;
        EXPECT_EQ(acm.Open(c.data.data(), static_cast<std::uint32_t>(c.data.size())), c.acm)
            << c.what;
        EXPECT_EQ(mp3.Open(c.data.data(), static_cast<std::uint32_t>(c.data.size())), c.mp3)
            << c.what;
    }
    // Layer bits 00 also leave a debug text.
    const std::string logPath = TempPath("debug.log");
    Install("", logPath);
    CAcm acm;
    const auto layerless = withHeader(0xFF, 0xF9);
    EXPECT_EQ(acm.Open(layerless.data(), static_cast<std::uint32_t>(layerless.size())), 1);
    Install("");
    std::ifstream log(logPath);
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line, "log\tCAcm::Open MP3が無効なレイヤ");
}

TEST_F(Mp3Test, TagsAreNotAudio) {
    const auto mp3 = Mp3Of(Tone(44100, 2, 0.5, 440), 128000);
    const auto tagged = WithId3Tags(mp3, 2000);
    CAcm plain;
    CAcm withTags;
    ASSERT_EQ(plain.Open(mp3.data(), static_cast<std::uint32_t>(mp3.size())), 0);
    ASSERT_EQ(withTags.Open(tagged.data(), static_cast<std::uint32_t>(tagged.size())), 0);
    // The file opens with an Info frame (417 bytes at 128 kbit/s and 44100 Hz, its tag after the
    // 32 bytes of side information). The source starts at the first frame after it and stops
    // before the ID3v1 tag.
    ASSERT_EQ(std::memcmp(mp3.data() + 4 + 32, "Info", 4), 0);
    EXPECT_EQ(withTags.Source().data(), tagged.data() + 2000 + 417);
    EXPECT_EQ(withTags.Source().size(), mp3.size() - 417);
    EXPECT_EQ(withTags.Mp3Format().formatTag, platform::WAVE_FORMAT_MPEGLAYER3);
    EXPECT_EQ(withTags.Mp3Format().avgBytesPerSec, 16000u);
    ASSERT_EQ(plain.PcmBlock(), withTags.PcmBlock());
    std::vector<std::uint8_t> a(plain.PcmBlock() + 4096);
    std::vector<std::uint8_t> b(withTags.PcmBlock() + 4096);
    ASSERT_EQ(plain.ConvertAll(a), 0);
    ASSERT_EQ(withTags.ConvertAll(b), 0);
    ASSERT_GT(plain.ConvertedLength(), 44100u * 4 * 4 / 10);
    ASSERT_EQ(plain.ConvertedLength(), withTags.ConvertedLength());
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), plain.ConvertedLength()));
    EXPECT_GT(Rms(Samples({a.data(), plain.ConvertedLength()}), 2000, 20000), 5000);
}

// A bell struck at the first sample: two partials that are no multiples of each other (so that a
// shift by one sample shows) at full strength from the start, decaying.
platform::PcmAudio Strike(int rate, int channels, double seconds) {
    platform::PcmAudio audio;
    audio.rate = rate;
    audio.channels = channels;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double v = 16000 * std::exp(-4 * t) *
                         (0.6 * std::cos(2 * M_PI * 880 * t) + 0.4 * std::cos(2 * M_PI * 2417 * t));
        for (int c = 0; c < channels; ++c) audio.samples.push_back(static_cast<std::int16_t>(v));
    }
    return audio;
}

// Decibels of the difference between `decoded` moved by `shift` frames and `original`, over the
// first `frames` frames of the left channel, relative to the original.
double ErrorDb(std::span<const std::int16_t> decoded, std::span<const std::int16_t> original,
               int channels, int shift, std::size_t frames) {
    double error = 0;
    double signal = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t at = (i + shift) * channels;
        const double d = at < decoded.size() ? decoded[at] : 0;
        const double o = original[i * channels];
        error += (d - o) * (d - o);
        signal += o * o;
    }
    return 10 * std::log10(error / signal);
}

// The decoded effect is the encoded sound, sample for sample in place: the Info frame, the
// encoder's delay and the decoder's own are gone from the front, the padding from the end, and the
// strike is whole from its first millisecond.
TEST_F(Mp3Test, TheStrikeIsKeptAndTheDelayAndPaddingRemoved) {
    for (int bitrate : {128000, 192000}) {
        const platform::PcmAudio bell = Strike(44100, 2, 1.5);
        const auto mp3 = Mp3Of(bell, bitrate);
        CAcm acm;
        ASSERT_EQ(acm.Open(mp3.data(), static_cast<std::uint32_t>(mp3.size())), 0);
        std::vector<std::uint8_t> pcm(acm.PcmBlock() + 4096);
        ASSERT_EQ(acm.ConvertAll(pcm), 0);
        const auto decoded = Samples({pcm.data(), acm.ConvertedLength()});
        EXPECT_EQ(decoded.size(), bell.samples.size()) << bitrate;
        const double inPlace = ErrorDb(decoded, bell.samples, 2, 0, 2205);
        EXPECT_LT(inPlace, -20) << bitrate;
        for (int shift : {-1, 1})
            EXPECT_LT(inPlace, ErrorDb(decoded, bell.samples, 2, shift, 2205) - 10) << bitrate;
        EXPECT_NEAR(Db(Rms(decoded, 0, 44), Rms(bell.samples, 0, 44)), 0, 1) << bitrate;
    }
}

// `n` bytes from a stream in requests of one second at most, as refills ask; the last result.
int CopyInSeconds(CMp3& stream, std::uint8_t* out, std::size_t n, int loop) {
    int result = 0;
    for (std::size_t at = 0; at < n; at += 64000) {
        const auto piece = static_cast<std::uint32_t>(std::min<std::size_t>(64000, n - at));
        result = stream.CopyPcm(out + at, piece, loop);
    }
    return result;
}

// A streamed MP3 gives the same sound as the whole-file conversion, ends where it ends, and a
// looping one goes from its last sample straight on to the strike.
TEST_F(Mp3Test, StreamsKeepTheStrikeAndLoopWithoutTheDelay) {
    const auto mp3 = Mp3Of(Strike(32000, 1, 21.125), 320000);
    const auto size = static_cast<std::uint32_t>(mp3.size());
    CAcm whole;
    ASSERT_EQ(whole.Open(mp3.data(), size), 0);
    std::vector<std::uint8_t> sound(whole.PcmBlock() + 4096);
    ASSERT_EQ(whole.ConvertAll(sound), 0);
    sound.resize(whole.ConvertedLength());
    ASSERT_EQ(sound.size(), 676000u * 2);
    CMp3 stream;
    ASSERT_EQ(stream.OpenStream(mp3.data(), size), 0);
    std::vector<std::uint8_t> once(sound.size() + 5000, 0xAA);
    EXPECT_EQ(CopyInSeconds(stream, once.data(), once.size(), 0), CMp3::kEnded);
    EXPECT_TRUE(std::equal(sound.begin(), sound.end(), once.begin()));
    EXPECT_EQ(std::count(once.end() - 5000, once.end(), 0), 5000);
    stream.Rewind();
    std::vector<std::uint8_t> looped(2 * sound.size() + 5000);
    EXPECT_NE(CopyInSeconds(stream, looped.data(), looped.size(), 1), CMp3::kEnded);
    for (std::size_t pass : {0u, 1u}) {
        EXPECT_TRUE(std::equal(sound.begin(), sound.end(),
                               looped.begin() + static_cast<std::ptrdiff_t>(pass * sound.size())))
            << pass;
    }
    EXPECT_TRUE(std::equal(looped.end() - 5000, looped.end(), sound.begin()));
}

TEST_F(Mp3Test, ConverterResults) {
    CAcm acm;
    platform::WaveFormat unknown{0x1234, 2, 44100, 1000, 4, 16, 0};
    const std::uint8_t data[16] = {};
    EXPECT_EQ(acm.OpenConverter(unknown, {}, data, 16), 1);
    std::vector<std::uint8_t> out(100);
    EXPECT_EQ(acm.ConvertAll(out), 1);
    // PCM passes through as it is.
    ASSERT_EQ(acm.OpenConverter(platform::Pcm16Format(2, 44100), {}, data, 16), 0);
    EXPECT_EQ(acm.PcmBlock(), 16u);
    EXPECT_EQ(acm.ConvertAll(out), 0);
    EXPECT_EQ(acm.ConvertedLength(), 16u);
    platform::WaveFormat ima{platform::WAVE_FORMAT_IMA_ADPCM, 1, 22050, 11100, 256, 4, 2};
    const std::uint8_t extra[2] = {0xF9, 0x01};  // 505 samples per block
    EXPECT_EQ(acm.OpenConverter(ima, extra, data, 0), 3);
    ASSERT_EQ(acm.OpenConverter(ima, extra, data, 16), 0);
    EXPECT_EQ(acm.PcmBlock(), 505u * 2);
    EXPECT_EQ(acm.ConvertAll({}), 2);
}

TEST_F(Mp3Test, StreamingCopiesPiecesEndsAndLoops) {
    // 320 kbit/s mono at 32 kHz: 1440-byte frames, a store of 32 x 11 frames of PCM, so the file
    // must hold more than 20 seconds to stream.
    const auto longMp3 = Mp3Of(Tone(32000, 1, 21.21875, 300), 320000);
    const auto shortMp3 = Mp3Of(Tone(32000, 1, 19.0, 300), 320000);
    CMp3 tooShort;
    EXPECT_EQ(tooShort.OpenStream(shortMp3.data(), static_cast<std::uint32_t>(shortMp3.size())), 1);
    CMp3 stream;
    ASSERT_EQ(stream.OpenStream(longMp3.data(), static_cast<std::uint32_t>(longMp3.size())), 0);
    EXPECT_EQ(stream.PcmFormat()->channels, 1);
    EXPECT_EQ(stream.PcmFormat()->samplesPerSec, 32000u);
    std::vector<std::uint8_t> second(64000);
    std::size_t delivered = 0;
    int result = 0;
    while ((result = stream.CopyPcm(second.data(), 64000, 0)) != CMp3::kEnded) {
        delivered += 64000;
        ASSERT_LT(delivered, 64000u * 30);
    }
    // The request that crossed the end has a silent tail; the 21.21875 seconds came out in all
    // (the tone's last sample is far from zero).
    std::size_t sound = second.size();
    while (sound > 0 && second[sound - 1] == 0) --sound;
    EXPECT_LT(sound, second.size() - 1000);
    EXPECT_GT(Rms(Samples(std::span(second).subspan(0, 2000)), 0, 500), 3000);
    EXPECT_EQ(delivered + sound, 679000u * 2);
    stream.Rewind();
    EXPECT_NE(stream.CopyPcm(second.data(), 64000, 0), CMp3::kEnded);

    // Looping never ends.
    for (int i = 0; i < 50; ++i)
        ASSERT_NE(stream.CopyPcm(second.data(), 64000, 1), CMp3::kEnded) << i;
    EXPECT_EQ(stream.Close(), 0);
    EXPECT_EQ(stream.Close(), 1);
}

// WAVE files stream through the same store in whole blocks, enough of them that one second of
// PCM (the most a refill asks for) comes out without the store running short, and a looping WAVE
// wraps at the end of its data.
TEST_F(Mp3Test, WaveStreamsCoverARefillAndLoop) {
    const platform::PcmAudio pcm = Tone(44100, 2, 5.0, 0);
    const platform::PcmAudio mono = Tone(22050, 1, 8.0, 700);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        std::uint32_t second;  // PCM bytes per second
    };
    // A header whose byte rate is wrong still streams a ring of one second.
    auto wrongRate = PcmWaveOf(pcm);
    wrongRate[28] = 0xE8;
    wrongRate[29] = 0x03;
    wrongRate[30] = wrongRate[31] = 0;
    const Case cases[] = {
        {"PCM", PcmWaveOf(pcm), 176400},
        {"PCM with a wrong byte rate", wrongRate, 176400},
        {"IMA ADPCM", ImaAdpcmWaveOf(mono), 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMp3 stream;
        ASSERT_EQ(stream.OpenStream(c.file.data(), static_cast<std::uint32_t>(c.file.size())), 0);
        ASSERT_EQ(stream.PcmFormat()->avgBytesPerSec, c.second);
        std::vector<std::uint8_t> out(c.second);
        ErrorLog().Log("marker");
        EXPECT_EQ(stream.CopyPcm(out.data(), c.second, 0), CMp3::kStoreFull);
        EXPECT_EQ(stream.CopyPcm(out.data(), c.second, 0), CMp3::kStoreFull);
        EXPECT_EQ(ErrorLog().GetLastMessage(), "marker");
        if (c.second == 176400) {
            // The second second of the file, sample for sample.
            EXPECT_EQ(Samples(out), std::vector<std::int16_t>(pcm.samples.begin() + 88200,
                                                              pcm.samples.begin() + 176400));
        }
        // Looping: the end of the data is followed by its start.
        stream.Rewind();
        for (int i = 0; i < 12; ++i)
            ASSERT_NE(stream.CopyPcm(out.data(), c.second, 1), CMp3::kEnded) << i;
        if (c.second == 176400) {
            stream.Rewind();
            std::vector<std::uint8_t> whole(pcm.samples.size() * 2 + 8);
            ASSERT_NE(stream.CopyPcm(whole.data(), static_cast<std::uint32_t>(whole.size() / 2), 1),
                      CMp3::kEnded);
            ASSERT_NE(stream.CopyPcm(whole.data() + whole.size() / 2,
                                     static_cast<std::uint32_t>(whole.size() / 2), 1),
                      CMp3::kEnded);
            const auto wrapped = Samples(whole);
            EXPECT_EQ(wrapped[pcm.samples.size() - 1], pcm.samples.back());
            EXPECT_EQ(wrapped[pcm.samples.size()], pcm.samples.front());
        }
        // Without looping the sound ends with silence, and the end is no failure to log.
        stream.Rewind();
        int result = 0;
        for (int i = 0; i < 16 && result != CMp3::kEnded; ++i)
            result = stream.CopyPcm(out.data(), c.second, 0);
        EXPECT_EQ(result, CMp3::kEnded);
        EXPECT_EQ(out.back(), 0);
        EXPECT_EQ(ErrorLog().GetLastMessage(), res::Sjis(u8"Mp3Fileの終端に来てるもよう"));
    }
    // A WAVE shorter than the store does not stream.
    const auto brief = PcmWaveOf(Tone(22050, 1, 0.9, 440));
    CMp3 tooShort;
    EXPECT_EQ(tooShort.OpenStream(brief.data(), static_cast<std::uint32_t>(brief.size())), 1);
}

TEST(WaveFileTest, ChunksAreFoundAndBounded) {
    const std::vector<std::uint8_t> data = {1, 2, 3, 4};
    auto wave = WaveOf(platform::Pcm16Format(1, 8000), {}, data);
    WaveChunks chunks;
    ASSERT_EQ(ParseWave(wave, &chunks), kWaveOk);
    EXPECT_EQ(chunks.format.samplesPerSec, 8000u);
    EXPECT_EQ(chunks.data.size(), 4u);
    // A data chunk that claims more than the file holds is cut at the end of the file.
    auto truncated = wave;
    truncated.resize(truncated.size() - 2);
    ASSERT_EQ(ParseWave(truncated, &chunks), kWaveOk);
    EXPECT_EQ(chunks.data.size(), 2u);
    auto noData = wave;
    std::memcpy(noData.data() + 36, "junk", 4);
    EXPECT_EQ(ParseWave(noData, &chunks), kWaveNoData);
    auto noFormat = wave;
    std::memcpy(noFormat.data() + 12, "junk", 4);
    EXPECT_EQ(ParseWave(noFormat, &chunks), kWaveNoFormat);
    auto notWave = wave;
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    EXPECT_EQ(ParseWave(notWave, &chunks), kWaveNotRiff);
    const std::vector<std::uint8_t> lying = {'R', 'I', 'F', 'F', 2, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_EQ(ParseWave(lying, &chunks), kWaveNoFormat);
}

}  // namespace
