/*
 * Runs short story scripts through the headless engine and checks what each command leaves in the
 * play state: the next and current scenes' layers, image pool reference counts, the wait timer,
 * sound channel volumes, the message window's page and objects, and the name plate. SetUp builds
 * the application before Create() because sound fades run as its tasks. It then resets the window
 * objects, declares the variables the scripts use and writes two solid pictures. TearDown clears
 * those tasks before the application is dropped. Pool counts are compared after subtracting
 * windowReferences, the references the window objects already held when SetUp ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "app/TKSApp.h"
#include "base/ErrorLog.h"
#include "graphics/SceneRenderer.h"
#include "graphics/TextRenderer.h"
#include "message/MesWinDraw.h"
#include "platform/Files.h"
#include "res/Text.h"
#include "resource/Archive.h"
#include "resource/ArchivePacker.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/script/SjisFixture.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/StoryRig.h"

namespace script {
namespace {

class SceneExecutorTest : public HeadlessTest, public StoryRig {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        gt::UseMode({0, 8888});
        // Sound fades run as tasks of the application.
        app = std::make_unique<CTKSApp>();
        theApp = app.get();
        ASSERT_TRUE(Create());
        message::ResetWindowObjects(renderer->pool, engine.State().objects, {});
        // Declared as name, initial value, minimum and maximum, so "Mov n,-1" further down stays
        // in range.
        engine.Variables().Declare("n", 0, -1000000, 1000000);
        engine.Variables().Declare(res::Sjis(u8"日付"), 0, 0, 10000);
        settings.bgmVolume = 10;
        settings.voiceVolume = 100;
        // The clock stands at 5000 from here on, which is the start time "TW" records in
        // WaitsAndVolumes.
        Headless().Sleep(5000);
        dir.WritePicture(bg, 800, 600, 10, 20, 30);
        dir.WritePicture(chara, 100, 100, 200, 0, 0, 255);
        // Taken last, after ResetWindowObjects, so the tests can subtract it and count only the
        // scene's own pictures.
        windowReferences = References();
    }
    void TearDown() override {
        // Pending fade tasks are cleared while theApp still points at a live application, so none
        // of them runs against a destroyed one.
        app->tasks.Clear();
        theApp = nullptr;
        app.reset();
        HeadlessTest::TearDown();
    }
    PlayState& S() { return engine.State(); }
    message::Page& Page() { return S().CurrentWindow().page; }
    // Each character holds Shift-JIS bytes; the whole page is joined first and converted once, so
    // multibyte characters and full-width digits come out whole.
    std::string PageText() {
        std::string out;
        for (int i = 0; i < Page().count; ++i) out += Page().chars[i].Text();
        return platform::SjisToUtf8(out);
    }
    // Sums refCount over every pool entry, so a picture shared by several layers or scenes counts
    // once per holder.
    int References() {
        int n = 0;
        for (const auto& e : S().imagePool) n += e.refCount;
        return n;
    }
    std::int32_t Volume(int channel) { return channels[static_cast<std::size_t>(channel)].volume; }

    scenetest::TestDirectory dir;
    std::unique_ptr<CTKSApp> app;
    const std::string bg = "xbg.bmp";
    const std::string chara = "xchara.bmp";
    int windowReferences = 0;  // the window objects' pictures
};

// Character slot n edits layer n + 1 because layer 0 is the background. "ChrSetPry 2,0" gives slot
// 2 priority 1 and slot 0 priority 2, and leaves every unnamed slot at -1.
TEST_F(SceneExecutorTest, LayerCommandsEditTheNextSceneOnly) {
    RunScript("<BgSet " + bg + ">\n<ChrSetXY 1,300,50,>\n<ChrSet 1," + chara + ">\n<ChrSet 3," +
              chara + ">\n<ChrSetPry 2,0>\n<BgSetRate 70>\n<BgSetXY 5,6>\n<ChrSet 9," + chara +
              ">");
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
    // Three references: the background and the character in slots 1 and 3.
    EXPECT_EQ(References() - windowReferences, 3);

    // "BgSetColor 1,2,300" clamps blue to 255, and the solid background becomes the only picture
    // left. A deleted character layer goes back to red 255.
    RunScript("<BgSetRate Def>\n<ChrDel ALL>\n<BgSetColor 1,2,300>");
    EXPECT_EQ(next.layers[0].rate, 100);
    EXPECT_EQ(next.layers[2].image, scene::kNoImage);
    EXPECT_EQ(next.layers[2].red, 255);
    EXPECT_EQ(References() - windowReferences, 1);  // only the solid background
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
    platform::WriteFileAtomic("Pict.arc", PackArchive(members, true, CArchive::kGameKey));
    CArchive archive;
    archive.SetKey(CArchive::kGameKey);
    ASSERT_EQ(archive.Open("Pict.arc"), 1);
    std::array<std::uint32_t, 3> seen{};
    UseServices([&](StoryServices& s) {
        s.pictures = &archive;
        s.seenPictures = seen;
    });
    renderer->pictures = &archive;
    RunScript("<BgSet bg01.bmp>\n<BgSet missing.bmp>\n<ChrSet 0,last.bmp>\n<UpDate>");
    // missing.bmp marks nothing, and "ChrSet" of last.bmp marks nothing either.
    EXPECT_EQ(seen, (std::array<std::uint32_t, 3>{0, 1, 0}));  // only "BgSet" marks, by entry
    // An entry beyond the flags is not recorded.
    std::array<std::uint32_t, 2> fewer{};
    UseServices([&](StoryServices& s) {
        s.pictures = &archive;
        s.seenPictures = fewer;
    });
    // last.bmp is entry 2, past the two flags, so it is skipped, while other.bmp sets flag 0. No
    // "UpDate" runs here, so the screen still shows the first run's commit.
    RunScript("<BgSet last.bmp>\n<BgSet other.bmp>");
    EXPECT_EQ(fewer, (std::array<std::uint32_t, 2>{1, 0}));
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 1, 1), 0xC80000u);
    // Pixel 101 lies past the 100-pixel character. It is black because the committed background
    // was missing.bmp.
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 101, 1), 0u);  // the missing background
}

// The solid pictures trace to these pixels: the character's 200,0,0 gives 0xC80000 and the
// background's 10,20,30 gives 0x0A141E.
TEST_F(SceneExecutorTest, UpdateCommitsAndKeepsThePoolBalanced) {
    RunScript("<BgSet " + bg + ">\n<ChrSet 0," + chara + ">\n<UpDate>");
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 1, 1), 0xC80000u);
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 101, 1), 0x0A141Eu);
    // Two pictures counted twice, consistent with both current and next scene holding them after
    // the commit.
    EXPECT_EQ(References() - windowReferences, 4);
    EXPECT_TRUE(flags.redrawWindow);
    // The errors these "UpDate" lines raise are discarded. Repeating the commit must not change
    // the count of 4.
    ErrorLog().SetMode(CErrorLog::kDiscard);
    RunScript("<UpDate Normal>\n<UpDate>");
    EXPECT_EQ(References() - windowReferences, 4);
    // In skip mode the cross-fade finishes at once, so the deleted character's references are
    // released and the background shows at 1,1.
    flags.skipMode = true;
    RunScript("<ChrDel 0>\n<UpDate Cross,1000>");
    EXPECT_EQ(References() - windowReferences, 2);
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 1, 1), 0x0A141Eu);
    flags.skipMode = false;
    // Scroll without its animation ends on its offsets.
    RunScript("<UpDate Scroll,1,2,30,40,5>");
    EXPECT_EQ(S().currentScene.scrollX, 30);
    EXPECT_EQ(S().currentScene.scrollY, 40);
    // Overlay and negative take effect with the next "UpDate".
    RunScript("<Reversal ON>");
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 1, 1), 0x0A141Eu);
    RunScript("<UpDate>");
    // The negative flips each channel: 255 minus 10, 20 and 30 gives 0xF5EBE1. The top byte is
    // masked off before comparing.
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 100, 100) & 0xFFFFFF, 0xF5EBE1u);
    RunScript("<VelkoEffect ON,over.bmp>\n<VelkoEffect OFF>");
    EXPECT_EQ(S().nextScene.overlayOn, 0);
    EXPECT_TRUE(S().nextScene.overlayName.Empty());
}

TEST_F(SceneExecutorTest, WaitsAndVolumes) {
    RunScript("<TW 1000>");
    EXPECT_TRUE(flags.waitTimer.on);
    EXPECT_EQ(flags.waitTimer.duration, 1000u);
    EXPECT_EQ(flags.waitTimer.start, 5000u);
    flags = MainTaskFlags{};
    RunScript("<TW>\n<SndStop bgm01,FADE,700>");
    EXPECT_FALSE(flags.waitTimer.on);
    RunScript("<SndStop bgm01,FADES,2000>");
    EXPECT_EQ(flags.waitTimer.duration, 2000u);
    flags = MainTaskFlags{};
    // In skip mode neither "TW" nor a "FADES" fade starts the timer.
    flags.skipMode = true;
    RunScript("<TW 1000>\n<SndStop se01,FADES,2000>");
    EXPECT_FALSE(flags.waitTimer.on);
    RunScript("<SndStop bgm02>\n<SndStop voice03>\n<SndStop nowhere>");
    // Without a fade word the channel takes its group's volume; the others keep theirs.
    const std::int32_t expected[kSoundChannels] = {0, -700, 0, 0, 0, 0, 0, -7000};
    for (int c = 0; c < kSoundChannels; ++c) EXPECT_EQ(Volume(c), expected[c]) << c;
}

TEST_F(SceneExecutorTest, WindowCommandsAndText) {
    // The text object sits at the default text x of 28 plus 5, which is 33.
    RunScript("<WinPos 5,6>");
    EXPECT_EQ(S().objects.layers[message::TextObject(0)].x, 33);
    EXPECT_EQ(S().windowPositionGiven, 1);
    RunScript("<WinPos Def,Def>");
    EXPECT_EQ(S().objects.layers[message::FrameObject(0)].x, 0);
    EXPECT_EQ(S().objects.layers[message::FrameObject(0)].y, 439);
    EXPECT_EQ(S().objects.layers[message::TextObject(0)].x, 28);
    EXPECT_EQ(S().objects.layers[message::TextObject(0)].y, 463);
    EXPECT_EQ(S().windowPositionGiven, 0);
    RunScript(
        "<WinFontSize 4,2>\n<WinFontSize 0,0>\nあ\n<CR>\n<WinNumber 1234567,Full,Comma>\n"
        "<Mov n,-1>\n<WinNumber n>\n<WinRubi 漢字,かんじ>\n<KW>");
    // The -1 in n is shown as its unsigned 32-bit value, 4294967295. "Full,Comma" gives full-width
    // digits with separators.
    EXPECT_EQ(PageText(), "あ\n１，２３４，５６７4294967295漢字");
    EXPECT_EQ(Page().chars[0].width, 18);
    EXPECT_EQ(Page().chars[0].height, 18);
    EXPECT_EQ(Page().rubyCount, 1);
    // The ruby covers the last two characters, 漢字, which the page ends with.
    EXPECT_EQ(Page().ruby[0].start, Page().count - 2);
    // After "KW" the pushed mark has caught up with every character on the page.
    EXPECT_EQ(Page().pushed, Page().count);
    RunScript("<WinClear>");
    EXPECT_EQ(Page().count, 0);
    EXPECT_TRUE(flags.revealRestart);
    // The three numbers set windows 0, 1 and 2 in that order.
    RunScript("<WinSetPry 3,1,2>\n<WinFrame ON>");
    EXPECT_EQ(S().windows[0].priority, 3);
    EXPECT_EQ(S().windows[2].priority, 2);
    EXPECT_EQ(S().windows[0].frame, 1);
    EXPECT_EQ(S().objects.layers[message::FrameObject(0)].priority, 31);
    EXPECT_EQ(S().objects.layers[message::FrameObject(0)].kind, 1);
    const auto& order = S().objects.drawOrder;
    // The frame must be drawn before the text object so the text lands over it.
    EXPECT_LT(std::find(order.begin(), order.end(), message::FrameObject(0)),
              std::find(order.begin(), order.end(), message::TextObject(0)));
    RunScript("<WinCurrent 1>\n<WinImage " + chara + ">");
    EXPECT_EQ(S().windows[1].picture.View(), chara);
    EXPECT_EQ(S().objects.layers[message::FrameObject(1)].fileName.View(), chara);
    // Window 1's text object gets a surface as wide as the 100-pixel window picture.
    EXPECT_EQ(renderer->pool.Surface(S().objects.layers[message::TextObject(1)].image)->Width(),
              100);
}

TEST_F(SceneExecutorTest, SwitchesAndScreensStillToCome) {
    RunScript("<SystemIcon ON>\n<TitleReturn>");
    EXPECT_EQ(S().systemIcon, 1);
    EXPECT_TRUE(flags.titleReturn);
    RunScript("<Rain ON>");
    // "Rain" only logs a message naming the weather.
    EXPECT_NE(ErrorLog().GetLastMessage().find("weather"), std::string::npos);
    EXPECT_EQ(Weekday(901), 3);
    EXPECT_EQ(Weekday(1224), 0);
}

TEST_F(SceneExecutorTest, NameLinesShowTheNamePlate) {
    persist::SetFieldText(settings.fontName, res::Sjis(u8"ＭＳ ゴシック"));
    // The bracketed name line shows the plate at the text's x of 28 and puts no character of the
    // name on the page.
    RunScript("【Aoi】\nこんにちは");
    const scene::SceneLayer& plate = S().objects.layers[message::kNamePlateObject];
    EXPECT_EQ(plate.visible, 1);
    EXPECT_EQ(plate.x, 28);
    EXPECT_EQ(PageText(), "こんにちは");
    // "WinClear" also clears the speaker, setting its index to -1 and hiding the plate.
    RunScript("<WinDisplay ON>\n<WinClear>");
    EXPECT_EQ(S().windowDisplay, 1);
    EXPECT_EQ(drawer.windowDisplay, 1);
    EXPECT_TRUE(S().CurrentWindow().speakerName.Empty());
    EXPECT_EQ(S().CurrentWindow().speakerIndex, -1);
    EXPECT_EQ(plate.visible, 0);
}

}  // namespace
}  // namespace script
