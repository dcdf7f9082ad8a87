// Loading, saving and resetting "system.dat", with the "G_" variables carried through it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "persist/SystemData.h"
#include "platform/Files.h"
#include "tests/persist/PersistFixture.h"

namespace {

// A small variable table with the clamping of the script's table.
class Variables : public persist::SystemVariableTable {
  public:
    struct Entry {
        std::string name;
        std::int32_t value;
        std::int32_t minimum;
        std::int32_t maximum;
    };
    explicit Variables(std::vector<Entry> entries) : entries(std::move(entries)) {}
    std::size_t Count() const override { return entries.size(); }
    std::string_view NameAt(std::size_t index) const override { return entries[index].name; }
    std::int32_t ValueAt(std::size_t index) const override { return entries[index].value; }
    void SetVariableAt(std::size_t index, std::int32_t value) override {
        Entry& e = entries[index];
        e.value = std::min(std::max(value, e.minimum), e.maximum);
    }
    std::vector<Entry> entries;
};

class SystemDataTest : public PersistTest {
  protected:
    void SetUp() override {
        PersistTest::SetUp();
        data_.SetDataDirectory(DataDir());
        data_.SetSpeakers({{"Mio", 0x00FF00}});
        data_.SetVariables(&variables_);
    }
    Variables variables_{{{"G_seen", 0, 0, 100}, {"seen", 3, 0, 100}, {"g_route", 0, -5, 5}}};
    persist::CSystemData data_;
};

TEST_F(SystemDataTest, AMissingFileGivesTheDefaultsAndZeroSystemVariables) {
    variables_.entries[0].value = 50;
    variables_.entries[2].value = 4;
    EXPECT_EQ(1, data_.LoadSystemData());
    EXPECT_EQ(3, data_.record.textSpeed);
    EXPECT_EQ("Mio", persist::FieldText(data_.record.speakerName[0]));
    EXPECT_EQ(0, variables_.entries[0].value);
    EXPECT_EQ(3, variables_.entries[1].value);  // a game variable is not the system data's
    EXPECT_EQ(0, variables_.entries[2].value);
    EXPECT_TRUE(Logged("msgbox").empty());
    EXPECT_TRUE(Logged("log").empty());
}

TEST_F(SystemDataTest, SavedSettingsAndSystemVariablesComeBackClampedAndOthersStay) {
    data_.LoadSystemData();
    data_.record.textSpeed = 8;
    data_.record.extraFlags[3] = 1;
    data_.record.variables[1] = 77;  // not a "G_" entry: kept as the record held it
    variables_.entries[0].value = 12;
    variables_.entries[1].value = 99;
    variables_.entries[2].value = -5;
    ASSERT_EQ(1, data_.SaveSystemData());
    EXPECT_EQ(26972u, std::filesystem::file_size(SysPath("system.dat")));

    Variables next{{{"G_seen", 0, 0, 10}, {"seen", 3, 0, 100}, {"g_route", 0, -5, 5}}};
    persist::CSystemData again;
    again.SetDataDirectory(DataDir());
    again.SetVariables(&next);
    again.LoadSystemData();
    EXPECT_EQ(8, again.record.textSpeed);
    EXPECT_EQ(1u, again.record.extraFlags[3]);
    EXPECT_EQ(77, again.record.variables[1]);
    EXPECT_EQ(10, next.entries[0].value);  // 12 clamped to the new maximum
    EXPECT_EQ(3, next.entries[1].value);
    EXPECT_EQ(-5, next.entries[2].value);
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
    variables_.entries[0].value = 9;
    EXPECT_EQ(1, data_.LoadSystemData());
    EXPECT_EQ(3, data_.record.textSpeed);
    EXPECT_EQ(0, variables_.entries[0].value);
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
