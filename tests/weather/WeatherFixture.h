#pragma once
// The weather over the banded scene of the transition tests (the "old" picture), on the headless
// backend, with its pictures as loose files in the test's directory: a white flake with a soft
// edge, the three "sakura" leaf pictures, and a mask whose bright rectangle stands for a character.
#include <vector>

#include "tests/effects/TransitionFixture.h"
#include "weather/Weather.h"

inline constexpr Rect kCharacter{300, 150, 500, 600};  // the mask's bright part

class WeatherTest : public TransitionTest {
  protected:
    void SetUp() override {
        TransitionTest::SetUp();
        std::vector<std::uint8_t> alpha(16 * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                alpha[static_cast<std::size_t>(y) * 16 + x] =
                    (x % 15 == 0 || y % 15 == 0) ? 96 : 255;
        WriteBmp("yuki.bmp", 16, 16, std::vector<std::uint8_t>(16 * 16 * 3, 250), alpha);
        for (int i = 0; i < 3; ++i) {
            const weather::LeafPicture& info = weather::LeafPictureInfo(i);
            const int w = info.frameWidth * info.frameCount, h = info.frameHeight;
            std::vector<std::uint8_t> leaf(static_cast<std::size_t>(w) * h * 3);
            for (std::size_t p = 0; p < leaf.size(); p += 3) {
                leaf[p] = 120;
                leaf[p + 1] = 90;
                leaf[p + 2] = 250;
            }
            WriteBmp(std::string(weather::CLeafEffect::kPictureNames[static_cast<std::size_t>(i)]),
                     w, h, leaf, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h, 255));
        }
        std::vector<std::uint8_t> mask(800 * 600 * 3, 0);
        for (int y = kCharacter.top; y < kCharacter.bottom; ++y)
            for (int x = kCharacter.left; x < kCharacter.right; ++x)
                for (int k = 0; k < 3; ++k)
                    mask[(static_cast<std::size_t>(y) * 800 + x) * 3 + k] = 255;
        WriteBmp("mask.bmp", 800, 600, mask);
    }
    void TearDown() override {
        weather.StopAll();
        app->tasks.Clear();
        TransitionTest::TearDown();
    }

    weather::CWeather weather{nullptr};
};
