// Faults in the middle of writing each of the player's files (a save, "system.dat", "kidoku.dat",
// "setting.ini"): a disk that fills up half-way, and the process killed half-way. The previous
// file stays whole and loads as before, the failed write says so, and the next write succeeds.
// "setting.ini" is written only when missing: a failed write leaves no file, and the next start
// writes it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "persist/ReadRecord.h"
#include "persist/SaveFile.h"
#include "persist/SettingsFile.h"
#include "persist/SystemData.h"
#include "platform/Files.h"
#include "platform/Sjis.h"
#include "resource/Archive.h"
#include "resource/ArchivePacker.h"
#include "tests/persist/PersistFixture.h"

namespace {

using platform::WriteFault;

// Gives an empty vector when the file cannot be read, so a missing file compares equal to empty.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    return platform::ReadWholeFile(path).value_or(std::vector<std::uint8_t>{});
}

// One of the player's files: `write(n)` writes version n and says whether it succeeded; `load()`
// reads the file back as the game does and gives the version found (0 when none loads).
struct Writer {
    const char* what;
    // The file compared byte for byte after a fault; its ".tmp" companion must not remain.
    std::string path;
    std::function<bool(int)> write;
    std::function<int()> load;
};

class WriteFaultTest : public PersistTest {
  protected:
    void SetUp() override {
        PersistTest::SetUp();
        // Two small scripts packed with the game key. The kidoku.dat writer and loader are given
        // this archive through SetScripts.
        const std::vector<ArchiveMember> scripts = {
            {"main.txt", {'a', '<', 'K', 'W', '>', '\r', '\n', 'b', '<', 'K', 'W', '>'}},
            {"next.txt", {'c', '<', 'K', 'W', '>'}}};
        const auto archive = PackArchive(scripts, true, CArchive::kGameKey);
        ASSERT_TRUE(platform::WriteFileAtomic(box_.Path("Script.arc"), archive));
        scripts_.SetKey(CArchive::kGameKey);
        ASSERT_TRUE(scripts_.Open(box_.Path("Script.arc")));
        // sys is created up front, so every writer starts with its directory in place.
        std::filesystem::create_directories(box_.Dir() / "sys");
    }
    void TearDown() override {
        // The fault is cleared even when a test stops early, so it cannot reach the next test.
        platform::ClearWriteFault();
        PersistTest::TearDown();
    }

    // Each writer stores its version in two places, and its loader returns it only when both
    // agree. A file mixed from two writes therefore loads as 0 rather than as either version.
    std::vector<Writer> Writers() {
        const std::string dir = DataDir();
        return {
            {"a save", persist::SavePath(dir, 3),
             [dir](int n) {
                 persist::SaveHead head;
                 // The version is kept as year - 2000 and repeated in every state byte, and the
                 // loader compares the last state byte with it.
                 head.header.year = 2000 + n;
                 const std::vector<std::uint8_t> state(persist::kSaveStateSize,
                                                       static_cast<std::uint8_t>(n));
                 return persist::WriteSaveFile(
                     persist::SavePath(dir, 3), head,
                     std::span<const std::uint8_t>(state).first<persist::kSaveStateSize>());
             },
             [dir] {
                 const auto image = persist::ReadSaveFile(persist::SavePath(dir, 3));
                 return image && image->state.back() == image->head.header.year - 2000
                            ? image->head.header.year - 2000
                            : 0;
             }},
            {"system.dat", SysPath("system.dat"),
             [dir](int n) {
                 persist::CSystemData data;
                 data.SetDataDirectory(dir);
                 // Starting from the reset defaults rather than the file on disk, textSpeed and
                 // every extraFlags entry take the version.
                 data.ResetSystemData(false);
                 data.record.textSpeed = n;
                 data.record.extraFlags.fill(static_cast<std::uint32_t>(n));
                 return data.SaveSystemData();
             },
             [dir] {
                 persist::CSystemData data;
                 data.SetDataDirectory(dir);
                 data.LoadSystemData();
                 return data.record.extraFlags.back() ==
                                static_cast<std::uint32_t>(data.record.textSpeed)
                            ? data.record.textSpeed
                            : 0;
             }},
            {"kidoku.dat", SysPath("kidoku.dat"),
             [this, dir](int n) {
                 persist::CReadRecord record;
                 record.SetDataDirectory(dir);
                 record.SetScripts(&scripts_);
                 // The existing record is loaded first, then flags (0,0) and (1,0) both take n.
                 record.LoadReadRecord();
                 record.SetFlag(0, 0, n);
                 record.SetFlag(1, 0, n);
                 return record.SaveReadRecord();
             },
             [this, dir] {
                 persist::CReadRecord record;
                 record.SetDataDirectory(dir);
                 record.SetScripts(&scripts_);
                 record.LoadReadRecord();
                 int first = 0;
                 int last = 0;
                 record.GetFlag(0, 0, &first);
                 record.GetFlag(1, 0, &last);
                 return first == last ? first : 0;
             }},
        };
    }

