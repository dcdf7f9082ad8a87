/*
 * Renders a five-second, 30 fps, 800 x 600 opening movie with music. Opening paints a tall starry
 * sky and a title layer once. For each frame index it then copies a 600-row window of the sky,
 * scrolled down with an ease-out, and blends the title over it as it fades in. OpeningMusic layers
 * a held chord under a plucked run, adds echo and normalizes the level. MakeOpeningMovie gives the
 * platform MPEG-1 encoder the frame count, a paint callback and the mix's PCM.
 */
#include "tools/demo/Movie.h"

#include <algorithm>
#include <cmath>

#include "platform/encode/MediaEncoders.h"
#include "tools/demo/Canvas.h"
#include "tools/demo/Synth.h"

namespace {

constexpr int kFps = 30;
constexpr int kSeconds = 5;

// The opening: the night sky scrolls down to the town's horizon while the title fades in.
class Opening {
  public:
    Opening() : sky_(800, 1200), title_(800, 600) {
        sky_.VerticalGradient(Hex(0x05081A), Hex(0x4A3A6A), 0, 1200);
        // A fixed seed puts the stars in the same places on every run. Each star takes two linear
        // congruential steps, one for x and one for y.
        std::uint32_t state = 77;
        for (int i = 0; i < 400; ++i) {
            state = state * 1664525u + 1013904223u;
            const float x = (state >> 8) % 800;
            state = state * 1664525u + 1013904223u;
            // Star rows stop at 1000, which keeps them clear of the dark ellipse drawn next around
            // row 1160.
            const float y = (state >> 8) % 1000;
            sky_.Ellipse(x, y, 1.2f, 1.2f, Hex(0xFFFFF0, 0.8f), 1.2f);
        }
        sky_.Ellipse(400, 1160, 500, 120, Hex(0x14102A), 4);
        title_.CentredText("ヴェスペリン物語", 64, 400, 250, Hex(0xFFF4D8), true);
    }

    void Paint(int index, std::vector<std::uint8_t>& rgb) const {
        const float t = index / static_cast<float>(kFps * kSeconds);
        // Ease-out scroll: t = 0 gives 0, t = 0.5 gives 450, and the last frame (t = 149/150)
        // gives about 599, so y + offset stays within the 1200 sky rows.
        const int offset = static_cast<int>((1 - std::pow(1 - t, 2.0f)) * 600);
        // The title stays hidden for the first half and reaches full strength at t = 0.833, which
        // is frame 125.
        const float titleAlpha = std::clamp((t - 0.5f) * 3, 0.0f, 1.0f);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const Rgba& s = sky_.At(x, y + offset);
                const Rgba& g = title_.At(x, y);
                // The title's own alpha is scaled by the fade, so transparent title pixels never
                // cover the sky.
                const float a = g.a * titleAlpha;
                // The buffer is packed RGB, 800 pixels per row at 3 bytes each. The canvas
                // channels are scaled by 255 into bytes.
                std::uint8_t* out = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
                out[0] = static_cast<std::uint8_t>((s.r * (1 - a) + g.r * a) * 255);
                out[1] = static_cast<std::uint8_t>((s.g * (1 - a) + g.g * a) * 255);
                out[2] = static_cast<std::uint8_t>((s.b * (1 - a) + g.b * a) * 255);
            }
        }
    }

  private:
    Canvas sky_;
    Canvas title_;
};

Mix OpeningMusic() {
    Mix mix(kSeconds);
    // Each chord tone starts 0.35 s after the previous one and lasts until the five-second end.
    // Its fifth argument steps from -0.45 to 0.45.
    const int chord[] = {57, 60, 64, 69};
    for (int i = 0; i < 4; ++i)
        mix.Note(chord[i], i * 0.35, kSeconds - i * 0.35, 0.12, (i - 1.5) * 0.3, Mix::Wave::Soft);
    // Twelve plucked notes sit 24 above the chord tones, cycling through them 0.38 s apart (the
    // last starts at 4.38 s) and alternating between -0.5 and 0.5.
    for (int i = 0; i < 12; ++i)
        mix.Note(chord[i % 4] + 24, 0.2 + i * 0.38, 0.6, 0.08, (i % 2) ? 0.5 : -0.5,
                 Mix::Wave::Pluck);
    mix.Echo(0.3, 0.3);
    // Normalizing after the echo includes the echo's added level.
    mix.Normalize(0.7);
    return mix;
}

}  // namespace

bool MakeOpeningMovie(const std::string& path, std::string* error) {
    // Opening lives until the encoder returns, so the callback's reference to it stays valid
    // throughout. Failure is reported through the return value and `error`.
    const Opening opening;
    return platform::EncodeMpeg1Movie(
        path, 800, 600, kFps, kFps * kSeconds,
        [&](int index, std::vector<std::uint8_t>& rgb) { opening.Paint(index, rgb); },
        OpeningMusic().Pcm(), error);
}
