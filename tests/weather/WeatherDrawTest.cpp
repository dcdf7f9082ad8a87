// The weather drawn over the scene: every kind changes the picture from one update to the next;
// behind the mask plane nothing shows over the mask's character, in front of it the particles
// cover her too; rain streaks are white lines at a quarter opacity.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/weather/WeatherFixture.h"

namespace weather {
namespace {

struct Kind {
    const char* label;
    std::function<bool(CWeather&, CDirectDrawSurface*, float maskDepth)> start;
};

const Kind kKinds[] = {
    {"snow", [](CWeather& w, CDirectDrawSurface* scene,
                float depth) { return w.snow.Start(120, scene, "", &w.mask, depth); }},
    {"rain", [](CWeather& w, CDirectDrawSurface* scene,
                float depth) { return w.rain.Start(120, scene, &w.mask, depth); }},
    {"leaves", [](CWeather& w, CDirectDrawSurface* scene,
                  float depth) { return w.leaf.Start(120, scene, 0, &w.mask, depth); }},
};

class WeatherDrawTest : public WeatherTest {
  protected:
    // The scene with the weather over it, after `ms` more on the clock.
    std::vector<std::uint8_t> Shot(std::uint32_t ms) {
        Frame(ms);
        screen.Blt(0, 0, 800, 600, oldPic, 0, 0, BlendCopy);
        weather.Draw(screen);
        return Pixels(screen);
    }
    // Particles start above the world: a while for the slowest, the leaves, to fall into view.
    void FallIntoView() {
        for (int i = 0; i < 400; ++i) Frame(33);
    }
    // Pixels that differ between two shots, inside and outside the character.
    struct Changes {
        int inside = 0;
        int outside = 0;
    };
    static Changes Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        Changes c;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * 800 + x) * 4;
                if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
                const bool in = x >= kCharacter.left && x < kCharacter.right &&
                                y >= kCharacter.top && y < kCharacter.bottom;
                (in ? c.inside : c.outside) += 1;
            }
        return c;
    }
};

TEST_F(WeatherDrawTest, EachKindMovesAndStaysBehindTheMasksCharacter) {
    ASSERT_TRUE(weather.mask.Load("mask.bmp", nullptr));
    for (const Kind& kind : kKinds) {
        for (const float depth : {-10.0f, 10.0f}) {
            const bool behind = depth < 0;
            SCOPED_TRACE(std::string(kind.label) + (behind ? " behind" : " in front"));
            ASSERT_TRUE(kind.start(weather, &oldPic, depth));
            FallIntoView();
            const std::vector<std::uint8_t> scene = Pixels(oldPic);
            Changes overScene, moved;
            std::vector<std::uint8_t> last = Shot(100);
            for (int i = 0; i < 6; ++i) {
                const std::vector<std::uint8_t> next = Shot(100);
                const Changes m = Compare(last, next), o = Compare(scene, next);
                moved.inside += m.inside;
                moved.outside += m.outside;
                overScene.inside += o.inside;
                overScene.outside += o.outside;
                last = next;
            }
            EXPECT_GT(moved.outside, 100) << "the particles move";
            EXPECT_GT(overScene.outside, 100);
            if (behind) {
                EXPECT_EQ(overScene.inside, 0) << "nothing over the character";
            } else {
                EXPECT_GT(overScene.inside, 10) << "the particles pass in front of her";
            }
            weather.StopAll();
        }
    }
}

TEST_F(WeatherDrawTest, WithoutAMaskTheCharacterIsNotSpared) {
    ASSERT_TRUE(weather.snow.Start(120, &oldPic, "", &weather.mask, -10.0f));
    FallIntoView();
    const std::vector<std::uint8_t> scene = Pixels(oldPic);
    int inside = 0;
    for (int i = 0; i < 6; ++i) inside += Compare(scene, Shot(100)).inside;
    EXPECT_GT(inside, 10);
}

// A pixel a single streak crosses is the scene tinted white by 64 / 255.
TEST_F(WeatherDrawTest, RainIsWhiteStreaksAtAQuarterOpacity) {
    ASSERT_TRUE(weather.rain.Start(30, &oldPic, &weather.mask, 0.0f));
    Shot(200);
    const std::vector<std::uint8_t> scene = Pixels(oldPic), shot = Shot(100);
    int changed = 0, single = 0;
    for (std::size_t i = 0; i < shot.size(); i += 4) {
        if (shot[i] == scene[i] && shot[i + 1] == scene[i + 1] && shot[i + 2] == scene[i + 2])
            continue;
        ++changed;
        bool tinted = true;
        for (std::size_t k = 0; k < 3; ++k) {
            const int s = scene[i + k], expected = s + (255 - s) * 64 / 255;
            tinted = tinted && std::abs(shot[i + k] - expected) <= 1;
        }
        single += tinted ? 1 : 0;
    }
    ASSERT_GT(changed, 50);
    EXPECT_GT(single * 10, changed * 8) << "most pixels lie under one streak";
}

}  // namespace
}  // namespace weather
