// Whole stories run headless that play a movie from the game's "Movie" folder with "MoviePlay":
// the story waits for the movie, which the player may skip, and goes on without one that cannot
// be played.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "tests/screens/MovieFixture.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

using Colour = std::array<int, 3>;  // B, G, R
constexpr Colour kAfter = {0, 200, 0};

// The line after "MoviePlay" stops the stepper for this frame; "story" is 1 once the story has
// gone on after the movie.
constexpr const char* kStory =
    "<BgSetColor 0,0,200>\n<UpDate>\n<MoviePlay %s>\n<BgSetColor 0,200,0>\n<UpDate>\n"
    "<Add story,1>\n<TW 60000>\n#\n";

class ScriptMovieTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        box_ = new ToolSandbox;
        FixtureGame game;
        game.scriptFiles = {{"num.csv", "name,init,min,max\nstory,0,0,9\n"}};
        for (const char* movie : {"op.mpg", "gone.mpg"}) {
            char script[256];
            std::snprintf(script, sizeof script, kStory, movie);
            game.scriptFiles.emplace_back(std::string(movie) + ".txt", script);
        }
        game.Write(box_->Dir() / "game");
        std::filesystem::create_directories(box_->Dir() / "game/Movie");
        ASSERT_TRUE(WriteFixtureMovie(box_->Path("game/Movie/op.mpg"), kFixtureMovieFrames));
    }
    static void TearDownTestSuite() {
        delete box_;
        box_ = nullptr;
    }

    struct Result {
        std::vector<std::string> boxes;  // the message boxes
        std::string story;               // "story=N"
        Colour screen;                   // the middle of the last frame
    };
    static Result Play(const std::string& script, const std::string& events, int frames,
                       const std::string& pixelFormat = "8888") {
        box_->WriteFile("events.txt", events);
        const std::string last = std::to_string(frames);
        // The story waits at its end on purpose ("TW 60000").
        const ToolResult r = box_->Run(
            {"headless", "--install", "game", "--script", script, "--events", "events.txt",
             "--frames", last, "--log", "log.txt", "--dump-vars", "vars.txt", "--pixel-format",
             pixelFormat, "--shot", last + ":last.png", "--allow-waiting"});
        Result result{LogLines(box_->Lines("log.txt"), "msgbox"), "", {-1, -1, -1}};
        // Every box here reports an error, which fails the run.
        EXPECT_EQ(result.boxes.empty() ? 0 : 3, r.exitCode) << r.err;
        for (const std::string& line : box_->Lines("vars.txt")) {
            if (line.starts_with("story=")) result.story = line;
        }
        int w = 0, h = 0, n = 0;
        if (stbi_uc* rgb = stbi_load(box_->Path("last.png").c_str(), &w, &h, &n, 3)) {
            const stbi_uc* p = rgb + (300 * w + 400) * 3;
            result.screen = {p[2], p[1], p[0]};
            stbi_image_free(rgb);
        }
        return result;
    }

    static ToolSandbox* box_;
};
ToolSandbox* ScriptMovieTest::box_ = nullptr;

bool Near(Colour a, Colour b) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > 12) return false;
    }
    return true;
}

// The fixture movie's frames all have red 60 and green from 200 down to 55.
bool IsMoviePicture(Colour c) {
    return std::abs(c[2] - 60) < 12 && c[1] > 45;
}

TEST_F(ScriptMovieTest, TheStoryWaitsForTheMovieWhichAClickOrEnterSkips) {
    // The movie lasts 30 frames from the frame that reads "MoviePlay".
    struct Case {
        const char* what;
        const char* events;
        int frames;
        const char* pixelFormat;
        bool after;  // the story went on
    };
    const Case cases[] = {
        {"playing", "", 20, "8888", false},
        {"played through", "", 50, "8888", true},
        {"skipped by a click", "at 10 lbuttonup 5 5\n", 20, "8888", true},
        {"skipped by Enter", "at 10 keyup RETURN\n", 20, "8888", true},
        {"on its last picture in DIB mode", "", 60, "dib", false},
        {"clicked away in DIB mode", "at 50 lbuttonup 5 5\n", 60, "dib", true},
    };
    for (const Case& c : cases) {
        const Result r = Play("op.mpg.txt", c.events, c.frames, c.pixelFormat);
        EXPECT_TRUE(r.boxes.empty()) << c.what;
        EXPECT_EQ(c.after ? "story=1" : "story=0", r.story) << c.what;
        EXPECT_TRUE(c.after ? Near(kAfter, r.screen) : IsMoviePicture(r.screen)) << c.what;
    }
}

TEST_F(ScriptMovieTest, AMovieThatIsMissingIsReportedAndTheStoryGoesOn) {
    for (const char* pixelFormat : {"8888", "dib"}) {
        const Result r = Play("gone.mpg.txt", "", 10, pixelFormat);
        const std::string caption = std::string(pixelFormat) == "dib" ? "ERROR.Mci" : "ERROR";
        EXPECT_EQ(std::vector<std::string>{"msgbox\t" + caption +
                                           "\tムービーファイルが見当たりません。\\ngone.mpg\tOK"},
                  r.boxes);
        EXPECT_EQ("story=1", r.story) << pixelFormat;
        EXPECT_TRUE(Near(kAfter, r.screen)) << pixelFormat;
        // The story's log names the line.
        const std::vector<std::string> log = box_->Lines("log.txt");
        EXPECT_EQ(1, std::count(log.begin(), log.end(),
                                "log\tgone.mpg.txt:3: \"gone.mpg\" cannot be played from the "
                                "Movie folder"))
            << pixelFormat;
    }
}

}  // namespace
