// Whole runs of the extra modes on a small game whose pictures are flat colours: a first run
// plays a story that shows some gallery pictures and opens a scene, the runs after it open the
// CG gallery, the scene replay and the music room from the title and look at the captures, the
// log and the sound.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "graphics/DIB.h"
#include "platform/encode/MediaEncoders.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kTitle = {40, 40, 200};
constexpr Rgb kModeBackground = {30, 60, 90};
constexpr Rgb kParts = {220, 220, 40};
constexpr Rgb kThumbnail = {200, 100, 0};
constexpr Rgb kThumbnailLit = {228, 178, 128};  // half-way to white
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kBlackLit = {128, 128, 128};
constexpr Rgb kFirst = {250, 0, 120};
constexpr Rgb kSecond = {0, 120, 250};
constexpr Rgb kPanLeft = {100, 200, 100};
constexpr Rgb kPanRight = {240, 240, 240};
constexpr Rgb kLabel = {60, 60, 60};
constexpr Rgb kLabelPlaying = {255, 200, 0};
constexpr Rgb kLabelSelected = {0, 200, 255};

// A BMP of vertical stripes `stripe` pixels wide, in the given colours from the left.
std::vector<std::uint8_t> StripesBmp(int width, int height, int stripe, std::vector<Rgb> colours) {
    CDIB dib;
    dib.CreateBlank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb& c = colours[std::min<std::size_t>(x / stripe, colours.size() - 1)];
            for (int i = 0; i < 3; ++i) dib.Row(y)[x * 3 + i] = static_cast<std::uint8_t>(c[2 - i]);
        }
    }
    return EncodeBmp(dib, false);
}

std::vector<std::uint8_t> Flat(int width, int height, Rgb c) {
    return StripesBmp(width, height, width, {c});
}

// Ten seconds of a tone whose loudness rises steadily: where a track stands shows in how loud it
// plays.
std::vector<std::uint8_t> RisingTone() {
    platform::PcmAudio tone;
    const int n = 44100 * 10;
    for (int i = 0; i < n; ++i) {
        const double loudness = 1000 + 20000.0 * i / n;
        const auto v = static_cast<std::int16_t>(loudness * std::sin(i * 2 * M_PI * 330 / 44100));
        tone.samples.push_back(v);
        tone.samples.push_back(v);
    }
    return *platform::EncodeOggVorbis(tone, 0.4f);
}

Rgb ReadPixel(const std::string& png, int x, int y) {
    int w = 0, h = 0, n = 0;
    stbi_uc* rgb = stbi_load(png.c_str(), &w, &h, &n, 3);
    if (!rgb) return {-1, -1, -1};
    const stbi_uc* p = rgb + (y * w + x) * 3;
    const Rgb c = {p[0], p[1], p[2]};
    stbi_image_free(rgb);
    return c;
}

const char* const kGalleryTable =
    "count=9\n"
    "cg0=first,second\n"  // only the second is shown by the story
    "cg1=pan\n"
    "cg2=absent\n"  // not in the picture archive
    "cg3=unseen\ncg4=unseen\ncg5=unseen\ncg6=unseen\ncg7=unseen\ncg8=unseen\n"
    "pan=1,0,0,800,0,1000\n";

// Seven scenes, two pages: scene 6 on the second page is open like scene 0.
const char* const kSceneTable =
    "count=7\n"
    "mem0=replay,G_open\n"
    "mem1=replay,G_shut\n"
    "mem2=absent,G_open\n"  // no such script
    "mem3=replay,G_none\n"  // no such variable
    "mem4=replay,G_shut\nmem5=replay,G_shut\n"
    "mem6=replay,G_open\n";

const char* const kMusicTable = "count=3\nbgm0=rising\nbgm1=rising2\nbgm2=absent\n";

class ExtraModesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        box_ = new ToolSandbox;
        FixtureGame game;
        game.scriptFiles = {
            {"num.csv", "name,init,min,max\nG_open,0,0,1\nG_shut,0,0,1\n"},
            {"shows.txt", "<BgSet second.bmp>\n<BgSet pan.bmp>\n<Mov G_open,1>\n#\n"},
            {"replay.txt", "<BgSet first.bmp>\n<UpDate>\n<TW 1500>\n#\n"},
            {"main.txt", "#\n"},
            {"extra_cg.csv", kGalleryTable},
            {"extra_mem.csv", kSceneTable},
            {"extra_bgm.csv", kMusicTable},
        };
        game.pictures = {
            {"logo.bmp", Flat(800, 600, kBlack)},
            {"title_BG.bmp", Flat(800, 600, kTitle)},
            {"title_parts.bmp", Flat(312, 252, kTitle)},
            {"mode_cg.bmp", Flat(800, 600, kModeBackground)},
            {"mode_scene.bmp", Flat(800, 600, kModeBackground)},
            {"mode_sound.bmp", Flat(800, 600, kModeBackground)},
            {"parts.bmp", Flat(82, 200, kParts)},
            {"cg_parts.bmp", Flat(1080, 180, kThumbnail)},
            {"scene_parts.bmp", Flat(720, 180, kThumbnail)},
            {"s_parts.bmp", Flat(126, 609, kBlack)},
            {"sound_parts.bmp", StripesBmp(996, 700, 332, {kLabel, kLabelPlaying, kLabelSelected})},
            {"first.bmp", Flat(800, 600, kFirst)},
            {"second.bmp", Flat(800, 600, kSecond)},
            {"unseen.bmp", Flat(800, 600, kBlack)},
            {"pan.bmp", StripesBmp(1600, 600, 800, {kPanLeft, kPanRight})},
        };
        const std::vector<std::uint8_t> tone = RisingTone();
        game.music = {{"rising.ogg", tone}, {"rising2.ogg", tone}};
        game.Write(box_->Dir() / "game");
        std::filesystem::create_directories(box_->Dir() / "game/sys");
        box_->WriteFile("game/sys/setting.ini", GameText("ムービーの読み飛ばし=ON\n"));
        // The story that shows "second" and "pan" and opens the scenes of G_open.
        const ToolResult story = box_->Run(
            {"headless", "--install", "game", "--script", "shows.txt", "--frames", "100"});
        ASSERT_EQ(0, story.exitCode) << story.err;
    }
    static void TearDownTestSuite() {
        delete box_;
        box_ = nullptr;
    }

    // A run from start-up: the menu takes clicks from about frame 125.
    static std::vector<std::string> Run(const std::string& events, int frames,
                                        std::vector<std::string> more = {}) {
        box_->WriteFile("events.txt", events);
        std::vector<std::string> args = {"headless",
                                         "--install",
                                         "game",
                                         "--events",
                                         "events.txt",
                                         "--frames",
                                         std::to_string(frames),
                                         "--log",
                                         "log.txt"};
        args.insert(args.end(), more.begin(), more.end());
        // A replayed scene is left where it stands when the frames run out.
        args.push_back("--allow-waiting");
        const ToolResult r = box_->Run(args);
        EXPECT_EQ(0, r.exitCode) << r.err;
        return box_->Lines("log.txt");
    }
    static Rgb Pixel(const std::string& png, int x, int y) {
        return ReadPixel(box_->Path(png), x, y);
    }

    static ToolSandbox* box_;
};
ToolSandbox* ExtraModesTest::box_ = nullptr;

// "at FRAME mousemove X Y" and "at FRAME lbuttonup X Y".
std::string ClickAt(int frame, int x, int y) {
    const std::string at = "at " + std::to_string(frame);
    const std::string place = std::to_string(x) + " " + std::to_string(y);
    return at + " mousemove " + place + "\n" + at + " lbuttonup " + place + "\n";
}

std::string Shot(int frame, const std::string& png) {
    return std::to_string(frame) + ":" + png;
}

// What a capture shows at one place.
struct Look {
    const char* png;
    int x, y;
    Rgb colour;
    const char* what;
};

void ExpectLooks(const std::vector<Look>& looks, Rgb (*pixel)(const std::string&, int, int)) {
    for (const Look& look : looks) {
        const Rgb actual = pixel(look.png, look.x, look.y);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(look.colour[i], actual[i], 12) << look.what << " (" << look.png << ")";
    }
}

std::vector<std::string> Shots(const std::vector<std::pair<int, std::string>>& shots) {
    std::vector<std::string> args;
    for (const auto& [frame, png] : shots) {
        args.push_back("--shot");
        args.push_back(Shot(frame, png));
    }
    return args;
}

