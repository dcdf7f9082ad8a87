// Whole runs from start-up on a small game with a logo, a title, its music and a short movie: the
// title sequence, the menu, the demonstration and the movie players' failures.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "graphics/DIB.h"
#include "platform/Sjis.h"
#include "platform/encode/MediaEncoders.h"
#include "tests/screens/MovieFixture.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

using Colour = std::array<int, 3>;  // B, G, R
// The three colours differ widely in every channel, so one pixel tells whether the logo, the title
// or a lit item is showing.
constexpr Colour kLogo = {0, 0, 220};
constexpr Colour kTitle = {200, 40, 40};
constexpr Colour kHighlight = {0, 230, 230};

// Every pixel of a blank DIB is set to `c` in its B, G, R order, then the DIB is encoded as a BMP.
std::vector<std::uint8_t> FlatBmp(int width, int height, Colour c) {
    CDIB dib;
    dib.CreateBlank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int i = 0; i < 3; ++i) dib.Row(y)[x * 3 + i] = static_cast<std::uint8_t>(c[i]);
        }
    }
    return EncodeBmp(dib, false);
}

std::vector<std::uint8_t> Tone() {
    platform::PcmAudio tone;
    // A square wave with a 100-sample period, half at +6000 and half at -6000, over 88200 samples.
    for (int i = 0; i < 44100 * 2; ++i) tone.samples.push_back(i % 100 < 50 ? 6000 : -6000);
    return *platform::EncodeOggVorbis(tone, 0.1f);
}

class TitleScreenTest : public ::testing::Test {
  protected:
    // Built once per suite: the game's scripts, pictures and title music, plus the fixture movie
    // as game/Movie/qx_op.mpg. An untouched copy, good.mpg, is kept for restoring it.
    static void SetUpTestSuite() {
        box_ = new ToolSandbox;
        FixtureGame game;
        game.scriptFiles = {
            {"num.csv", "name,init,min,max\nstory,0,0,9\n"},
            {"main.txt", "<Add story,1>\n<Add story,2>\n#\n"},
            {"demo.txt", "<Add story,5>\n#\n"},
            {"wait.txt", "<Mov story,4>\ntext\n<KW>\n<Mov story,7>\n#\n"},
        };
        game.pictures = {{"logo.bmp", FlatBmp(800, 600, kLogo)},
                         {"title_BG.bmp", FlatBmp(800, 600, kTitle)},
                         {"title_parts.bmp", FlatBmp(312, 252, kHighlight)}};
        game.music = {{"BGM23.ogg", Tone()}};
        game.Write(box_->Dir() / "game");
        std::filesystem::create_directories(box_->Dir() / "game/Movie");
        ASSERT_TRUE(WriteFixtureMovie(box_->Path("good.mpg"), kFixtureMovieFrames));
        std::filesystem::copy_file(box_->Path("good.mpg"), box_->Path("game/Movie/qx_op.mpg"));
    }
    static void TearDownTestSuite() {
        delete box_;
        box_ = nullptr;
    }

    // Each test starts without settings, saves or an old trace, so a MovieSkip or a save from an
    // earlier test cannot leak in.
    void SetUp() override {
        std::filesystem::remove_all(box_->Dir() / "game/sys");
        std::filesystem::remove_all(box_->Dir() / "game/save");
        std::filesystem::remove(box_->Path("trace.txt"));
    }

    // A run from start-up with `events`; the log's lines.
    std::vector<std::string> Run(const std::string& events, int frames,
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
                                         "log.txt",
                                         "--trace",
                                         "trace.txt"};
        // Extra options such as "--shot" go after the fixed ones.
        args.insert(args.end(), more.begin(), more.end());
        const ToolResult r = box_->Run(args);
        // Every run here must end cleanly, even one that showed message boxes.
        EXPECT_EQ(0, r.exitCode) << r.err;
        return box_->Lines("log.txt");
    }
    // The pixel (x, y) of a captured frame.
    static Colour Pixel(const std::string& png, int x, int y) {
        int w = 0, h = 0, n = 0;
        // stb returns R, G, B; a missing capture gives {-1, -1, -1}, which no expected colour
        // matches.
        stbi_uc* rgb = stbi_load(box_->Path(png).c_str(), &w, &h, &n, 3);
        if (!rgb) return {-1, -1, -1};
        const stbi_uc* p = rgb + (y * w + x) * 3;
        const Colour c = {p[2], p[1], p[0]};
        stbi_image_free(rgb);
        return c;
    }
    // Scripts that the story traced, in order of their first line.
    static std::vector<std::string> TracedScripts() {
        std::vector<std::string> scripts;
        for (const std::string& line : box_->Lines("trace.txt")) {
            const std::string script = line.substr(0, line.find('\t'));
            // Only consecutive lines of the same script collapse, so a script that is read again
            // after another shows up twice.
            if (scripts.empty() || scripts.back() != script) scripts.push_back(script);
        }
        return scripts;
    }
    static void MovieSkip() {
        std::filesystem::create_directories(box_->Dir() / "game/sys");
        // The setting survives only until the next test's SetUp removes game/sys.
        box_->WriteFile("game/sys/setting.ini", GameText("ムービーの読み飛ばし=ON\n"));
    }

    static ToolSandbox* box_;
};
ToolSandbox* TitleScreenTest::box_ = nullptr;

