// "Effect" through the scene-command executor: the effect runs over the scene with the objects
// over it while the main task's token waits, unless skip mode or the "skip effects" setting is
// on, or the effect refuses to start; the scene is composed in every case.
#include <memory>
#include <string>

#include "base/ErrorLog.h"
#include "effects/Transitions.h"
#include "graphics/SceneRenderer.h"
#include "tests/effects/TransitionFixture.h"
#include "tests/support/StoryRig.h"

namespace effects {
namespace {

class EffectCommandTest : public TransitionTest, public StoryRig {
  protected:
    void SetUp() override {
        TransitionTest::SetUp();
        transitions = std::make_unique<CTransitions>(nullptr, nullptr);
        ASSERT_TRUE(Create([this](script::StoryServices& s) {
            s.transitions = transitions.get();
            s.waiter = &waiter;
            s.backBuffer = &screen;
        }));
        scene::SceneLayer& object = engine.State().objects.layers[3];
        object.image = renderer->pool.SolidColour(20, 20, 255, 0, 255);
        object.kind = 1;
        object.visible = 1;
        object.x = object.y = 10;
        RunScript("<BgSet old.bmp>\n<UpDate>");
    }
    void TearDown() override {
        app->tasks.Clear();
        transitions.reset();
        TransitionTest::TearDown();
    }
    std::unique_ptr<CTransitions> transitions;
};

TEST_F(EffectCommandTest, TheEffectRunsOverTheSceneWithItsObjectsWhileTheStoryWaits) {
    RunScript("<BgSet new.bmp>\n<UpDate>\n<Effect Shake,Y,1>");
    ASSERT_TRUE(transitions->screenEffects.shake.IsRunning());
    EXPECT_TRUE(transitions->screenEffects.shake.skippable);
    EXPECT_TRUE(waiter.IsWaiting());
    EXPECT_EQ(transitions->screenEffects.shake.axis, CShake::kY);
    Frame(1);
    // The first step moves the scene and its object 20 pixels down.
    EXPECT_EQ(gt::GetPixel(screen, 15, 35) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(gt::GetPixel(screen, 400, 320), gt::GetPixel(newPic, 400, 300));
    EXPECT_EQ(gt::GetPixel(screen, 400, 5) & 0xFFFFFF, 0u);
}

TEST_F(EffectCommandTest, SkipTheSettingAndARefusedStartLeaveTheStoryGoingOn) {
    struct Case {
        const char* line;
        bool skipMode;
        bool skipEffects;
    };
    const Case cases[] = {{"<Effect Rotate,WatchR,1000>", true, false},
                          {"<Effect Water,10,1000>", false, true},
                          {"<Effect Blur,ON,2048,2048,100,1000>", false, false},
                          {"<Effect Sparkle,1000>", false, false}};
    ErrorLog().SetMode(CErrorLog::kDiscard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        flags.skipMode = c.skipMode;
        settings.skipEffects = c.skipEffects;
        RunScript(std::string("<BgSet new.bmp>\n<UpDate>\n") + c.line);
        EXPECT_FALSE(waiter.IsWaiting());
        EXPECT_FALSE(app->transitionRunning);
        EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 400, 300), gt::GetPixel(newPic, 400, 300));
        RunScript("<BgSet old.bmp>\n<UpDate>");
    }
}

}  // namespace
}  // namespace effects