bool Logged(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), "log\t" + line) != log.end();
}

// The thumbnail of gallery slot j on its page, and of replay item j.
constexpr int SlotX(int j) {
    return 180 + 220 * (j % 3);
}
constexpr int SlotY(int j) {
    return 193 + 160 * (j / 3);
}
constexpr int SceneX(int j) {
    return 170 + 230 * (j % 3);
}
constexpr int SceneY(int j) {
    return 240 + 190 * (j / 3);
}

TEST_F(ExtraModesTest, TheGalleryShowsWhatTheStoryShowedOnePictureAClickAndPagesThrough) {
    std::string events = ClickAt(150, 400, 376);  // the title's third item
    events +=
        "at 185 mousemove " + std::to_string(SlotX(0)) + " " + std::to_string(SlotY(0)) + "\n";
    events += ClickAt(195, SlotX(0), SlotY(0));  // the first picture, although only the second
    events += ClickAt(240, SlotX(0), SlotY(0));  // was shown; then the second
    events += ClickAt(285, SlotX(0), SlotY(0));  // and back to the page
    events += ClickAt(312, SlotX(1), SlotY(1));  // the panorama dissolves in
    events += ClickAt(355, SlotX(1), SlotY(1));  // then pans
    events += ClickAt(400, SlotX(1), SlotY(1));  // back to the page
    events += ClickAt(425, 757, 59);             // the next page
    events += ClickAt(460, SlotX(0), SlotY(0));  // past the table's end: only the page again
    events += ClickAt(490, 757, 29);             // the previous page
    events += ClickAt(520, SlotX(0), SlotY(0));  // viewing again; T and Cancel: the page
    events += "at 560 keyup T\nanswer CANCEL\n";
    events += "at 600 rbuttonup 400 300\n";  // back to the title with a dissolve
    auto log = Run(events, 640,
                   Shots({{180, "page.png"},
                          {190, "lit.png"},
                          {235, "first.png"},
                          {280, "second.png"},
                          {305, "back.png"},
                          {350, "panStart.png"},
                          {395, "panEnd.png"},
                          {450, "page2.png"},
                          {480, "page2again.png"},
                          {575, "cancelled.png"},
                          {606, "leaving.png"},
                          {640, "title.png"}}));
    ExpectLooks(
        {
            {"page.png", SlotX(0), SlotY(0), kThumbnail, "slot 0 is open"},
            {"page.png", SlotX(1), SlotY(1), kThumbnail, "slot 1 is open"},
            {"page.png", SlotX(2), SlotY(2), kModeBackground, "slot 2 names no picture"},
            {"page.png", SlotX(3), SlotY(3), kModeBackground, "slot 3 was never shown"},
            {"page.png", 757, 59, kParts, "the next-page button"},
            {"page.png", 757, 29, kModeBackground, "no previous page on page 1"},
            {"page.png", 757, 89, kParts, "the return button"},
            {"lit.png", SlotX(0), SlotY(0), kThumbnailLit, "the slot under the pointer"},
            {"first.png", 400, 300, kFirst, "the slot's first picture"},
            {"second.png", 400, 300, kSecond, "its second picture"},
            {"back.png", SlotX(0), SlotY(0), kThumbnailLit, "the page, the slot under the pointer"},
            {"panStart.png", 400, 300, kPanLeft, "the panorama's start"},
            {"panEnd.png", 400, 300, kPanRight, "the panorama's end"},
            {"page2.png", SlotX(0), SlotY(0), kBlack, "page 2: past the table's end"},
            {"page2.png", SlotX(8), SlotY(8), kBlack, "page 2: past the table's end"},
            {"page2.png", 757, 59, kModeBackground, "no next page on the last page"},
            {"page2.png", 757, 29, kParts, "the previous-page button"},
            {"page2again.png", SlotX(0), SlotY(0), kBlackLit, "still page 2, under the pointer"},
            {"cancelled.png", SlotX(1), SlotY(1), kThumbnail, "Cancel goes back to the page"},
            {"title.png", 20, 20, kTitle, "the title after the gallery"},
        },
        Pixel);
    // The right click dissolves back to the title: a few frames in, neither shows whole.
    EXPECT_GT(Pixel("leaving.png", 20, 20)[2], kModeBackground[2] + 20);
    EXPECT_LT(Pixel("leaving.png", 20, 20)[2], kTitle[2] - 20);
    EXPECT_EQ(
        std::vector<std::string>{"msgbox\tヴェスペリン物語\tタイトルに戻ります、宜しいですか？"
                                 "\tCANCEL"},
        LogLines(log, "msgbox"));
    EXPECT_TRUE(
        Logged(log, "CModeCg: slot 2 names absent.bmp, which is not in the picture archive"));
}

