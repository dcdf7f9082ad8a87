/*
 * Drives scene commands through CScriptEngine and ExecuteCommand against a real scene renderer.
 * Each test then inspects the play state, the image pool and rendered pixels. SetUp wires
 * SceneCommandTarget to the fixture's engine, renderer, flags, settings, text, icons, clock and a
 * recorder of channel volumes. It also writes two solid-colour bitmaps: the 800×600 background in
 * (10,20,30) and a 100×100 character in (200,0,0). Run feeds a script through the same
 * read-then-execute loop as the stepper, so later Runs see the state left by earlier ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "base/ErrorLog.h"
#include "graphics/SceneRenderer.h"
#include "graphics/TextRenderer.h"
#include "message/MesWinDraw.h"
#include "platform/Files.h"
#include "res/Text.h"
#include "resource/Archive.h"
#include "resource/ArchivePacker.h"
#include "script/SceneExecutor.h"
#include "script/ScriptEngine.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/scene/SceneFixture.h"
#include "tests/script/SjisFixture.h"

namespace script {
namespace {

class SceneExecutorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The renderer must exist before ResetWindowObjects, which puts the window pictures in its
        // pool. windowReferences is taken last, so tests can subtract those pictures from pool
        // counts.
        gt::UseMode({0, 8888});
        renderer = std::make_unique<scene::CSceneRenderer>(engine.State().imagePool);
        ASSERT_EQ(renderer->Create(), 0);
        message::ResetWindowObjects(renderer->pool, engine.State().objects, {});
        // The range of n admits -1, which the number test relies on.
        engine.Variables().Declare("n", 0, -1000000, 1000000);
        engine.Variables().Declare(res::Sjis(u8"日付"), 0, 0, 10000);
        target.engine = &engine;
        target.scene = renderer.get();
        target.flags = &flags;
        target.settings = &settings;
        target.text = &text;
        target.icons = &icons;
        // Commands read the time through this hook, so the fixed clock of 5000 becomes the start
        // of any wait.
        target.now = [this] { return clock; };
        target.setChannelVolume = [this](int channel, int attenuation) {
            volumes.emplace_back(channel, attenuation);
        };
        settings.bgmVolume = 10;
        settings.voiceVolume = 100;
        scenetest::EnterTestDirectory();
        scenetest::WritePicture(bg, 800, 600, 10, 20, 30);
        scenetest::WritePicture(chara, 100, 100, 200, 0, 0, 255);
        windowReferences = References();
    }
    // Runs a script the way the stepper does, up to its end.
    void Run(const std::string& utf8) {
        std::string text;
        // Lines get CR LF ends, and the script ends with a "#" line.
        for (char c : utf8) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        files.Add("t.txt", Sjis(text + "\n#\n"));
        ASSERT_EQ(engine.LoadScript("t.txt"), 1);
        // At most 200 steps, so a script that never reaches kStepEndOfStory can't hang the test.
        // The listed step codes pass without a command, and a layer step re-sorts the next scene's
        // draw order after its command.
        for (int i = 0; i < 200; ++i) {
            const int code = engine.ReadLine();
            if (code == kStepEndOfStory) break;
            if (code == 0 || code == 10 || code == 16 || code == 19 || code == 21) continue;
            ExecuteCommand(target);
            if (code == kStepLayer)
                scene::SortLayers(engine.State().nextScene.layers,
                                  engine.State().nextScene.drawOrder);
        }
    }
    PlayState& S() { return engine.State(); }
    message::Page& Page() { return S().CurrentWindow().page; }
    std::string PageText() {
        std::string out;
        for (int i = 0; i < Page().count; ++i) out += Page().chars[i].Text();
        return platform::SjisToUtf8(out);
    }
    // Sums refCount over the whole pool, so shared and repeated pictures both count.
    int References() {
        int n = 0;
        for (const auto& e : S().imagePool) n += e.refCount;
        return n;
    }

    CMemoryScriptFiles files;
    CScriptEngine engine{&files};
    std::unique_ptr<scene::CSceneRenderer> renderer;
    MainTaskFlags flags;
    ExecutorSettings settings;
    CTextRenderer text;
    message::CIconPictures icons;
    SceneCommandTarget target;
    std::uint32_t clock = 5000;
    std::vector<std::pair<int, int>> volumes;
    const std::string bg = "xbg.bmp";
    const std::string chara = "xchara.bmp";
    int windowReferences = 0;  // the window objects' pictures
};

TEST_F(SceneExecutorTest, LayerCommandsEditTheNextSceneOnly) {
    // Layer index is slot + 1, with the background at 0. ChrSetXY before ChrSet keeps its x for
    // slot 1, and ChrSet 9 adds no picture.
    Run("<BgSet " + bg + ">\n<ChrSetXY 1,300,50,>\n<ChrSet 1," + chara + ">\n<ChrSet 3," + chara +
        ">\n<ChrSetPry 2,0>\n<BgSetRate 70>\n<BgSetXY 5,6>\n<ChrSet 9," + chara + ">");
    const scene::SceneState& next = S().nextScene;
    EXPECT_EQ(next.layers[0].fileName.View(), bg);
    EXPECT_EQ(next.layers[2].x, 300);  // kept from "ChrSetXY"
    EXPECT_EQ(next.layers[2].rate, 100);
    EXPECT_EQ(next.layers[2].blendMode, BlendAlpha);
    EXPECT_EQ(next.layers[3].priority, 1);  // slot 2
    EXPECT_EQ(next.layers[1].priority, 2);  // slot 0
    for (int slot : {1, 3, 4}) EXPECT_EQ(next.layers[slot + 1].priority, -1) << slot;
    EXPECT_EQ(next.layers[0].rate, 70);
    EXPECT_EQ(next.scrollX, 5);
    EXPECT_EQ(next.drawOrder[0], 0);
    // Nothing is seen until "UpDate".
    EXPECT_EQ(S().currentScene.layers[0].image, scene::kNoImage);
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 1, 1), 0u);
    // Three references: the background and the two characters set in range.
    EXPECT_EQ(References() - windowReferences, 3);

    Run("<BgSetRate Def>\n<ChrDel ALL>\n<BgSetColor 1,2,300>");
    EXPECT_EQ(next.layers[0].rate, 100);
    EXPECT_EQ(next.layers[2].image, scene::kNoImage);
    EXPECT_EQ(next.layers[2].red, 255);
    EXPECT_EQ(References() - windowReferences, 1);  // only the solid background
    // BgSetColor's blue of 300 is clamped to 255, and the colour becomes the one pooled picture
    // left.
    EXPECT_EQ(S().imagePool[static_cast<std::size_t>(next.layers[0].image)].blue, 255);
}

TEST_F(SceneExecutorTest, PicturesFromTheArchiveAndTheirSeenFlags) {
    std::vector<ArchiveMember> members(3);
    members[0].name = "other.bmp";
    members[0].data = *platform::ReadWholeFile(chara);
    members[1].name = "BG01.BMP";
    members[1].data = *platform::ReadWholeFile(bg);
    members[2].name = "last.bmp";
    members[2].data = members[0].data;
    // bg01.bmp will match "BG01.BMP", entry 1, through a case-insensitive lookup.
    platform::WriteFileAtomic("Pict.arc", PackArchive(members, true, CArchive::kGameKey));
    CArchive archive;
    archive.SetKey(CArchive::kGameKey);
    ASSERT_EQ(archive.Open("Pict.arc"), 1);
    std::vector<std::uint8_t> seen;
    target.pictures = &archive;
    renderer->pictures = &archive;
    target.seenPictures = &seen;
    Run("<BgSet bg01.bmp>\n<BgSet missing.bmp>\n<ChrSet 0,last.bmp>\n<UpDate>");
    // "missing.bmp" is not in the archive, so nothing is marked for it. ChrSet of last.bmp loads a
    // picture but marks nothing.
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{0, 1, 0}));  // only "BgSet" marks, by entry
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 1, 1), 0xC80000u);
    // The failed BgSet replaced the background, so outside the 100×100 character only black shows.
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 101, 1), 0u);  // the missing background
}

TEST_F(SceneExecutorTest, UpdateCommitsAndKeepsThePoolBalanced) {
    Run("<BgSet " + bg + ">\n<ChrSet 0," + chara + ">\n<UpDate>");
    // 0xC80000 is the character's (200,0,0), and 0x0A141E is the background's (10,20,30).
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 1, 1), 0xC80000u);
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 101, 1), 0x0A141Eu);
    EXPECT_EQ(References() - windowReferences, 4);
    EXPECT_EQ(flags.redrawWindow, 1);
    ErrorLog().SetMode(CErrorLog::kDiscard);
    Run("<UpDate Normal>\n<UpDate>");
    // Repeating UpDate with nothing new leaves the count at 4, so commits don't pile up
    // references.
    EXPECT_EQ(References() - windowReferences, 4);
    flags.skipMode = 1;
    Run("<ChrDel 0>\n<UpDate Cross,1000>");
    EXPECT_EQ(References() - windowReferences, 2);
    // In skip mode the Cross transition ends at once: deleting the character drops the count to 2,
    // and its pixel shows the background.
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 1, 1), 0x0A141Eu);
    flags.skipMode = 0;
    // Scroll without its animation ends on its offsets.
    Run("<UpDate Scroll,1,2,30,40,5>");
    EXPECT_EQ(S().currentScene.scrollX, 30);
    EXPECT_EQ(S().currentScene.scrollY, 40);
    // Overlay and negative take effect with the next "UpDate".
    Run("<Reversal ON>");
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 1, 1), 0x0A141Eu);
    Run("<UpDate>");
    // Pixel (100,100) lies outside the character, so it shows the background negated: 255 minus
    // (10,20,30) gives 0xF5EBE1.
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 100, 100) & 0xFFFFFF, 0xF5EBE1u);
    Run("<VelkoEffect ON,over.bmp>\n<VelkoEffect OFF>");
    EXPECT_EQ(S().nextScene.overlayOn, 0);
    EXPECT_TRUE(S().nextScene.overlayName.Empty());
}

TEST_F(SceneExecutorTest, WaitsAndVolumes) {
    Run("<TW 1000>");
    EXPECT_EQ(flags.waitTimer.on, 1);
    EXPECT_EQ(flags.waitTimer.duration, 1000u);
    // The wait starts at the hook's clock of 5000.
    EXPECT_EQ(flags.waitTimer.start, 5000u);
    flags = MainTaskFlags{};
    // TW without a time, and a plain FADE stop, start no wait; only FADES sets the timer.
    Run("<TW>\n<SndStop bgm01,FADE,700>");
    EXPECT_EQ(flags.waitTimer.on, 0);
    Run("<SndStop bgm01,FADES,2000>");
    EXPECT_EQ(flags.waitTimer.duration, 2000u);
    flags = MainTaskFlags{};
    flags.skipMode = 1;
    // In skip mode neither TW nor a FADES stop starts a wait.
    Run("<TW 1000>\n<SndStop se01,FADES,2000>");
    EXPECT_EQ(flags.waitTimer.on, 0);
    Run("<SndStop bgm02>\n<SndStop voice03>\n<SndStop nowhere>");
    // volumes accumulates over every Run in this test, and only these two calls reached
    // setChannelVolume.
    const std::vector<std::pair<int, int>> expected = {{1, -700}, {7, -7000}};
    EXPECT_EQ(volumes, expected);
}

TEST_F(SceneExecutorTest, WindowCommandsAndText) {
    Run("<WinPos 5,6>");
    // Compare with the default text x of 28 checked below.
    EXPECT_EQ(S().objects.layers[message::TextObject(0)].x, 33);
    EXPECT_EQ(S().windowPositionGiven, 1);
    Run("<WinPos Def,Def>");
    EXPECT_EQ(S().objects.layers[message::FrameObject(0)].x, 0);
    EXPECT_EQ(S().objects.layers[message::FrameObject(0)].y, 439);
    EXPECT_EQ(S().objects.layers[message::TextObject(0)].x, 28);
    EXPECT_EQ(S().objects.layers[message::TextObject(0)].y, 463);
    EXPECT_EQ(S().windowPositionGiven, 0);
    Run("<WinFontSize 4,2>\n<WinFontSize 0,0>\nあ\n<CR>\n<WinNumber 1234567,Full,Comma>\n"
        "<Mov n,-1>\n<WinNumber n>\n<WinRubi 漢字,かんじ>\n<KW>");
    // -1 in n prints as its unsigned 32-bit form, 4294967295. The Full and Comma number prints in
    // full-width digits with commas.
    EXPECT_EQ(PageText(), "あ\n１，２３４，５６７4294967295漢字");
    EXPECT_EQ(Page().chars[0].width, 18);
    EXPECT_EQ(Page().chars[0].height, 18);
    EXPECT_EQ(Page().rubyCount, 1);
    // The ruby covers the last two characters, the two of 漢字.
    EXPECT_EQ(Page().ruby[0].start, Page().count - 2);
    EXPECT_EQ(Page().pushed, Page().count);
    Run("<WinClear>");
    EXPECT_EQ(Page().count, 0);
    EXPECT_EQ(flags.revealRestart, 1);
    Run("<WinSetPry 3,1,2>\n<WinFrame ON>");
    EXPECT_EQ(S().objects.layers[message::FrameObject(0)].priority, 31);
    EXPECT_EQ(S().objects.layers[message::FrameObject(0)].kind, 1);
    const auto& order = S().objects.drawOrder;
    EXPECT_LT(std::find(order.begin(), order.end(), message::FrameObject(0)),
              std::find(order.begin(), order.end(), message::TextObject(0)));
    Run("<WinCurrent 1>\n<WinImage " + chara + ">");
    EXPECT_EQ(S().objects.layers[message::FrameObject(1)].fileName.View(), chara);
    EXPECT_EQ(renderer->pool.Surface(S().objects.layers[message::TextObject(1)].image)->Width(),
              100);
}

TEST_F(SceneExecutorTest, SwitchesAndScreensStillToCome) {
    Run("<SystemIcon ON>\n<TitleReturn>");
    EXPECT_EQ(S().systemIcon, 1);
    EXPECT_EQ(flags.titleReturn, 1);
    Run("<Mov 日付,812>\n<Date W>");
    // 812 in the date variable is shown as month 8, day 12.
    EXPECT_NE(ErrorLog().GetLastMessage().find("8/12, weekday 4, white"), std::string::npos);
    flags.skipMode = 1;
    Run("<PlayStart>");
    EXPECT_EQ(flags.skipMode, 0);
    EXPECT_NE(ErrorLog().GetLastMessage().find("training screen"), std::string::npos);
    Run("<Rain ON>");
    EXPECT_NE(ErrorLog().GetLastMessage().find("weather"), std::string::npos);
    // Weekday takes the same month*100+day form.
    EXPECT_EQ(Weekday(901), 3);
    EXPECT_EQ(Weekday(1224), 0);
}

TEST_F(SceneExecutorTest, NameLinesShowTheNamePlate) {
    settings.text.faceName = res::Sjis(u8"ＭＳ ゴシック");
    Run("【Aoi】\nこんにちは");
    const scene::SceneLayer& plate = S().objects.layers[message::kNamePlateObject];
    EXPECT_EQ(plate.visible, 1);
    // The name line does not reach the page text; it sets and shows the name plate instead.
    EXPECT_EQ(plate.x, 28);
    EXPECT_EQ(PageText(), "こんにちは");
    message::CMesWinDraw drawer;
    target.drawer = &drawer;
    Run("<WinDisplay ON>\n<WinClear>");
    EXPECT_EQ(drawer.windowDisplay, 1);
    // WinClear hides the plate again once a drawer is attached.
    EXPECT_EQ(plate.visible, 0);
}

}  // namespace
}  // namespace script