void ExpectColour(Colour expected, Colour actual, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(expected[i], actual[i], 12) << what << " channel " << i;
}

// The fixture movie's frames all have red 60 and green from 200 down to 55.
bool IsMoviePicture(Colour c) {
    // The logo (red 220), title (40) and highlight (230) all fail the red test, so only a movie
    // frame passes.
    return std::abs(c[2] - 60) < 12 && c[1] > 45;
}

const std::string kQuestion = "msgbox\tヴェスペリン物語\tゲームを終了します、宜しいですか？\t";
const std::string kMissingText = "ムービーファイルが見当たりません。";
const std::string kInitText = "ムービー再生で初期化エラーが発生しました。";

TEST_F(TitleScreenTest, LogoThenMovieThenTitleOrTheTitleAtOnceWhenTheMovieIsSkipped) {
    // By frame 45 the logo is up, by 75 the movie plays, and by 160 the title is shown.
    auto log = Run("", 160,
                   {"--shot", "45:logo.png", "--shot", "75:movie.png", "--shot", "160:title.png"});
    EXPECT_TRUE(LogLines(log, "msgbox").empty()) << box_->ReadFile("log.txt");
    ExpectColour(kLogo, Pixel("logo.png", 400, 300), "logo");
    EXPECT_TRUE(IsMoviePicture(Pixel("movie.png", 400, 300)));
    ExpectColour(kTitle, Pixel("title.png", 20, 20), "title");

    MovieSkip();
    // With the movie skipped, frame 75 already shows no movie picture.
    Run("", 100, {"--shot", "45:logo.png", "--shot", "75:between.png", "--shot", "100:title.png"});
    ExpectColour(kLogo, Pixel("logo.png", 400, 300), "logo");
    EXPECT_FALSE(IsMoviePicture(Pixel("between.png", 400, 300)));
    ExpectColour(kTitle, Pixel("title.png", 20, 20), "title after the logo");
}

TEST_F(TitleScreenTest, TheFirstItemStartsTheStoryWhoseEndBringsBackTheLogo) {
    // Items are 43 pixels apart starting at y 270, so y 290 lies in item 0 and y 330 in item 1.
    Run("at 165 mousemove 400 290\nat 175 lbuttonup 400 290\n", 240,
        {"--shot", "170:hover.png", "--shot", "240:again.png"});
    ExpectColour(kHighlight, Pixel("hover.png", 400, 290), "item 0");
    ExpectColour(kTitle, Pixel("hover.png", 400, 330), "item 1");
    EXPECT_EQ(std::vector<std::string>{"main.txt"}, TracedScripts());
    // When main.txt ends, the title sequence starts over from the logo.
    ExpectColour(kLogo, Pixel("again.png", 400, 300), "the title sequence again");
}

TEST_F(TitleScreenTest, FifteenSecondsWithoutAClickStartTheDemoAndMovesDoNotCount) {
    const std::string moves = "at 300 mousemove 10 10\nat 450 mousemove 20 20\n";
    // By frame 520 no demo has run, yet by 620 demo.txt has, even with moves at 300 and 450. Moves
    // therefore do not restart the idle wait.
    Run(moves, 520);
    EXPECT_TRUE(TracedScripts().empty());
    Run(moves, 620);
    EXPECT_EQ(std::vector<std::string>{"demo.txt"}, TracedScripts());
}

