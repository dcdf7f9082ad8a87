// The particles' own rules: a flake's fall, jitter and wrap around the world's sides, a drop's
// streak at the floor, a leaf's frames; and the effect's count, which drops only as particles
// leave the view.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/weather/WeatherFixture.h"

namespace weather {
namespace {

// One wrap case: the start position and velocity, and the expected position after a single Update.
struct Wrap {
    const char* label;
    Vec3 from;
    Vec3 velocity;
    Vec3 to;  // the position after one update (y as the fall leaves it)
};

TEST_F(WeatherTest, AFlakeLeavingASideComesBackAtTheOtherAtTheSameHeight) {
    ParticleWorld world;
    DrawTarget target;
    CDirectDrawSurface picture;
    // One update: vy -= 0.0012, then x0.97 drag on every component.
    const float fall = (0.1f - 0.0012f) * 0.97f;
    // fall = 0.0988 * 0.97 = 0.095836. In the right-hand case, x goes from 4.99 by 0.2 * 0.97 to
    // 5.184, past the side at 5, and comes back at exactly -5. The wrap never touches y, and the
    // inside case only falls.
    const Wrap cases[] = {
        {"right", {4.99f, 1.0f, 0.0f}, {0.2f, 0.1f, 0.0f}, {-5.0f, 1.0f + fall, 0.0f}},
        {"left", {-4.99f, 1.0f, 0.0f}, {-0.2f, 0.1f, 0.0f}, {5.0f, 1.0f + fall, 0.0f}},
        {"far", {0.0f, 2.0f, 4.99f}, {0.0f, 0.1f, 0.2f}, {0.0f, 2.0f + fall, -5.0f}},
        {"near", {0.0f, 2.0f, -4.99f}, {0.0f, 0.1f, -0.2f}, {0.0f, 2.0f + fall, 5.0f}},
        {"inside", {1.0f, 2.0f, 1.0f}, {0.0f, 0.1f, 0.0f}, {1.0f, 2.0f + fall, 1.0f}},
    };
    for (const Wrap& c : cases) {
        SCOPED_TRACE(c.label);
        CSnowflake flake(world, target, picture);
        flake.position = c.from;
        flake.velocity = c.velocity;
        flake.Update();
        EXPECT_FLOAT_EQ(flake.position.x, c.to.x);
        EXPECT_FLOAT_EQ(flake.position.y, c.to.y);
        EXPECT_FLOAT_EQ(flake.position.z, c.to.z);
    }
}

// The wind's x is 0.01 in both runs. With the wind's y at 0, the velocity must equal wind x and
// gravity after drag exactly; with y at 0.001, it must differ.
TEST_F(WeatherTest, FlakesJitterOnlyWhenTheWindBlowsUpOrDown) {
    DrawTarget target;
    CDirectDrawSurface picture;
    for (const float windY : {0.0f, 0.001f}) {
        SCOPED_TRACE(windY);
        ParticleWorld world;
        world.wind = {0.01f, windY, 0.0f};
        CSnowflake flake(world, target, picture);
        flake.position = {0.0f, 0.0f, 0.0f};
        flake.Update();
        const Vec3 steady{0.01f * 0.97f, -0.0012f * 0.97f, 0.0f};
        const bool exact = flake.velocity.x == steady.x && flake.velocity.y == steady.y &&
                           flake.velocity.z == steady.z;
        EXPECT_EQ(exact, windY == 0.0f);
    }
}

// Falling 0.5 from -4.99 takes the flake below the floor. It restarts between 5 and 15 with a
// vertical velocity of 0.
TEST_F(WeatherTest, AFlakeOnTheFloorStartsAgainAboveTheWorld) {
    ParticleWorld world;
    DrawTarget target;
    CDirectDrawSurface picture;
    CSnowflake flake(world, target, picture);
    flake.position = {0.0f, -4.99f, 0.0f};
    flake.velocity = {0.0f, -0.5f, 0.0f};
    flake.Update();
    EXPECT_GE(flake.position.y, 5.0f - 0.001f);
    EXPECT_LE(flake.position.y, 15.0f);
    EXPECT_EQ(flake.velocity.y, 0.0f);
}

// With the camera at z -2, one update moves the top from -2 to -3.6 and puts the bottom at -3. The
// drop stays visible, with its top drawn above its bottom on the screen.
TEST_F(WeatherTest, ADropsStreakEndsAtTheFloor) {
    ParticleWorld world;
    world.view = BuildView({0.0f, 0.0f, -2.0f}, {});
    DrawTarget target;
    CRaindrop drop(world, target);
    drop.position = {0.0f, -2.0f, 0.0f};
    drop.bottom = {0.0f, -4.0f, 0.1f};
    drop.Update();
    EXPECT_FLOAT_EQ(drop.bottom.y, -3.0f) << "from -2 down to the floor at -5";
    EXPECT_TRUE(drop.visible);
    EXPECT_FLOAT_EQ(drop.position.y, -3.6f) << "it fell by 1.6";
    EXPECT_LT(drop.topOnScreen.y, drop.bottomOnScreen.y);
    // The restart sets the top at 5 or above and the bottom between -2.4 and -1.4.
    drop.Update();  // below the floor now: it starts again, unseen until its next update
    EXPECT_FALSE(drop.visible);
    EXPECT_GE(drop.position.y, 5.0f - 0.001f);
    EXPECT_LE(drop.bottom.y, -1.4f);
    EXPECT_GE(drop.bottom.y, -2.4f);
}

TEST_F(WeatherTest, ALeafTurnsAndChangesFrameAfterItsFrameTime) {
    ParticleWorld world;
    DrawTarget target;
    CDirectDrawSurface picture;
    // Each case gives a picture index, the updates between frame changes and the frame count:
    // pictures 0 and 3 change every 501 updates over 6 frames, and pictures 1 and 5 every 51 over
    // 8.
    const struct {
        int pictureIndex;
        int updatesPerFrame;
        int frames;
    } cases[] = {{0, 501, 6}, {1, 51, 8}, {3, 501, 6}, {5, 51, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictureIndex);
        CLeaf leaf(world, target, picture, c.pictureIndex);
        // Starting on the last frame with the counter at 0, the frame changes at update N and
        // again at update 2N: last frame, then 0, then 1.
        leaf.frame = c.frames - 1;
        leaf.counter = 0;
        leaf.angle = 1020;
        leaf.spin = 9;
        std::vector<int> changes;
        for (int update = 1; update <= 2 * c.updatesPerFrame; ++update) {
            const int before = leaf.frame;
            leaf.Animate();
            if (leaf.frame != before) changes.push_back(update);
        }
        EXPECT_EQ(changes, (std::vector<int>{c.updatesPerFrame, 2 * c.updatesPerFrame}));
        EXPECT_EQ(leaf.frame, 1) << "the last frame is followed by the first";
        // The angle wraps at 1024. In the 501 case, 1020 + 9 * 1002 = 10038, which becomes 822.
        EXPECT_EQ(leaf.angle, (1020 + 9 * 2 * c.updatesPerFrame) % 1024);
    }
}

// With the camera far back every particle is in front of it, so a lower count waits; turned
// away, none is seen, and the count drops at the next update.
TEST_F(WeatherTest, AFewerCountTakesOnlyParticlesOutOfView) {
    ASSERT_TRUE(weather.snow.Start(120, &oldPic, "yuki.bmp", &weather.mask, 0.0f));
    weather.SetCameraPosition({0.0f, 0.0f, -20.0f});
    // Lowering the count from 120 to 50 removes nothing while every particle is in view; it
    // records 70 pending removals instead.
    weather.snow.SetCount(50);
    for (int frame = 0; frame < 40; ++frame) Frame(33);
    EXPECT_EQ(weather.snow.ParticleCount(), 120);
    EXPECT_EQ(weather.snow.pendingRemovals, 70);
    // Turned round, no particle is in view, so after two frames the count is 50 and nothing is
    // pending. Raising it to 80 then adds 30 at once.
    weather.SetCameraDirection({0.0f, 180.0f, 0.0f});
    Frame(33);
    Frame(33);
    EXPECT_EQ(weather.snow.ParticleCount(), 50);
    EXPECT_EQ(weather.snow.pendingRemovals, 0);
    weather.snow.SetCount(80);
    EXPECT_EQ(weather.snow.ParticleCount(), 80) << "more are made at once";
}

TEST_F(WeatherTest, ACountBelowOneStops) {
    ASSERT_TRUE(weather.snow.Start(120, &oldPic, "yuki.bmp", &weather.mask, 0.0f));
    Frame(33);
    EXPECT_TRUE(InTaskList(weather.snow));
    // A count of 0 stops the effect and empties it immediately. The task leaves the list only at
    // the next frame.
    weather.snow.SetCount(0);
    EXPECT_FALSE(weather.snow.running);
    EXPECT_EQ(weather.snow.ParticleCount(), 0);
    Frame(33);
    EXPECT_FALSE(InTaskList(weather.snow));
}

TEST_F(WeatherTest, AStartIsRefusedWhenRunningWithoutParticlesOrWithoutPictures) {
    // A count of 0 and a missing picture are both refused, and so is leaf picture 1. With rain
    // running, a second Start is refused and the 120 particles stay.
    EXPECT_FALSE(weather.snow.Start(0, &oldPic, "yuki.bmp", &weather.mask, 0.0f));
    EXPECT_FALSE(weather.snow.Start(120, &oldPic, "missing.bmp", &weather.mask, 0.0f));
    EXPECT_FALSE(weather.leaf.Start(120, &oldPic, 1, &weather.mask, 0.0f)) << "no midoriha";
    EXPECT_FALSE(weather.Running());
    ASSERT_TRUE(weather.rain.Start(120, &oldPic, &weather.mask, 0.0f));
    EXPECT_FALSE(weather.rain.Start(30, &oldPic, &weather.mask, 0.0f));
    EXPECT_EQ(weather.rain.ParticleCount(), 120);
}

}  // namespace
}  // namespace weather
