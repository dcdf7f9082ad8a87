// "Date", "PlayStart" and "PlayEnd" open the story's screens with what the variables hold, and
// make the story's token wait for them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/ErrorLog.h"
#include "res/Text.h"
#include "script/StoryScreens.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/StoryRig.h"

namespace script {
namespace {

// The six parameter names in the order the training screen lists them: kParameters[p] lands in
// values[p + 1], because values[0] holds "M_体力". They are converted with res::Sjis before they are
// used as variable names.
constexpr std::u8string_view kParameters[] = {u8"体力", u8"精神", u8"愛情",
                                              u8"肉欲", u8"忠誠", u8"技術"};
// The ten command numbers, in which "02" does not occur; index k here is index k of commandShown,
// so "05" is commandShown[4].
constexpr const char* kCommandNumbers[] = {"00", "01", "03", "04", "05",
                                           "06", "07", "08", "09", "10"};
// Variable prefixes for characters 0 to 2, picked by "SEL_CID". Character 3 has no prefix, and the
// tests expect all its commands and values to be zero.
constexpr const char* kPrefixes[] = {"A_", "B_", "C_"};

class StoryScreenCommandsTest : public HeadlessTest, public StoryRig {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        gt::UseMode({0, 8888});
        // Both screens are replaced by recorders that keep the request and the wait token they
        // were handed and report success. No screen opens, so each command's request can be
        // checked directly.
        ASSERT_TRUE(Create([this](StoryServices& s) {
            // The story waits on this token, and each test checks that the screen was given this
            // same token.
            s.waiter = &token;
            s.openDate = [this](const DateRequest& r, CWaitToken& w) {
                date = r;
                waiterGiven = &w;
                return true;
            };
            s.openTraining = [this](const TrainingRequest& r, CWaitToken& w) {
                training = r;
                waiterGiven = &w;
                return true;
            };
        }));
    }
    void Declare(const std::string& name, std::int32_t value) {
        // The wide range keeps every test value unclamped: the largest is 100 * 2 + 10 * 5 = 250,
        // and "SEL_PID" starts at -1.
        engine.Variables().Declare(name, value, -10000, 10000);
    }
    // Every variable the training screen reads: character c's command k holds (k + c) % 2, its
    // parameters 100 c + 10 p; "M_体力" 7, "FM_体力" 3, the "FH_" values p.
    void DeclareTrainingVariables(std::int32_t character) {
        Declare("SEL_CID", character);
        Declare("SEL_PID", -1);
        // Day 815 is read as month 8, day 15, weekday 0, which PlayStart is expected to show.
        Declare(res::Sjis(u8"日付"), 815);
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 10; ++k)
                Declare(std::string(kPrefixes[c]) + kCommandNumbers[k] + "_CMD", (k + c) % 2);
            for (int p = 0; p < 6; ++p)
                Declare(std::string(kPrefixes[c]) + res::Sjis(kParameters[p]), 100 * c + 10 * p);
        }
        // PlayEnd takes "FM_体力" as previousValues[0] and each "FH_" value as previousValues[p +
        // 1], against "M_体力" and the character's current values.
        Declare(std::string("M_") + res::Sjis(u8"体力"), 7);
        Declare(std::string("FM_") + res::Sjis(u8"体力"), 3);
        for (int p = 0; p < 6; ++p) Declare(std::string("FH_") + res::Sjis(kParameters[p]), p);
    }

    CWaitToken token;
    CWaitToken* waiterGiven = nullptr;
    std::optional<DateRequest> date;
    std::optional<TrainingRequest> training;
};