TEST_F(TitleScreenTest, ClicksDuringTheLogoAndTheFadesDoNothing) {
    std::string clicks;
    // Frames 10 and 40 fall in the logo, and 65 and 75 in the fades that MovieSkip leaves. Each
    // click lands on item 0 and would start main.txt if it were taken.
    for (int frame : {10, 40, 65, 75}) {
        clicks += "at " + std::to_string(frame) + " mousemove 400 290\n";
        clicks += "at " + std::to_string(frame) + " lbuttonup 400 290\n";
    }
    MovieSkip();
    Run(clicks, 200, {"--shot", "200:title.png"});
    EXPECT_TRUE(TracedScripts().empty());
    // The pointer last rested on item 0, so a working menu lights it.
    ExpectColour(kHighlight, Pixel("title.png", 400, 290), "the menu still runs");
}

TEST_F(TitleScreenTest, ItemsTwoToFourOpenTheExtraModesAndTheMenuComesBackAfterEach) {
    // The L key does nothing while the load item of the menu is grayed; then the items 2 to 4,
    // each mode left with a right click. The game has none of the modes' pictures.
    std::string events = "at 20 keyup L\n";
    for (int item = 2; item <= 4; ++item) {
        // Item 2 is at y 376, item 3 at 419 and item 4 at 462. They are clicked at frames 180, 240
        // and 300 and left at 210, 270 and 330.
        const std::string y = std::to_string(270 + 43 * item + 20);
        const std::string frame = std::to_string(60 + 60 * item);
        const std::string back = std::to_string(90 + 60 * item);
        events += "at " + frame + " mousemove 400 " + y + "\nat " + frame + " lbuttonup 400 " + y +
                  "\nat " + back + " rbuttonup 400 300\n";
    }
    auto log = Run(events + "at 360 mousemove 400 290\n", 370, {"--shot", "370:menu.png"});
    std::vector<std::string> screenLines;
    // Only the title's own log lines and the modes' missing-picture lines are kept; the expected
    // list holds no title lines at all.
    std::copy_if(log.begin(), log.end(), std::back_inserter(screenLines),
                 [](const std::string& line) {
                     return line.starts_with("log\tCTitleScreen") ||
                            line.find("bmp is missing") != std::string::npos;
                 });
    const std::vector<std::string> expected = {
        "log\tCModeCg: the picture mode_cg.bmp is missing",
        "log\tCModeCg: the picture parts.bmp is missing",
        "log\tCModeCg: the picture cg_parts.bmp is missing",
        "log\tCModeScene: the picture mode_scene.bmp is missing",
        "log\tCModeScene: the picture parts.bmp is missing",
        "log\tCModeScene: the picture scene_parts.bmp is missing",
        "log\tCModeScene: the picture s_parts.bmp is missing",
        "log\tCModeBgm: the picture mode_sound.bmp is missing",
        "log\tCModeBgm: the picture parts.bmp is missing",
        "log\tCModeBgm: the picture sound_parts.bmp is missing",
    };
    // Each mode reports its pictures in this order, once per visit.
    EXPECT_EQ(expected, screenLines);
    ExpectColour(kHighlight, Pixel("menu.png", 400, 290), "the menu runs again");
}

