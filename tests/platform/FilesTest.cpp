/*
 * Tests the platform file layer, which lets Windows-style paths and Shift JIS names reach files
 * stored under UTF-8 names in their own case. It also covers the atomic whole-file write, reads
 * from a read-only file that stay within its size, and the conversions between Shift JIS and
 * UTF-8. Each test works in its own ToolSandbox directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/Sjis.h"
#include "tests/support/ToolRunner.h"

namespace {

// A view over the string's bytes, valid only while the string lives. A temporary such as
// Bytes("first") lasts until the end of the call's full expression.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(FilesTest, WindowsPathsFindFilesWhateverTheirCase) {
    ToolSandbox box;
    box.WriteFile("Game/SYS/System.dat", "data");
    const std::string root = box.Dir().string() + "/";
    // Backslashes act as separators, and every component matches whatever its case.
    EXPECT_TRUE(platform::FileExists(root + "game\\sys\\system.DAT"));
    // NativePath rewrites each component to the case it has on disk.
    EXPECT_EQ(root + "Game/SYS/System.dat", platform::NativePath(root + "GAME\\sys\\SYSTEM.dat"));
    // A missing last component keeps the name asked for, inside the directory that exists.
    EXPECT_EQ(root + "Game/SYS/new.dat", platform::NativePath(root + "game\\sys\\new.dat"));
    // A directory is not a file for FileExists, while DirectoryExists accepts it even with a
    // trailing backslash.
    EXPECT_FALSE(platform::FileExists(root + "game\\sys"));
    EXPECT_TRUE(platform::DirectoryExists(root + "game\\sys\\"));
}

TEST(FilesTest, ShiftJisNamesReachUtf8FilesAndListingMatchesWithoutCase) {
    ToolSandbox box;
    box.WriteFile("セーブ.txt", "x");
    box.WriteFile("File1.sav", "1");
    box.WriteFile("file2.SAV", "2");
    const std::string root = box.Dir().string() + "/";
    EXPECT_TRUE(platform::FileExists(root + *platform::Utf8ToSjis("セーブ.txt")));
    // The pattern matches without regard to case, and the listing order is not relied on, hence
    // the sort.
    auto saves = platform::ListDirectory(root, "file*.sav");
    std::sort(saves.begin(), saves.end());
    EXPECT_EQ((std::vector<std::string>{"File1.sav", "file2.SAV"}), saves);
}

TEST(FilesTest, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
    ToolSandbox box;
    const std::string path = box.Path("settings.dat");
    ASSERT_TRUE(platform::WriteFileAtomic(path, Bytes("first")));
    ASSERT_TRUE(platform::WriteFileAtomic(path, Bytes("second")));
    EXPECT_EQ("second", box.ReadFile("settings.dat"));
    // A write that cannot complete (its temporary file cannot be created) keeps the old file.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_FALSE(platform::WriteFileAtomic(path, Bytes("third")));
    EXPECT_EQ("second", box.ReadFile("settings.dat"));
}

TEST(FilesTest, ReadAtNeverReadsPastTheEnd) {
    ToolSandbox box;
    box.WriteFile("a.bin", "0123456789");
    platform::ReadOnlyFile file;
    ASSERT_TRUE(file.Open(box.Path("a.bin")));
    EXPECT_EQ(10u, file.Size());
    std::uint8_t buffer[4];
    // Offset 6 plus 4 bytes ends exactly at the size of 10, so the read succeeds.
    EXPECT_TRUE(file.ReadAt(6, buffer));
    EXPECT_EQ('6', buffer[0]);
    // Offset 7 would need byte 10, one past the end.
    EXPECT_FALSE(file.ReadAt(7, buffer));
    // An all-ones offset makes sure that offset plus length cannot wrap around and slip under the
    // bound.
    EXPECT_FALSE(file.ReadAt(~0ull, buffer));
    EXPECT_FALSE(file.Open(box.Path("missing.bin")));
}

TEST(SjisTest, RoundTripsJapaneseAndRejectsWhatHasNoShiftJisForm) {
    const std::string text = "ヴェスペリン物語　ＡＢＣ、ｱｲｳ";
    auto sjis = platform::Utf8ToSjis(text);
    ASSERT_TRUE(sjis);
    EXPECT_EQ(std::string("\x83\x94", 2), sjis->substr(0, 2));
    EXPECT_EQ(text, platform::SjisToUtf8(*sjis));
    // Text with a character Shift JIS cannot hold gives no value at all rather than a partial
    // conversion.
    EXPECT_FALSE(platform::Utf8ToSjis("emoji \xF0\x9F\x98\x80"));
    // A lone lead byte at the end becomes a replacement character, not a crash.
    EXPECT_EQ("A\xEF\xBF\xBD", platform::SjisToUtf8("A\x83"));
    // The first two Shift JIS bytes of the text are not valid UTF-8, so IsValidUtf8 tells the two
    // encodings apart.
    EXPECT_FALSE(platform::IsValidUtf8("\x83\x94"));
    EXPECT_TRUE(platform::IsValidUtf8(text));
}

}  // namespace
