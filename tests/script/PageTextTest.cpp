// Each page's speaker and text as it shows: what is new at a click wait, how it is written, and
// how self-voicing speaks it through a speech service (a fake one here).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayerComforts.h"
#include "message/MessagePage.h"
#include "platform/Sjis.h"
#include "res/ViewMenu.h"
#include "script/PageSpeech.h"
#include "script/PageText.h"
#include "tests/persist/PersistFixture.h"

namespace {

using script::ShownPage;

// Turns the tests' UTF-8 into Shift JIS, the way a script holds its text.
std::string Sjis(const std::string& utf8) {
    return *platform::Utf8ToSjis(utf8);
}

// A play state whose windows take text as the script would give it.
class PageState {
  public:
    PageState() : state_(std::make_unique<script::PlayState>()) {}
    // The window is chosen before the text goes in, so a later Speaker or Clear acts on that same
    // window.
    void Add(int window, const std::string& utf8) {
        state_->currentWindow = window;
        message::AppendText(Window().page, {}, Sjis(utf8), [](std::string_view) { return 0; });
    }
    void Speaker(const std::string& utf8) { Window().speakerName.Assign(Sjis(utf8)); }
    void Clear() { message::ClearPage(Window().page); }
    const script::PlayState& State() const { return *state_; }

  private:
    script::MessageWindowState& Window() { return state_->CurrentWindow(); }
    std::unique_ptr<script::PlayState> state_;
};

// Next gives only what the current window has added since the last call; `cleared` says the page
// was emptied in between.
TEST(PageTextTest, EachClickWaitGivesWhatTheWindowAddedSinceTheLastOne) {
    PageState s;
    script::CPageFollower follower;
    bool cleared = false;
    EXPECT_EQ(std::nullopt, follower.Next(s.State(), cleared)) << "an empty window gives nothing";

    s.Speaker("ミナ");
    s.Add(0, "灯台の{heart}灯。\n次の行");
    // An icon written as {heart} is left out of the text.
    EXPECT_EQ((ShownPage{"ミナ", "灯台の灯。\n次の行"}), follower.Next(s.State(), cleared))
        << "icons are left out, line breaks kept";
    EXPECT_EQ(std::nullopt, follower.Next(s.State(), cleared)) << "nothing new at a second wait";

    s.Add(0, "続き");
    EXPECT_EQ((ShownPage{"ミナ", "続き"}), follower.Next(s.State(), cleared)) << "the page goes on";

    // After a clear, and with `cleared` set, the whole new page is given even though it starts
    // with the old page's text, so Next does not just cut a shared beginning.
    s.Clear();
    cleared = true;
    s.Speaker("");
    s.Add(0, "灯台の灯。\n次の行続き、新しい頁");
    EXPECT_EQ((ShownPage{"", "灯台の灯。\n次の行続き、新しい頁"}),
              follower.Next(s.State(), cleared))
        << "a new page is given whole, even when it starts as the last one did";

    // Add(1, …) moves to window 1; even with `cleared` false, a page in another window is given
    // whole.
    cleared = false;
    s.Add(1, "灯台の灯。\n次の行続き、新しい頁");
    EXPECT_EQ((ShownPage{"", "灯台の灯。\n次の行続き、新しい頁"}),
              follower.Next(s.State(), cleared))
        << "another window's page is given whole";
}

// The speaker goes in 【】 on its own line, and each page ends with one line break, with none added
// when the text already ends in one.
TEST(PageTextTest, APageIsWrittenWithItsSpeakerOnALineOfItsOwn) {
    EXPECT_EQ("【ミナ】\n「おはよう」\n", script::FormatShownPage({"ミナ", "「おはよう」"}));
    EXPECT_EQ("波の音。\n", script::FormatShownPage({"", "波の音。"}));
    EXPECT_EQ("一行目\n二行目\n", script::FormatShownPage({"", "一行目\n二行目\n"}));
}

// Each target's name reads back as the same target; names must match exactly, so "STDOUT" and ""
// both give Off.
TEST(PageTextTest, TargetsAreNamedInTheSettingsAndUnknownNamesAreOff) {
    for (const auto target : {script::PageTextTarget::Off, script::PageTextTarget::StandardOutput,
                              script::PageTextTarget::Clipboard}) {
        EXPECT_EQ(target, script::PageTextTargetNamed(script::PageTextTargetName(target)));
    }
    EXPECT_EQ("stdout", script::PageTextTargetName(script::PageTextTarget::StandardOutput));
    EXPECT_EQ(script::PageTextTarget::Off, script::PageTextTargetNamed("STDOUT"));
    EXPECT_EQ(script::PageTextTarget::Off, script::PageTextTargetNamed(""));
}

using PageOutputTest = PersistTest;

// The first Show, under the default target, writes nothing; each page written to the stream is
// followed by an empty line, and a page for the clipboard is logged with its line breaks written
// as \n.
TEST_F(PageOutputTest, PagesGoToTheStreamOrTheClipboardOnlyWhenSwitchedOn) {
    // The stream is a temporary file, so that what was written can be read back after the rewind.
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(nullptr, stream);
    script::CPageTextOutput output(stream);
    const ShownPage page{"ミナ", "おはよう"};
    output.Show(page);
    output.target = script::PageTextTarget::StandardOutput;
    output.Show(page);
    output.Show({"", "二頁"});
    output.target = script::PageTextTarget::Clipboard;
    output.Show(page);

    std::rewind(stream);
    std::string written(256, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), stream));
    std::fclose(stream);
    EXPECT_EQ("【ミナ】\nおはよう\n\n二頁\n\n", written);
    const std::vector<std::string> clipboard = LogLines(box_.Lines("log.txt"), "clipboard");
    EXPECT_EQ(std::vector<std::string>{"clipboard\t【ミナ】\\nおはよう\\n"}, clipboard);
}

