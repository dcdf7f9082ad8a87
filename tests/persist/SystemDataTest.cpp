// Loading, saving and resetting "system.dat", with the "G_" variables carried through it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "persist/SystemData.h"
#include "platform/Files.h"
#include "script/Variables.h"
#include "tests/persist/PersistFixture.h"

namespace {

// The script's variable table as "num.csv" declares it: two system variables and a game variable.
script::CVariableTable Declared(std::int32_t seenMaximum) {
    script::CVariableTable table;
    table.Declare("G_seen", 0, 0, seenMaximum);
    table.Declare("seen", 3, 0, 100);
    table.Declare("g_route", 0, -5, 5);
    return table;
}

class SystemDataTest : public PersistTest {
  protected:
    void SetUp() override {
        PersistTest::SetUp();
        data_.SetDataDirectory(DataDir());
        data_.SetSpeakers({{"Mio", 0x00FF00}});
        data_.SetVariables(&variables_);
    }
    script::CVariableTable variables_ = Declared(100);
    persist::CSystemData data_;
};

TEST_F(SystemDataTest, AMissingFileGivesTheDefaultsAndZeroSystemVariables) {
    variables_.SetVariable("G_seen", 50);
    variables_.SetVariable("g_route", 4);
    EXPECT_EQ(1, data_.LoadSystemData());
    EXPECT_EQ(3, data_.record.textSpeed);
    EXPECT_EQ("Mio", persist::FieldText(data_.record.speakerName[0]));
    EXPECT_EQ(0, variables_.GetVariable("G_seen"));
    EXPECT_EQ(3, variables_.GetVariable("seen"));  // a game variable is not the system data's
    EXPECT_EQ(0, variables_.GetVariable("g_route"));
    EXPECT_TRUE(Logged("msgbox").empty());
    EXPECT_TRUE(Logged("log").empty());
}

TEST_F(SystemDataTest, SavedSettingsAndSystemVariablesComeBackClampedAndOthersStay) {
    data_.LoadSystemData();
    data_.record.textSpeed = 8;
    data_.record.extraFlags[3] = 1;
    data_.record.variables[1] = 77;  // not a "G_" entry: kept as the record held it
    variables_.SetVariable("G_seen", 12);
    variables_.SetVariable("seen", 99);
    variables_.SetVariable("g_route", -5);
    ASSERT_EQ(1, data_.SaveSystemData());
    EXPECT_EQ(26972u, std::filesystem::file_size(SysPath("system.dat")));

    script::CVariableTable next = Declared(10);
    persist::CSystemData again;
    again.SetDataDirectory(DataDir());
    again.SetVariables(&next);
    again.LoadSystemData();
    EXPECT_EQ(8, again.record.textSpeed);
    EXPECT_EQ(1u, again.record.extraFlags[3]);
    EXPECT_EQ(77, again.record.variables[1]);
    EXPECT_EQ(10, next.GetVariable("G_seen"));  // 12 clamped to the new maximum
    EXPECT_EQ(3, next.GetVariable("seen"));
    EXPECT_EQ(-5, next.GetVariable("g_route"));
    // A new story resets the game variables and keeps the system ones.
    next.SetVariable("seen", 50);
    next.ResetGameVariables();
    EXPECT_EQ(3, next.GetVariable("seen"));
    EXPECT_EQ(10, next.GetVariable("G_seen"));
}

TEST_F(SystemDataTest, TheOptionResetKeepsProgressAndTheFullResetClearsIt) {
    data_.LoadSystemData();
    data_.record.extraFlags[0] = 1;
    data_.record.variables[0] = 6;
    data_.record.bgmVolume = 40;
    data_.ResetSystemData(1);
    EXPECT_EQ(1u, data_.record.extraFlags[0]);
    EXPECT_EQ(6, data_.record.variables[0]);
    EXPECT_EQ(0, data_.record.bgmVolume);
    data_.ResetSystemData(0);
    EXPECT_EQ(0u, data_.record.extraFlags[0]);
    EXPECT_EQ(0, data_.record.variables[0]);
}

TEST_F(SystemDataTest, AFileOfTheWrongSizeIsKeptAsideAndTheDefaultsApply) {
    const std::string shortFile(1000, '\x07');
    box_.WriteFile("sys/system.dat", shortFile);
    variables_.SetVariable("G_seen", 9);
    EXPECT_EQ(1, data_.LoadSystemData());
    EXPECT_EQ(3, data_.record.textSpeed);
    EXPECT_EQ(0, variables_.GetVariable("G_seen"));
    EXPECT_EQ(shortFile, box_.ReadFile("sys/system.dat.bad"));
    EXPECT_EQ((std::vector<std::string>{
                  "system.dat: 1000 bytes instead of 26972; defaults applied, the file kept as "
                  "system.dat.bad"}),
              Logged("log"));
    ASSERT_EQ(1, data_.SaveSystemData());
    EXPECT_EQ(26972u, std::filesystem::file_size(SysPath("system.dat")));
}

TEST_F(SystemDataTest, AFailedWriteReportsFailureAndLeavesThePreviousFile) {
    data_.LoadSystemData();
    data_.record.textSpeed = 5;
    ASSERT_EQ(1, data_.SaveSystemData());
    // The temporary file cannot be created where a directory of its name stands.
    std::filesystem::create_directories(SysPath("system.dat.tmp"));
    data_.record.textSpeed = 6;
    EXPECT_EQ(0, data_.SaveSystemData());
    data_.LoadSystemData();
    EXPECT_EQ(5, data_.record.textSpeed);
}

TEST_F(SystemDataTest, KillingTheProcessDuringSavesLeavesAWholeFile) {
    data_.LoadSystemData();
    data_.record.textSpeed = 5;
    ASSERT_EQ(1, data_.SaveSystemData());
    // A child saves again and again, alternating two records, until it is killed at a moment
    // that lands in the middle of some write.
    for (int delayUs : {300, 1100, 2900, 7000}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (std::int32_t i = 0;; ++i) {
                data_.record.textSpeed = 1 + i % 2;
                data_.record.extraFlags.fill(static_cast<std::uint32_t>(i % 2));
                data_.SaveSystemData();
            }
        }
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        persist::CSystemData reader;
        reader.SetDataDirectory(DataDir());
        reader.LoadSystemData();
        EXPECT_FALSE(std::filesystem::exists(SysPath("system.dat.bad")));
        const std::int32_t speed = reader.record.textSpeed;
        EXPECT_TRUE(speed == 5 || speed == 1 || speed == 2) << speed;
        // The record is one save, not a mixture of two.
        const std::uint32_t flag = speed == 5 ? 0 : static_cast<std::uint32_t>((speed - 1) % 2);
        EXPECT_TRUE(std::ranges::all_of(reader.record.extraFlags, [&](std::uint32_t f) {
            return f == flag;
        })) << speed;
    }
    EXPECT_TRUE(Logged("log").empty());
}

}  // namespace
