// "UpDate" through the scene-command executor: the names that change the screen at once, and the
// transitions it starts from the previous scene to the new one (both with the objects over them)
// while the main task's token waits.
#include <memory>
#include <string>

#include "base/ErrorLog.h"
#include "effects/Transitions.h"
#include "graphics/SceneRenderer.h"
#include "script/SceneExecutor.h"
#include "script/ScriptEngine.h"
#include "tests/effects/TransitionFixture.h"
#include "tests/script/SjisFixture.h"
#include "tests/support/StoryRig.h"

namespace effects {
namespace {

class UpdateTransitionTest : public TransitionTest, public StoryRig {
  protected:
    void SetUp() override {
        TransitionTest::SetUp();
        WriteBmp("wide.bmp", 1200, 600, BandPixels(1200, 600, 90, 200, 90, 50));
        transitions = std::make_unique<CTransitions>(nullptr, nullptr);
        ASSERT_TRUE(Create([this](script::StoryServices& s) {
            s.transitions = transitions.get();
            s.waiter = &waiter;
            s.backBuffer = &screen;
        }));
        // An object over the scene: a 20 x 20 solid square at (10, 10).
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

TEST_F(UpdateTransitionTest, NamesSkipAndSettingsThatShowTheSceneAtOnce) {
    struct Case {
        const char* line;
        bool skipMode;
        bool skipEffects;
    };
    const Case cases[] = {{"<UpDate>", false, false},
                          {"<UpDate Normal>", false, false},
                          {"<UpDate normal,1000>", false, false},
                          {"<UpDate Cross,1000>", true, false},
                          {"<UpDate Waip,x,1000>", false, true},
                          {"<UpDate Fade,1000>", false, false}};
    ErrorLog().SetMode(CErrorLog::kDiscard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        flags.skipMode = c.skipMode;
        settings.skipEffects = c.skipEffects;
        RunScript(std::string("<BgSet new.bmp>\n") + c.line);
        EXPECT_FALSE(waiter.IsWaiting());
        EXPECT_FALSE(app->transitionRunning);
        EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 400, 300),
                  gt::GetPixel(newPic, 400, 300));  // committed all the same
        RunScript("<BgSet old.bmp>\n<UpDate>");
    }
}

TEST_F(UpdateTransitionTest, TheTransitionRunsFromThePreviousSceneToTheNewOneWithTheObjects) {
    RunScript("<BgSet new.bmp>\n<UpDate Cross,1000>");
    ASSERT_TRUE(transitions->cross.IsRunning());
    EXPECT_TRUE(transitions->cross.skippable);
    EXPECT_TRUE(waiter.IsWaiting());
    EXPECT_EQ(gt::GetPixel(renderer->previousPicture, 400, 300), gt::GetPixel(oldPic, 400, 300));
    Frame();
    EXPECT_EQ(gt::GetPixel(screen, 400, 300), gt::GetPixel(oldPic, 400, 300));
    EXPECT_EQ(gt::GetPixel(screen, 15, 15) & 0xFFFFFF, 0xFF00FFu);  // the object over the old
    Frame(2000);
    EXPECT_FALSE(transitions->cross.IsRunning());
    EXPECT_TRUE(waiter.IsSignalled());
    EXPECT_EQ(gt::GetPixel(screen, 400, 300), gt::GetPixel(newPic, 400, 300));
    EXPECT_EQ(gt::GetPixel(screen, 15, 15) & 0xFFFFFF, 0xFF00FFu);  // and over the new
    EXPECT_EQ(renderer->sceneChanged, 1);  // the main task still draws the new frame
}

TEST_F(UpdateTransitionTest, ThePanMovesOverTheBackgroundAndEndsOnItsOffset) {
    RunScript("<BgSet wide.bmp>\n<UpDate>");
    waiter = CWaitToken{};
    RunScript("<UpDate Scroll,0,0,400,0,400>");
    ASSERT_TRUE(transitions->scroll.IsRunning());
    EXPECT_EQ(engine.State().currentScene.scrollX, 400);
    Frame();
    Frame(200);  // halfway: 200 pixels along
    CDirectDrawSurface wide;
    ASSERT_EQ(wide.CreateFromFile("wide.bmp", nullptr), 0);
    EXPECT_EQ(gt::GetPixel(screen, 300, 300), gt::GetPixel(wide, 500, 300));
    Frame(300);
    EXPECT_FALSE(transitions->scroll.IsRunning());
    EXPECT_EQ(gt::GetPixel(screen, 300, 300), gt::GetPixel(wide, 700, 300));
    // A pan without length, and one without a picture to pan over, show the scene at once.
    waiter = CWaitToken{};
    RunScript("<UpDate Scroll,400,0,400,0,400>");
    EXPECT_FALSE(waiter.IsWaiting());
    RunScript(
        "<BgSetColor 0,0,0>\n<ChrDel ALL>\n<BgSet missing.bmp>\n<UpDate Scroll,0,0,400,0,400>");
    EXPECT_FALSE(waiter.IsWaiting());
}

}  // namespace
}  // namespace effects