TEST_F(StoryScreenCommandsTest, date_reads_the_day_and_its_weekday) {
    Declare(res::Sjis(u8"日付"), 0);
    struct Case {
        std::int32_t value;
        const char* argument;
        StoryDate shown;
        bool white;
    } cases[] = {{812, " W", {8, 12, 4}, true},
                 {801, "", {8, 1, 0}, false},
                 {901, " w", {9, 1, 3}, true},
                 {930, " X", {9, 30, 4}, false},
                 {1224, "", {12, 24, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        engine.Variables().SetVariable(res::Sjis(u8"日付"), c.value);
        // Cleared so that a command which never calls openDate cannot pass on the previous case's
        // request.
        date.reset();
        RunScript(std::string("<Date") + c.argument + ">");
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(date->date.month, c.shown.month);
        EXPECT_EQ(date->date.day, c.shown.day);
        EXPECT_EQ(date->date.weekday, c.shown.weekday);
        EXPECT_EQ(date->white, c.white);
        EXPECT_EQ(waiterGiven, &token);
    }
}

TEST_F(StoryScreenCommandsTest, play_start_offers_the_chosen_characters_commands_and_values) {
    for (std::int32_t character = 0; character < 4; ++character) {
        SCOPED_TRACE(character);
        // Each character starts from a fresh table holding only its own declarations.
        engine.Variables().Clear();
        DeclareTrainingVariables(character);
        // Set beforehand so the test shows that PlayStart turns skip mode off.
        flags.skipMode = true;
        training.reset();
        RunScript("<PlayStart>");
        ASSERT_TRUE(training.has_value());
        EXPECT_FALSE(flags.skipMode);
        EXPECT_FALSE(training->showChanges);
        EXPECT_TRUE(training->endButtonShown);
        EXPECT_EQ(training->background, &renderer->scenePicture);
        EXPECT_EQ(training->date.month, 8);
        EXPECT_EQ(training->date.day, 15);
        EXPECT_EQ(training->date.weekday, 0);
        EXPECT_EQ(training->values[0], 7);
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(training->commandShown[k], character < 3 ? (k + character) % 2 : 0) << k;
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(training->values[p + 1], character < 3 ? 100 * character + 10 * p : 0) << p;
        // PlayStart has no earlier values to compare with, so the previous values equal the
        // current ones.
        EXPECT_EQ(training->previousValues, training->values);
        // The screen's answer goes to "SEL_PID".
        training->answer(3);
        EXPECT_EQ(engine.Variables().GetVariable("SEL_PID"), 3);
    }
}

TEST_F(StoryScreenCommandsTest, play_end_shows_the_changes_from_the_kept_values_over_the_screen) {
    DeclareTrainingVariables(1);
    flags.skipMode = true;
    RunScript("<PlayEnd>");
    ASSERT_TRUE(training.has_value());
    EXPECT_FALSE(flags.skipMode);
    EXPECT_TRUE(training->showChanges);
    // PlayEnd draws over the back buffer, while PlayStart uses the renderer's scene picture.
    EXPECT_EQ(training->background, nullptr);  // the back buffer
    // Character 1: the previous values are FM_体力 = 3 and then the FH_ values 0 to 5. The current
    // values are M_体力 = 7 and then 100 + 10 p.
    EXPECT_EQ(training->previousValues, (std::array<std::int32_t, 7>{3, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(training->values, (std::array<std::int32_t, 7>{7, 100, 110, 120, 130, 140, 150}));
    // Character 1's commands follow (k + 1) % 2: command 0 is offered, command 1 is not.
    EXPECT_EQ(training->commandShown[0], 1);
    EXPECT_EQ(training->commandShown[1], 0);
}

TEST_F(StoryScreenCommandsTest, undeclared_variables_read_as_zero_and_are_named_once) {
    // Only these two names are declared. The screen reads every other name as zero, unlike the
    // table's own GetVariable, which returns -1.
    Declare("SEL_CID", 2);
    Declare("C_05_CMD", 1);
    RunScript("<PlayStart>");
    ASSERT_TRUE(training.has_value());
    EXPECT_EQ(training->commandShown[4], 1);
    EXPECT_EQ(training->commandShown[0], 0);
    EXPECT_EQ(training->values, (std::array<std::int32_t, 7>{}));
    // The missing names are gathered into one error message. The test checks the first and last
    // commands, the stamina maximum and the last parameter, and checks that the declared names are
    // absent.
    const std::string line = ErrorLog().GetLastMessage();
    for (const std::string& name :
         {std::string(res::Sjis(u8"日付")), std::string("C_00_CMD"), std::string("C_10_CMD"),
          std::string("M_") + res::Sjis(u8"体力"), std::string("C_") + res::Sjis(u8"技術")}) {
        EXPECT_NE(line.find(name), std::string::npos) << platform::SjisToUtf8(name);
    }
    EXPECT_EQ(line.find("C_05_CMD"), std::string::npos);
    EXPECT_EQ(line.find("SEL_CID"), std::string::npos);
    // Without "SEL_PID" the answer is reported, not written anywhere.
    training->answer(4);
    EXPECT_NE(ErrorLog().GetLastMessage().find("SEL_PID"), std::string::npos);
}

}  // namespace
}  // namespace script