// The load item and the L key open the load screen over the title; closed without a load the
// menu runs again, and a loaded game goes on from its saved page.
TEST_F(TitleScreenTest, TheLoadScreenGoesBackToTheMenuOrStartsTheLoadedStory) {
    // The point where the first slot is clicked on the save and load screens.
    const std::string slotOne = "lbuttonup 400 60\n";
    // A game saved at its first page into slot 1, from a story started by the run's options.
    box_->WriteFile("events.txt", "at 10 keyup S\nat 14 " + slotOne + "answer OK\n");
    ASSERT_EQ(0, box_->Run({"headless", "--install", "game", "--script", "wait.txt", "--frames",
                            "30", "--events", "events.txt"})
                     .exitCode);
    ASSERT_TRUE(std::filesystem::exists(box_->Path("game/save/File1.sav")));

    struct Case {
        const char* what;
        std::string events;
        const char* firstTraced;  // the first line the story read, "" for none
        const char* variables;
    };
    // Right-clicking out of the load screen leaves the story unstarted. Loading slot 1 resumes
    // wait.txt past its key wait, so story reaches 7.
    const Case cases[] = {
        {"the L key, then a right click", "at 170 keyup L\nat 185 rbuttonup 5 5\n", "", "story=0"},
        {"the load item, then the saved slot",
         "at 165 mousemove 400 333\nat 170 lbuttonup 400 333\nat 185 " + slotOne +
             "answer OK\nat 200 lbuttonup 5 5\n",
         "wait.txt\t3\t4\t1\t<Mov story,7>", "story=7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture at 180 falls while the load screen is open in both cases.
        auto log = Run(c.events, 230, {"--shot", "180:screen.png", "--dump-vars", "vars.txt"});
        // The screen darkens the title behind its slots.
        const Colour behind = Pixel("screen.png", 20, 300);
        // The title's blue channel of 200 must drop by more than 60 behind the slots.
        EXPECT_LT(behind[0], kTitle[0] - 60);
        const std::vector<std::string> trace = box_->Lines("trace.txt");
        // The first trace line shows where the story resumed, or the trace is empty when none ran.
        EXPECT_EQ(c.firstTraced, trace.empty() ? std::string() : trace.front());
        EXPECT_EQ(std::vector<std::string>{c.variables}, box_->Lines("vars.txt"));
    }
}

TEST_F(TitleScreenTest, QuitAsksAndCancelKeepsTheTitleWithItsMusic) {
    // y 500 lies in item 5's rectangle, 485 to 527, the last item of the menu.
    const std::string quit = "at 165 mousemove 400 500\nat 170 lbuttonup 400 500\n";
    auto log = Run(quit + "answer CANCEL\n", 260, {"--audio-out", "sound.wav"});
    EXPECT_EQ(std::vector<std::string>{kQuestion + "CANCEL"}, LogLines(log, "msgbox"));
    // Cancel keeps the game running for all 260 frames.
    EXPECT_EQ(260u, LogLines(log, "frame").size());
    // The last half second of the run still holds the title music.
    const std::string wav = box_->ReadFile("sound.wav");
    // After a 44-byte header, 88200 bytes is the half second the comment names, at 16-bit stereo
    // 44100 Hz.
    ASSERT_GT(wav.size(), 44u + 88200u);
    int loudest = 0;
    // Samples are little-endian 16-bit, read two bytes at a time.
    for (std::size_t at = wav.size() - 88200; at + 1 < wav.size(); at += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[at]) |
                                                 static_cast<std::uint8_t>(wav[at + 1]) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    }
    EXPECT_GT(loudest, 1000);

    log = Run(quit + "answer OK\n", 260);
    EXPECT_EQ(std::vector<std::string>{kQuestion + "OK"}, LogLines(log, "msgbox"));
    // OK ends the program well before the 260 frames.
    EXPECT_LT(LogLines(log, "frame").size(), 175u);
}

TEST_F(TitleScreenTest, AClickOrTheExitRequestEndsTheMovieAndTheTitleFollows) {
    // A click, Enter, and a close request even when its question is cancelled all end the movie.
    for (const char* events :
         {"at 70 lbuttonup 5 5\n", "at 70 keyup RETURN\n", "at 70 close\nanswer CANCEL\n"}) {
        Run(events, 110, {"--shot", "68:movie.png", "--shot", "110:title.png"});
        EXPECT_TRUE(IsMoviePicture(Pixel("movie.png", 400, 300))) << events;
        ExpectColour(kTitle, Pixel("title.png", 20, 20), events);
    }
}

// Where the pointer last moved before the menu took input: during the logo, during the movie
// (where no listener sees the move) and during the title's fade.
const char* const kMovesBeforeTheMenu[] = {"at 30 mousemove 400 290\n", "at 70 mousemove 400 290\n",
                                           "at 105 mousemove 400 290\n"};

// The moves come at frame 30 (logo), 70 (movie) and 105 (title fade); the menu takes input near
// 165.
TEST_F(TitleScreenTest, TheMenuLightsTheItemWhereThePointerRestsWhereverItLastMoved) {
    for (const char* move : kMovesBeforeTheMenu) {
        Run(move, 170, {"--shot", "170:title.png"});
        ExpectColour(kHighlight, Pixel("title.png", 400, 290), move);
        ExpectColour(kTitle, Pixel("title.png", 400, 330), move);
    }
}

TEST_F(TitleScreenTest, AClickTakesTheItemUnderItWhereverThePointerLastMoved) {
    std::vector<std::string> moves(std::begin(kMovesBeforeTheMenu), std::end(kMovesBeforeTheMenu));
    // Here the last move lands on quit while the click comes at item 0, so the click's own
    // position must decide.
    moves.push_back("at 165 mousemove 400 500\n");  // last seen on "quit"
    for (const std::string& move : moves) {
        auto log = Run(move + "at 175 lbuttonup 400 290\n", 240);
        EXPECT_TRUE(LogLines(log, "msgbox").empty()) << move;
        EXPECT_EQ(std::vector<std::string>{"main.txt"}, TracedScripts()) << move;
    }
}