TEST_F(ExtraModesTest, TheReplayPlaysAnOpenSceneAndComesBackToItsPageWhereARightClickEndsAtOnce) {
    std::string events = ClickAt(150, 400, 419);   // the title's fourth item
    events += ClickAt(185, SceneX(1), SceneY(1));  // a closed scene: nothing
    events += ClickAt(190, 757, 59);               // the next page
    events += ClickAt(220, SceneX(0), SceneY(0));  // scene 6: black, then the scene
    events += "at 255 keyup S\n";                  // no save during the replay
    events += "at 350 rbuttonup 400 300\n";        // the page again; the right click ends it
    auto log = Run(events, 360,
                   Shots({{180, "page1.png"},
                          {215, "page2.png"},
                          {250, "scene.png"},
                          {345, "back.png"},
                          {356, "title.png"}}));
    ExpectLooks(
        {
            {"page1.png", SceneX(0), SceneY(0), kThumbnail, "scene 0 is open"},
            {"page1.png", SceneX(1), SceneY(1), kModeBackground, "its variable is 0"},
            {"page1.png", SceneX(2), SceneY(2), kModeBackground, "its script is missing"},
            {"page1.png", SceneX(3), SceneY(3), kModeBackground, "its variable is missing"},
            {"page2.png", SceneX(0), SceneY(0), kThumbnail, "scene 6 is open"},
            {"page2.png", SceneX(1), SceneY(1), kBlack, "past the table's end"},
            {"scene.png", 400, 300, kFirst, "the replayed scene"},
            {"back.png", SceneX(0), SceneY(0), kThumbnail, "back on page 2"},
            {"back.png", SceneX(1), SceneY(1), kBlack, "back on page 2"},
            {"title.png", 20, 20, kTitle, "the title at once, without a dissolve"},
        },
        Pixel);
    EXPECT_TRUE(Logged(log, "CGameMain: no save or load during a scene replay"));
    EXPECT_TRUE(Logged(log,
                       "CModeScene: scene 2 plays absent.txt, which is not in the script "
                       "archive"));
    EXPECT_TRUE(Logged(log, "CModeScene: scene 3 opens by G_none, which is not a variable"));
}

TEST_F(ExtraModesTest, ReturningToTheTitleDuringAReplayGoesToTheTitleNotToTheReplay) {
    std::string events = ClickAt(150, 400, 419) + ClickAt(185, SceneX(0), SceneY(0));
    events += "at 230 keyup T\nanswer OK\n";
    auto log = Run(events, 420, Shots({{228, "scene.png"}, {420, "title.png"}}));
    ExpectLooks({{"scene.png", 400, 300, kFirst, "the replayed scene"},
                 {"title.png", 20, 20, kTitle, "the title again"}},
                Pixel);
    EXPECT_EQ(1u, LogLines(log, "msgbox").size());
}

// The loudest sample of the mixer's output between two times (seconds of the run).
int Loudest(const std::string& wav, double from, double to) {
    const auto first = 44 + static_cast<std::size_t>(from * 44100) * 4;
    const auto last = std::min(wav.size(), 44 + static_cast<std::size_t>(to * 44100) * 4);
    int loudest = 0;
    for (std::size_t at = first; at + 1 < last; at += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[at]) |
                                                 static_cast<std::uint8_t>(wav[at + 1]) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    }
    return loudest;
}

