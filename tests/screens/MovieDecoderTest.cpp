// The platform's movie decoder on small movies written by the sample game's encoder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/MovieDecoder.h"
#include "platform/encode/MediaEncoders.h"
#include "tests/screens/MovieFixture.h"
#include "tests/support/ToolRunner.h"

namespace {

using platform::MovieDecoder;
using Result = MovieDecoder::OpenResult;

// B, G, R of the picture's pixel (x, y).
std::array<int, 3> PixelAt(const platform::Picture& p, int x, int y) {
    // Rows are `pitch` bytes apart and pixels 3 bytes wide, so (400, 300) starts at byte 300 *
    // pitch + 1200.
    const std::uint8_t* px = p.bits + y * p.pitch + x * 3;
    return {px[0], px[1], px[2]};
}

// A tolerance of 12 per channel absorbs the MPEG-1 encode and the scaling.
void ExpectNear(std::array<int, 3> expected, std::array<int, 3> actual, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(expected[i], actual[i], 12) << what << " channel " << i;
}

class MovieDecoderTest : public ::testing::Test {
  protected:
    // The movie is written once per suite, and every test opens the same file.
    static void SetUpTestSuite() {
        box_ = new ToolSandbox;
        ASSERT_TRUE(WriteFixtureMovie(box_->Path("movie.mpg"), kFixtureMovieFrames));
    }
    static void TearDownTestSuite() {
        delete box_;
        box_ = nullptr;
    }
    static ToolSandbox* box_;
};
ToolSandbox* MovieDecoderTest::box_ = nullptr;

TEST_F(MovieDecoderTest, PicturesFollowTheClockScaledToTheClientArea) {
    std::unique_ptr<MovieDecoder> movie;
    // The fixture is 160 x 120, so opening it for an 800 x 600 client area stretches each picture
    // five times each way.
    ASSERT_EQ(Result::kOpened, MovieDecoder::Open(box_->Path("movie.mpg"), 800, 600, &movie));
    // 30 frames at 30 per second last 1000 ms; 80 ms of slack is allowed.
    EXPECT_NEAR(1000, movie->Duration(), 80);
    ASSERT_TRUE(movie->Start());
    // The reference is kept across the DecodeUntil calls below, so each check reads the picture as
    // the latest decode left it.
    const platform::Picture& picture = movie->CurrentPicture();
    EXPECT_EQ(800, picture.width);
    EXPECT_EQ(600, picture.height);
    EXPECT_EQ(platform::kPixelsBgr24, picture.pixelFormat);
    ExpectNear(FixtureMovieColour(0), PixelAt(picture, 400, 300), "first picture");
    // Frame 15 is due at 500 ms; 499 ms still shows frame 14.
    movie->DecodeUntil(499);
    // The corner pixels show that the scaled picture covers the whole client area; frame 14's
    // colour is {124, 130, 60}.
    ExpectNear(FixtureMovieColour(14), PixelAt(picture, 10, 590), "at 499 ms");
    movie->DecodeUntil(500);
    ExpectNear(FixtureMovieColour(15), PixelAt(picture, 799, 0), "at 500 ms");
    // Past the end the last picture stays.
    movie->DecodeUntil(5000);
    // The last frame, number 29, is {214, 55, 60}.
    ExpectNear(FixtureMovieColour(kFixtureMovieFrames - 1), PixelAt(picture, 400, 300), "end");
}

TEST_F(MovieDecoderTest, SoundComesOutAsStereoAtTheMixerRate) {
    std::unique_ptr<MovieDecoder> movie;
    ASSERT_EQ(Result::kOpened, MovieDecoder::Open(box_->Path("movie.mpg"), 800, 600, &movie));
    // 1000 stereo frames, with left and right samples interleaved.
    std::vector<std::int16_t> block(2 * 1000);
    std::size_t frames = 0;
    double energy = 0;
    for (;;) {
        const std::size_t n = movie->ReadSound(block);
        for (std::size_t i = 0; i < n * 2; ++i) energy += std::abs(block[i]);
        frames += n;
        // A short read means the sound has run out.
        if (n < 1000) break;
    }
    // One second of sound, give or take the codec's frame padding.
    EXPECT_NEAR(44100.0, static_cast<double>(frames), 3000.0);
    // The fixture's 8000-amplitude sine has a mean absolute value near 5093, well above the 1000
    // that silence would fail.
    EXPECT_GT(energy / static_cast<double>(frames * 2), 1000.0);
    // Once drained, further reads give nothing.
    EXPECT_EQ(0u, movie->ReadSound(block));
}

TEST_F(MovieDecoderTest, FilesThatAreNoMovieSayWhy) {
    box_->WriteFile("garbage.mpg", std::string(5000, '\x5a'));
    box_->WriteFile("empty.mpg", "");
    platform::PcmAudio tone;
    tone.samples.assign(44100, 1000);
    // A sound file: the container opens but there is no picture.
    const auto ogg = platform::EncodeOggVorbis(tone, 0.1f);
    ASSERT_TRUE(ogg);
    box_->WriteFile("sound.ogg", std::string(ogg->begin(), ogg->end()));
    // Each unusable file maps to its own reason.
    const std::pair<const char*, Result> cases[] = {
        {"missing.mpg", Result::kNotReadable},
        {"garbage.mpg", Result::kNotAMovie},
        {"empty.mpg", Result::kNotAMovie},
        {"sound.ogg", Result::kNoPicture},
    };
    for (const auto& [file, expected] : cases) {
        std::unique_ptr<MovieDecoder> movie;
        EXPECT_EQ(expected, MovieDecoder::Open(box_->Path(file), 800, 600, &movie)) << file;
        // A failed open never hands out a decoder.
        EXPECT_EQ(nullptr, movie) << file;
    }
}

}  // namespace