    CArchive scripts_;
};

TEST_F(WriteFaultTest, ADiskFillingHalfWayLeavesThePreviousFileWholeAndLoadable) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.what);
        ASSERT_TRUE(w.write(1));
        const auto previous = FileBytes(w.path);
        ASSERT_EQ(1, w.load());
        // The fault fires after half the previous file's size, in the middle of writing a file of
        // the same layout.
        platform::InjectWriteFault(WriteFault::DiskFull, previous.size() / 2);
        EXPECT_FALSE(w.write(3));
        platform::ClearWriteFault();
        EXPECT_EQ(previous, FileBytes(w.path));
        EXPECT_EQ(1, w.load());
        // A disk-full failure leaves no temporary file behind.
        EXPECT_FALSE(std::filesystem::exists(w.path + ".tmp"));
        // Room again: the next write goes through.
        ASSERT_TRUE(w.write(4));
        EXPECT_EQ(4, w.load());
    }
}

TEST_F(WriteFaultTest, AKillHalfWayThroughAWriteLeavesThePreviousFileWholeAndLoadable) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.what);
        ASSERT_TRUE(w.write(2));
        const auto previous = FileBytes(w.path);
        // The kill happens in a child, so the test process survives it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::InjectWriteFault(WriteFault::Kill, previous.size() / 2);
            // If the write finished without the kill firing, the child exits normally and the
            // signal check below fails.
            w.write(5);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(previous, FileBytes(w.path));
        EXPECT_EQ(2, w.load());
        // The half-written temporary file does not stop the next write.
        ASSERT_TRUE(w.write(6));
        EXPECT_EQ(6, w.load());
        // Whether or not the killed child left a ".tmp", none remains after this successful write.
        EXPECT_FALSE(std::filesystem::exists(w.path + ".tmp"));
    }
}

TEST_F(WriteFaultTest, ASettingsFileThatCannotBeWrittenWholeIsWrittenAtTheNextStart) {
    const std::string path = SysPath("setting.ini");
    for (const WriteFault fault : {WriteFault::DiskFull, WriteFault::Kill}) {
        // Each fault is tried in a child, since Kill ends the process doing the write.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The fault fires after 10 bytes, before the settings file can be complete.
            platform::InjectWriteFault(fault, 10);
            persist::LoadSettingsFile(DataDir());
            ::_exit(std::filesystem::exists(path) ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A disk-full child returns and reports through its exit code, where 0 means no
        // setting.ini was left. A Kill child ends by SIGKILL.
        if (fault == WriteFault::DiskFull)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_FALSE(std::filesystem::exists(path));
        // The next start finds no file, returns false and writes the default file whole.
        EXPECT_FALSE(persist::LoadSettingsFile(DataDir()));
        EXPECT_EQ(*platform::Utf8ToSjis("ムービーの読み飛ばし=OFF\r\n"),
                  box_.ReadFile("sys/setting.ini"));
        // The file is removed so the next fault starts again with no settings file.
        std::filesystem::remove(path);
    }
}

}  // namespace
