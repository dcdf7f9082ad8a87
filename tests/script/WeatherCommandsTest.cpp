// The weather's script commands through the scene-command executor: what they start, change and
// stop, what the play state records of it, and the weather a loaded game starts again from it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "script/PlayState.h"
#include "script/WeatherCommands.h"
#include "tests/support/StoryRig.h"
#include "tests/weather/WeatherFixture.h"

namespace weather {
namespace {

class WeatherCommandsTest : public WeatherTest, public StoryRig {
  protected:
    void SetUp() override {
        WeatherTest::SetUp();
        // The rig's story services get the fixture's weather object, so the commands act directly
        // on the effects under test.
        ASSERT_TRUE(Create([this](script::StoryServices& s) { s.weather = &weather; }));
    }
    script::WeatherState& State() { return engine.State().weather; }
    // Collects the addresses of the snow's particles; an unchanged list shows that no particle was
    // recreated.
    std::vector<const CParticle*> Flakes() {
        std::vector<const CParticle*> flakes;
        weather.snow.ForEachParticle([&](CParticle& p) { flakes.push_back(&p); });
        return flakes;
    }
};

TEST_F(WeatherCommandsTest, SnowOnTwiceChangesNothing) {
    RunScript("<Snow ON>");
    ASSERT_TRUE(weather.snow.running);
    const std::vector<const CParticle*> flakes = Flakes();
    EXPECT_EQ(flakes.size(), 120u);
    // A second ON is ignored entirely. The particles, the recorded picture and the flag stay as
    // the first ON left them.
    RunScript("<Snow ON,other.bmp>");
    EXPECT_EQ(Flakes(), flakes);
    EXPECT_EQ(State().snowPicture.View(), "yuki.bmp");
    EXPECT_EQ(State().snowOn, 1);
}

TEST_F(WeatherCommandsTest, StrengthsChangeTheCountAndBelowOneStop) {
    const struct {
        const char* on;
        const char* strength;
        CWeatherEffect* effect;
        // The member pointers let a single loop check each effect's own on flag and count in the
        // play state.
        std::int32_t script::WeatherState::*isOn;
        std::int32_t script::WeatherState::*count;
    } cases[] = {
        {"<Snow ON>", "SnowPow", &weather.snow, &script::WeatherState::snowOn,
         &script::WeatherState::snowCount},
        {"<Rain ON>", "RainPow", &weather.rain, &script::WeatherState::rainOn,
         &script::WeatherState::rainCount},
        {"<Leaf ON,0,0>", "LeafPow", &weather.leaf, &script::WeatherState::leafOn,
         &script::WeatherState::leafCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        // A strength given before ON starts nothing and is not kept, since ON then records the
        // default of 120.
        RunScript(std::string("<") + c.strength + " 40>");
        EXPECT_FALSE(c.effect->running) << "a strength alone starts nothing";
        RunScript(c.on);
        EXPECT_EQ(State().*c.count, 120);
        RunScript(std::string("<") + c.strength + " 50>");
        EXPECT_EQ(c.effect->count, 50);
        // Going from 120 to 50 leaves 120 - 50 = 70 particles queued for removal instead of
        // deleting them at once.
        EXPECT_EQ(c.effect->pendingRemovals, 70);
        EXPECT_EQ(State().*c.count, 50);
        // A strength below one stops the effect and clears its flag in the play state.
        RunScript(std::string("<") + c.strength + " 0>");
        EXPECT_FALSE(c.effect->running);
        EXPECT_EQ(State().*c.isOn, 0);
    }
}

TEST_F(WeatherCommandsTest, AnotherWordStops) {
    // "OFF", "STOP" and a missing word all stop their effect.
    RunScript("<Snow ON>\n<Rain ON>\n<Leaf ON,-2,0>\n<Snow OFF>\n<Rain STOP>\n<Leaf>");
    EXPECT_FALSE(weather.Running());
    EXPECT_EQ(State().snowOn + State().rainOn + State().leafOn, 0);
}

TEST_F(WeatherCommandsTest, ALoadedGameStartsTheWeatherAgainFromThePlayState) {
    RunScript(
        "<WeatherMask mask.bmp>\n<CameraPosition 0,1.5,-3>\n<CameraDirection 10,0,0>\n"
        "<WindDirection 0.002,0,-0.001>\n<Rain ON>\n<RainPow 80>\n<Snow ON,yuki.bmp>\n"
        "<SnowSpeed 48>\n<Leaf ON,-1.5,0>\n<WorldSize 20,20,20>");
    ASSERT_TRUE(weather.rain.running && weather.snow.running && weather.leaf.running);
    std::vector<std::uint8_t> bytes(script::kPlayStateSize);
    // The play state is written to bytes, the live weather is torn down, and the bytes are read
    // back into a fresh state. Everything checked afterwards must therefore come from the saved
    // bytes.
    script::WritePlayState(engine.State(), std::span<std::uint8_t, script::kPlayStateSize>(bytes));
    weather.StopAll();
    weather.mask.Clear();
    weather.SetWind({});
    auto loaded = std::make_unique<script::PlayState>();
    script::ReadPlayState(std::span<const std::uint8_t, script::kPlayStateSize>(bytes),
                          loaded.get());
    // The restarted effects take &oldPic as their scene picture, which the loop below checks.
    script::RestartWeather(loaded->weather, {weather, &oldPic, nullptr});

    EXPECT_TRUE(weather.mask.IsSet());
    EXPECT_TRUE(weather.mask.InFront(400, 300));
    // Rain keeps its saved strength of 80, and snow and leaf the default of 120. The snow's period
    // comes from "SnowSpeed 48".
    EXPECT_EQ(weather.rain.ParticleCount(), 80);
    EXPECT_EQ(weather.snow.ParticleCount(), 120);
    EXPECT_EQ(weather.snow.period, 48u);
    EXPECT_EQ(weather.leaf.ParticleCount(), 120);
    EXPECT_FLOAT_EQ(weather.leaf.world.maskDepth, -1.5f);
    for (CWeatherEffect* e :
         {static_cast<CWeatherEffect*>(&weather.rain), static_cast<CWeatherEffect*>(&weather.snow),
          static_cast<CWeatherEffect*>(&weather.leaf)}) {
        EXPECT_FLOAT_EQ(e->cameraPosition.y, 1.5f);
        EXPECT_FLOAT_EQ(e->cameraPosition.z, -3.0f);
        // The camera direction is written in degrees and kept in radians: 10 degrees is about
        // 0.1745.
        EXPECT_NEAR(e->cameraDirection.x, 10.0f * 3.14159265f / 180.0f, 1e-5f);
        EXPECT_EQ(e->scenePicture, &oldPic);
    }
    // The wind reaches the snow and the leaves but not the rain.
    EXPECT_FLOAT_EQ(weather.snow.world.wind.x, 0.002f);
    EXPECT_FLOAT_EQ(weather.leaf.world.wind.z, -0.001f);
    EXPECT_FLOAT_EQ(weather.rain.world.wind.x, 0.0f) << "the rain has no wind";
}

TEST_F(WeatherCommandsTest, WeatherMaskOffClearsTheMask) {
    RunScript("<WeatherMask mask.bmp>");
    EXPECT_TRUE(weather.mask.IsSet());
    EXPECT_EQ(State().mask.View(), "mask.bmp");
    // "OFF" clears the mask and empties the picture name recorded in the play state.
    RunScript("<WeatherMask OFF>");
    EXPECT_FALSE(weather.mask.IsSet());
    EXPECT_TRUE(State().mask.View().empty());
}

}  // namespace
}  // namespace weather