TEST_F(ExtraModesTest, TheMusicRoomPausesAndResumesInPlaceAndOnlySelectsWhileSilent) {
    constexpr int kTrack0X = 200, kTrack0Y = 155, kTrack1Y = 195, kTrack2Y = 235;
    std::string events = ClickAt(150, 400, 462);  // the title's fifth item
    events += ClickAt(180, kTrack0X, kTrack0Y);   // the selected track plays
    events += ClickAt(270, kTrack0X, kTrack0Y);   // pause after three seconds
    events += ClickAt(330, kTrack0X, kTrack0Y);   // resume
    events += ClickAt(390, kTrack0X, kTrack0Y);   // pause again
    events += ClickAt(420, kTrack0X, kTrack1Y);   // nothing plays: only selected
    events += ClickAt(450, kTrack0X, kTrack1Y);   // now it plays
    events += ClickAt(510, kTrack0X, kTrack2Y);   // a track that cannot play
    events += "at 540 rbuttonup 400 300\n";
    std::vector<std::string> args = Shots({{175, "idle.png"},
                                           {200, "playing.png"},
                                           {300, "paused.png"},
                                           {435, "selected.png"},
                                           {525, "failed.png"}});
    args.insert(args.end(), {"--audio-out", "sound.wav"});
    auto log = Run(events, 580, args);
    ExpectLooks(
        {
            {"idle.png", 60, kTrack0Y, kLabelSelected, "the first track starts selected"},
            {"idle.png", 60, kTrack1Y, kLabel, "the second track"},
            {"playing.png", 60, kTrack0Y, kLabelPlaying, "playing"},
            {"paused.png", 60, kTrack0Y, kLabelSelected, "paused"},
            {"selected.png", 60, kTrack0Y, kLabel, "no longer selected"},
            {"selected.png", 60, kTrack1Y, kLabelSelected, "selected, not playing"},
            {"failed.png", 60, kTrack2Y, kLabelSelected, "cannot play: selected, silent"},
        },
        Pixel);
    EXPECT_TRUE(Logged(log, "CModeBgm: the track absent.ogg cannot be played"));
    const std::string wav = box_->ReadFile("sound.wav");
    auto at = [](int frame) { return frame / 30.0; };
    const int beforePause = Loudest(wav, at(262), at(269));
    const int afterResume = Loudest(wav, at(331), at(338));
    EXPECT_GT(beforePause, 4000);
    EXPECT_NEAR(beforePause, afterResume, beforePause / 5) << "resumed where it paused";
    EXPECT_LT(Loudest(wav, at(285), at(325)), 300) << "paused";
    EXPECT_LT(Loudest(wav, at(400), at(448)), 300) << "a click while silent only selects";
    EXPECT_GT(Loudest(wav, at(460), at(505)), 1000) << "the second track plays";
    EXPECT_LT(Loudest(wav, at(515), at(538)), 300) << "the track that cannot play is silent";
}

TEST(ExtraModesTablesTest, NoSlotsMakeOnePageOfBlackThumbnailsAndAThousandRowsStayLocked) {
    struct Case {
        const char* table;
        Rgb slots;       // what each of the nine places shows
        Rgb nextButton;  // where the next-page button goes
        const char* what;
    };
    const Case cases[] = {
        {"count=0\n", kBlack, kModeBackground, "no slots: one page of black thumbnails"},
        {"count=1000\ncg0=,absent\ncg5=absent,\n", kModeBackground, kParts,
         "a thousand rows, none shown: locked slots and more pages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolSandbox box;
        FixtureGame game;
        game.scriptFiles = {{"extra_cg.csv", c.table}};
        game.pictures = {{"mode_cg.bmp", Flat(800, 600, kModeBackground)},
                         {"parts.bmp", Flat(82, 200, kParts)}};
        game.Write(box.Dir() / "game");
        std::filesystem::create_directories(box.Dir() / "game/sys");
        box.WriteFile("game/sys/setting.ini", GameText("ムービーの読み飛ばし=ON\n"));
        box.WriteFile("events.txt", ClickAt(150, 400, 376) + ClickAt(190, SlotX(0), SlotY(0)) +
                                        "at 208 mousemove 400 100\n");
        const ToolResult r = box.Run({"headless", "--install", "game", "--events", "events.txt",
                                      "--frames", "215", "--shot", "215:page.png"});
        ASSERT_EQ(0, r.exitCode) << r.err;
        for (int j = 0; j < 9; ++j)
            EXPECT_EQ(c.slots, ReadPixel(box.Path("page.png"), SlotX(j), SlotY(j))) << "slot " << j;
        EXPECT_EQ(c.nextButton, ReadPixel(box.Path("page.png"), 757, 59)) << "next page";
    }
}

}  // namespace