// A speech service that records what it was asked.
struct SpeechCalls {
    // Each text given to Say, the number of Stop calls, and how many times the test's factory made
    // a connection.
    std::vector<std::string> said;
    int stops = 0;
    int connections = 0;
};

class FakeSpeech final : public platform::Speech {
  public:
    explicit FakeSpeech(SpeechCalls& calls) : calls_(calls) {}
    bool Say(std::string_view utf8) override {
        calls_.said.emplace_back(utf8);
        return true;
    }
    void Stop() override { ++calls_.stops; }

  private:
    SpeechCalls& calls_;
};

using PageSpeechTest = PersistTest;

// The factory is only called when speech is switched on; a page is said speaker first, joined by
// "。", with line breaks as spaces, so "ミナ" and "おはよう\n今日も" give "ミナ。おはよう 今日も".
TEST_F(PageSpeechTest, EachPageIsSpokenSpeakerFirstOnlyWhileSwitchedOn) {
    SpeechCalls calls;
    script::CPageSpeech speech([&calls](std::string*) {
        ++calls.connections;
        return std::make_unique<FakeSpeech>(calls);
    });
    speech.Show({"ミナ", "聞こえない"});
    EXPECT_EQ(0, calls.connections) << "off by default: nothing connects";

    ASSERT_TRUE(speech.SetOn(true));
    EXPECT_TRUE(speech.SetOn(true));
    EXPECT_EQ(1, calls.connections) << "switching on twice connects once";
    speech.Show({"ミナ", "おはよう\n今日も"});
    speech.Show({"", "波の音。"});
    EXPECT_EQ((std::vector<std::string>{"ミナ。おはよう 今日も", "波の音。"}), calls.said);

    // Switching off calls Stop once, and pages shown afterwards are not said.
    ASSERT_TRUE(speech.SetOn(false));
    EXPECT_EQ(1, calls.stops) << "switching off cuts off what is being said";
    speech.Show({"", "もう聞こえない"});
    EXPECT_EQ(2u, calls.said.size());
    EXPECT_FALSE(speech.IsOn());
    EXPECT_TRUE(Logged("msgbox").empty());
}

// The story ending, or going back to the title, cuts off the page being said; the next story's
// first page is said whole, even where it begins as the last page did.
TEST_F(PageSpeechTest, LeavingTheStoryStopsTheSpeechAndTheNextStorySpeaksAfresh) {
    SpeechCalls calls;
    persist::PlayerSettings settings;
    settings.Load(box_.Path("settings.txt"));
    // Speech starts off here; the speech command switches it on through the same factory.
    CPlayerComforts comforts(
        settings, [&calls](std::string*) { return std::make_unique<FakeSpeech>(calls); });
    ASSERT_TRUE(comforts.Command(kCommandSpeech));
    ASSERT_TRUE(comforts.SpeechOn());
    PageState story;
    story.Add(0, "おはよう");
    comforts.ClickWait(story.State(), true);
    ASSERT_EQ(std::vector<std::string>{"おはよう"}, calls.said);

    // StoryLeft stops the speech, and the same text in the next story is still said, though this
    // ClickWait passes false.
    comforts.StoryLeft();
    EXPECT_EQ(1, calls.stops);
    PageState next;
    next.Add(0, "おはよう");
    comforts.ClickWait(next.State(), false);
    EXPECT_EQ((std::vector<std::string>{"おはよう", "おはよう"}), calls.said);
}

// The factory fills in the error and gives no connection, so SetOn fails and speech stays off.
TEST_F(PageSpeechTest, WithoutAServiceItStaysOffAndSaysWhy) {
    script::CPageSpeech speech([](std::string* error) {
        *error = "connection refused";
        return std::unique_ptr<platform::Speech>();
    });
    EXPECT_FALSE(speech.SetOn(true));
    EXPECT_FALSE(speech.IsOn());
    speech.Show({"", "誰も聞かない"});
    // One message box names speech-dispatcher and says that reading aloud can't be used, while the
    // factory's own error goes to the log.
    const std::vector<std::string> boxes = Logged("msgbox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("speech-dispatcher")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[0].find("読み上げは使えません")) << boxes[0];
    const std::vector<std::string> lines = Logged("log");
    EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& line) {
        return line.find("connection refused") != std::string::npos;
    }));
}

}  // namespace