TEST_F(TitleScreenTest, InDibModeTheMovieStaysOnItsLastPictureUntilClicked) {
    // Frame 140 falls after the movie's 30 frames yet before the click at 150, so the last picture
    // is still held.
    Run("at 150 lbuttonup 5 5\n", 200,
        {"--pixel-format", "dib", "--shot", "140:last.png", "--shot", "200:title.png"});
    ExpectColour(FixtureMovieColour(kFixtureMovieFrames - 1), Pixel("last.png", 400, 300),
                 "last picture");
    ExpectColour(kTitle, Pixel("title.png", 20, 20), "title");
}

TEST_F(TitleScreenTest, AMovieThatCannotPlayIsReportedAndTheTitleFollows) {
    // 4000 identical bytes that no decoder accepts as a movie.
    box_->WriteFile("garbage.mpg", std::string(4000, '\x33'));
    platform::PcmAudio tone;
    tone.samples.assign(20000, 500);
    const auto ogg = platform::EncodeOggVorbis(tone, 0.1f);
    box_->WriteFile("sound.ogg", std::string(ogg->begin(), ogg->end()));
    struct Case {
        const char* movie;  // empty: no movie file
        const char* pixelFormat;
        std::string expected;
    };
    // The caption depends on the player the pixel format selects: "dib" gives the Mci captions and
    // the others the DxShow one. A missing file gives the same text in both.
    const Case cases[] = {
        {"", "8888", "ERROR\t" + kMissingText},
        {"", "dib", "ERROR.Mci\t" + kMissingText},
        {"garbage.mpg", "8888", "ERROR.DxShow\t" + kInitText},
        {"garbage.mpg", "dib", "ERROR.Mci.0x00\t" + kInitText},
        {"sound.ogg", "565", "ERROR.DxShow\t" + kInitText},
        {"sound.ogg", "dib", "ERROR.Mci.0x02\t" + kInitText},
    };
    const auto movie = box_->Dir() / "game/Movie/qx_op.mpg";
    for (const Case& c : cases) {
        std::filesystem::remove(movie);
        // Cases without a file name leave the movie folder without qx_op.mpg.
        if (*c.movie) std::filesystem::copy_file(box_->Path(c.movie), movie);
        auto log = Run("", 160, {"--pixel-format", c.pixelFormat, "--shot", "160:title.png"});
        EXPECT_EQ(std::vector<std::string>{"msgbox\t" + c.expected + "\tOK"},
                  LogLines(log, "msgbox"));
        ExpectColour(kTitle, Pixel("title.png", 20, 20), c.expected);
    }
    // The good movie is put back for the tests that follow.
    std::filesystem::copy_file(box_->Path("good.mpg"), movie,
                               std::filesystem::copy_options::overwrite_existing);
}

// A story closed from its window keeps an automatic save, which the title's load offers before its
// screen: OK goes on from the saved page, Cancel shows the load screen as usual.
TEST_F(TitleScreenTest, TheLoadOffersTheAutomaticSaveOfAStoryClosedMidwayFirst) {
    // Closing mid-story and answering OK writes Auto.sav.
    box_->WriteFile("events.txt", "at 10 close\nanswer OK\n");
    ASSERT_EQ(0, box_->Run({"headless", "--install", "game", "--script", "wait.txt", "--frames",
                            "30", "--events", "events.txt"})
                     .exitCode);
    ASSERT_TRUE(std::filesystem::exists(box_->Path("game/save/Auto.sav")));

    struct Case {
        const char* what;
        std::string events;
        const char* firstTraced;  // the first line the story read, "" for none
        const char* variables;
    };
    const Case cases[] = {
        {"OK", "answer OK\nat 200 lbuttonup 5 5\n", "wait.txt\t3\t4\t1\t<Mov story,7>", "story=7"},
        {"Cancel, then a right click", "answer CANCEL\nat 185 rbuttonup 5 5\n", "", "story=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // L at frame 170 asks about the automatic save before the load screen appears.
        auto log = Run("at 170 keyup L\n" + c.events, 230, {"--dump-vars", "vars.txt"});
        const std::vector<std::string> boxes = LogLines(log, "msgbox");
        // Exactly one box appears, the resume question; the load screen itself shows none.
        ASSERT_EQ(1u, boxes.size());
        EXPECT_NE(std::string::npos, boxes[0].find("前回終了したところから再開しますか？"));
        const std::vector<std::string> trace = box_->Lines("trace.txt");
        EXPECT_EQ(c.firstTraced, trace.empty() ? std::string() : trace.front());
        EXPECT_EQ(std::vector<std::string>{c.variables}, box_->Lines("vars.txt"));
    }
}

}  // namespace
