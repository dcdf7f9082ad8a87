// "setting.ini": read when present, written with "OFF" when missing.
#include "persist/SettingsFile.h"
#include "platform/Sjis.h"
#include "tests/persist/PersistFixture.h"

namespace {

using SettingsFileTest = PersistTest;

// Tests LoadSettingsFile on sys/setting.ini. The movie-skip value is 1 only when the value after =
// begins with upper-case ON, and a present file is never rewritten. A missing file is created with
// OFF, and a failure to write it is not reported. Sjis converts the UTF-8 test lines to Shift JIS
// and dereferences the result, assuming the conversion succeeds.
std::string Sjis(const std::string& utf8) {
    return *platform::Utf8ToSjis(utf8);
}

TEST_F(SettingsFileTest, OnlyAValueBeginningWithUpperCaseOnSkipsTheMovie) {
    struct Case {
        const char* line;
        std::int32_t movieSkip;
    };
    // Spaces around = are allowed, a line starting with // is ignored, and an empty file gives 0
    // just like OFF.
    const Case cases[] = {
        {"ムービーの読み飛ばし=ON\r\n", 1},    {"ムービーの読み飛ばし = ONE\r\n", 1},
        {"ムービーの読み飛ばし=on\r\n", 0},    {"ムービーの読み飛ばし=OFF\r\n", 0},
        {"// ムービーの読み飛ばし=ON\r\n", 0}, {"", 0}};
    for (const Case& c : cases) {
        box_.WriteFile("sys/setting.ini", Sjis(c.line));
        EXPECT_EQ(c.movieSkip, persist::LoadSettingsFile(DataDir())) << c.line;
        EXPECT_EQ(Sjis(c.line), box_.ReadFile("sys/setting.ini"));  // read, never rewritten
    }
}

TEST_F(SettingsFileTest, AMissingFileIsWrittenWithOffInAFreshSysDirectory) {
    EXPECT_EQ(0, persist::LoadSettingsFile(DataDir()));
    EXPECT_EQ(Sjis("ムービーの読み飛ばし=OFF\r\n"), box_.ReadFile("sys/setting.ini"));
}

TEST_F(SettingsFileTest, AFileThatCannotBeWrittenIsNotReported) {
    box_.WriteFile("sys", "");  // a plain file where the directory should be
    EXPECT_EQ(0, persist::LoadSettingsFile(DataDir()));
    EXPECT_TRUE(Logged("msgbox").empty());
}

}  // namespace
