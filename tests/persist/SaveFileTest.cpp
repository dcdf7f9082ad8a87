// The save file: its header at the documented offsets, the thumbnail, the scrambled state block,
// the slot names, and writes that never lose the old file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <vector>

#include "base/Record.h"
#include "persist/SaveFile.h"
#include "platform/Files.h"
#include "tests/persist/PersistFixture.h"

namespace {

using persist::kSaveFileSize;
using persist::kSaveHeadSize;
using persist::kSaveStateSize;

// Tests the save file: the head written at fixed offsets, the thumbnail made from an 800 x 600
// frame, the byte scrambling of the state block, slot numbers read from file names, and writes
// that leave either the old file or the new one whole. Counting and SampleHead supply known state
// bytes and a filled head. The SaveFileTest fixture maps slot numbers to paths in the sandbox and
// writes the sample head with a given state. ReadSaveFile accepts only a file of exactly the save
// size, while ReadHeader still reads any file that holds at least a whole head.
std::vector<std::uint8_t> Counting(std::size_t n, int start) {
    std::vector<std::uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(start));
    return bytes;
}

// Fills every header field, plus a thumbnail of i * 7 bytes that wrap past 255, so each offset
// checked below holds a non-zero value.
persist::SaveHead SampleHead() {
    persist::SaveHead head;
    persist::SetSaveTime(head.header, {2026, 12, 3, 7, 5});
    head.header.sceneName.Assign("forest");
    head.header.comment.Assign("line one\r\nline two");
    head.header.colour = 0x00336699;
    head.header.importance = 1;
    for (std::size_t i = 0; i < head.thumbnail.size(); ++i)
        head.thumbnail[i] = static_cast<std::uint8_t>(i * 7);
    return head;
}

TEST(ScrambleBytes, AnEightByteKeyOverZerosGivesTheKeyThenEachByteRaisedByItsPositionPlusOne) {
    std::vector<std::uint8_t> data(16, 0);
    // false scrambles for saving. On all-zero input the first eight bytes show the key itself, and
    // the next eight show each key byte raised by its position plus one; byte 8, for example, is
    // 'l' + 1.
    persist::ScrambleBytes(false, "lanterne", data);
    const std::string key = "lanterne";
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(static_cast<std::uint8_t>(key[i]), data[i]) << i;
        EXPECT_EQ(static_cast<std::uint8_t>(key[i] + i + 1), data[8 + i]) << i;
    }
}

TEST(ScrambleBytes, LoadingUndoesSavingForEveryKeyLength) {
    // The keys are 1, 8 and 27 bytes long, and the last one ends in a byte above 0x7F. Calling
    // with true undoes the scramble.
    for (std::string_view key : {"k", "lanterne", "a longer key of many bytes\xff"}) {
        SCOPED_TRACE(key);
        const std::vector<std::uint8_t> plain = Counting(3000, 5);
        std::vector<std::uint8_t> data = plain;
        persist::ScrambleBytes(false, key, data);
        EXPECT_NE(plain, data);
        persist::ScrambleBytes(true, key, data);
        EXPECT_EQ(plain, data);
    }
}

TEST(SaveHeader, FieldsLieAtTheirOffsetsAndReadBackWhole) {
    const persist::SaveHead head = SampleHead();
    std::array<std::uint8_t, kSaveHeadSize> bytes{};
    persist::WriteSaveHead(head, bytes);
    const std::span<const std::uint8_t> b(bytes);
    // Year, month, day, hour and minute are int32 values at 0 to 16. The zero-padded date text
    // starts at 20, the scene name at 38 and the comment at 78, so these fields take 18, 40 and
    // 260 bytes.
    EXPECT_EQ(2026, base::Read<std::int32_t>(b, 0));
    EXPECT_EQ(12, base::Read<std::int32_t>(b, 4));
    EXPECT_EQ(3, base::Read<std::int32_t>(b, 8));
    EXPECT_EQ(7, base::Read<std::int32_t>(b, 12));
    EXPECT_EQ(5, base::Read<std::int32_t>(b, 16));
    EXPECT_EQ("2026/12/03/07:05", std::string(reinterpret_cast<const char*>(&bytes[20])));
    EXPECT_EQ("forest", std::string(reinterpret_cast<const char*>(&bytes[38])));
    EXPECT_EQ("line one\r\nline two", std::string(reinterpret_cast<const char*>(&bytes[78])));
    // The two bytes at 338 stay zero, ahead of the colour at 340, the importance at 344 and the
    // thumbnail at 348.
    EXPECT_EQ(0, base::Read<std::uint16_t>(b, 338));
    EXPECT_EQ(0x00336699u, base::Read<std::uint32_t>(b, 340));
    EXPECT_EQ(1, base::Read<std::int32_t>(b, 344));
    EXPECT_TRUE(std::equal(head.thumbnail.begin(), head.thumbnail.end(), bytes.begin() + 348));

    persist::SaveHead back;
    persist::ReadSaveHead(bytes, &back);
    EXPECT_EQ(head.header.dateText, back.header.dateText);
    EXPECT_EQ(head.header.comment, back.header.comment);
    EXPECT_EQ(head.header.colour, back.header.colour);
    EXPECT_EQ(head.header.importance, back.header.importance);
    EXPECT_EQ(head.thumbnail, back.thumbnail);
    EXPECT_FALSE(back.header.Empty());
}

// The thumbnail scales 800 x 600 to 640 x 480 (nearest) before it averages 5 x 5 blocks: every
// fifth source row and column falls out, and the averages round down.
TEST(Thumbnail, ScalesThenAveragesBlocksRoundingDown) {
    struct Case {
        const char* what;
        std::uint32_t (*pixel)(int x, int y);
        int tx, ty;
        std::array<std::uint8_t, 3> bgr;
    };
    // Source x 400 maps to scaled x 320, the first column of block 64, so block 63 is all white
    // and block 64 all black. Block row 0 covers scaled rows 0 to 4, which come from source rows
    // 0, 1, 2, 3 and 5. Two of those are multiples of five, so the green average is (7 + 7) / 5 =
    // 2.8, stored as 2.
    const Case cases[] = {
        {"left half white",
         [](int x, int) { return x < 400 ? 0xFFFFFFu : 0u; },
         63,
         10,
         {255, 255, 255}},
        {"right half black",
         [](int x, int) { return x < 400 ? 0xFFFFFFu : 0u; },
         64,
         10,
         {0, 0, 0}},
        {"columns the scaling drops leave no trace",
         [](int x, int) { return x % 5 == 4 ? 0xFF0000u : 0u; },
         3,
         3,
         {0, 0, 0}},
        {"two of five rows at 7 average 2.8, kept as 2",
         [](int, int y) { return y % 5 == 0 ? 0x000700u : 0u; },
         0,
         0,
         {0, 2, 0}},
        {"channels stay apart", [](int, int) { return 0x102030u; }, 127, 95, {0x30, 0x20, 0x10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pixels are 0x00RRGGBB. The thumbnail stores each pixel as blue, green, red, as the last
        // case shows: 0x102030 reads back as 0x30, 0x20, 0x10.
        std::vector<std::uint32_t> xrgb(800 * 600);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x)
                xrgb[static_cast<std::size_t>(y * 800 + x)] = c.pixel(x, y);
        }
        const auto thumb = persist::MakeThumbnail(xrgb);
        // Each pixel takes three bytes and each row 128 pixels, since 640 / 5 = 128 columns and
        // 480 / 5 = 96 rows.
        const std::size_t at = static_cast<std::size_t>((c.ty * 128 + c.tx) * 3);
        EXPECT_EQ(c.bgr, (std::array<std::uint8_t, 3>{thumb[at], thumb[at + 1], thumb[at + 2]}));
    }
}

TEST(SaveSlots, FileNamesGiveSlotsOneToAHundred) {
    struct Case {
        const char* name;
        std::optional<int> slot;
    };
    const Case cases[] = {
        {"File7.sav", 7},
        {"file100.SAV", 100},
        {"FILE1.sav", 1},
        {"File0.sav", std::nullopt},
        {"File101.sav", std::nullopt},
        {"File-3.sav", std::nullopt},
        {"File7a.sav", std::nullopt},
        {"File.sav", std::nullopt},
        {"Save7.sav", std::nullopt},
        {"File99999999999.sav", std::nullopt},
    };
    // Names match regardless of case. Only slots 1 to 100, with nothing between the number and
    // .sav, are accepted, and a number too long for an int gives no slot.
    for (const Case& c : cases) EXPECT_EQ(c.slot, persist::SlotOfFileName(c.name)) << c.name;
    // SavePath appends save\File7.sav to the given directory, using backslashes.
    EXPECT_EQ("C:\\game\\save\\File7.sav", persist::SavePath("C:\\game\\", 7));
}

class SaveFileTest : public PersistTest {
  protected:
    // Slot paths go through SavePath, while Native builds the same file's path through the sandbox
    // for direct filesystem checks.
    std::string Slot(int slot) const { return persist::SavePath(DataDir(), slot); }
    std::string Native(int slot) const {
        return box_.Path("save/File" + std::to_string(slot) + ".sav");
    }
    std::vector<std::uint8_t> Bytes(int slot) const {
        return platform::ReadWholeFile(Slot(slot)).value_or(std::vector<std::uint8_t>{});
    }
    // first<kSaveStateSize> needs the state to hold at least kSaveStateSize bytes.
    bool Write(int slot, const std::vector<std::uint8_t>& state) const {
        return persist::WriteSaveFile(Slot(slot), SampleHead(),
                                      std::span(state).first<kSaveStateSize>());
    }
};

TEST_F(SaveFileTest, AWrittenFileHasTheSaveSizeAPlainHeadAndAScrambledState) {
    const std::vector<std::uint8_t> state = Counting(kSaveStateSize, 1);
    ASSERT_TRUE(Write(7, state));
    const std::vector<std::uint8_t> bytes = Bytes(7);
    ASSERT_EQ(kSaveFileSize, bytes.size());
    std::vector<std::uint8_t> scrambled = state;
    // The state is scrambled with the key lanterne and stored right after the head, while the head
    // itself is written unscrambled.
    persist::ScrambleBytes(false, "lanterne", scrambled);
    EXPECT_TRUE(std::equal(scrambled.begin(), scrambled.end(), bytes.begin() + kSaveHeadSize));

    // Starts as Missing, so a None afterwards proves ReadSaveFile set it.
    persist::SaveReadError error = persist::SaveReadError::Missing;
    const auto image = persist::ReadSaveFile(Slot(7), &error);
    ASSERT_TRUE(image);
    EXPECT_EQ(persist::SaveReadError::None, error);
    EXPECT_EQ(state, image->state);
    EXPECT_EQ("forest", image->head.header.sceneName.View());
    EXPECT_EQ(SampleHead().thumbnail, persist::ReadHeader(Slot(7))->thumbnail);
}

TEST_F(SaveFileTest, FilesOfAnotherSizeAreRefusedAndMissingOnesSaySo) {
    ASSERT_TRUE(Write(1, Counting(kSaveStateSize, 0)));
    std::vector<std::uint8_t> bytes = Bytes(1);
    struct Case {
        const char* what;
        std::size_t size;
        bool headShown;  // the screens still show its header
    };
    for (const Case& c :
         {Case{"truncated", kSaveFileSize - 1, true}, Case{"only the head", kSaveHeadSize, true},
          Case{"one byte more", kSaveFileSize + 1, true}, Case{"half a head", 100, false},
          Case{"empty", 0, false}}) {
        SCOPED_TRACE(c.what);
        // Growing the same buffer pads it with zeros. Only the size matters here, not the content.
        bytes.resize(c.size, 0);
        ASSERT_TRUE(platform::WriteFileAtomic(Slot(2), bytes));
        persist::SaveReadError error = persist::SaveReadError::None;
        EXPECT_FALSE(persist::ReadSaveFile(Slot(2), &error));
        EXPECT_EQ(persist::SaveReadError::WrongSize, error);
        // A file holding at least a whole head still shows its header, even though ReadSaveFile
        // refuses it; 100 bytes or none do not.
        EXPECT_EQ(c.headShown, persist::ReadHeader(Slot(2)).has_value());
    }
    persist::SaveReadError error = persist::SaveReadError::None;
    // Slot 3 was never written, so the error is Missing rather than WrongSize.
    EXPECT_FALSE(persist::ReadSaveFile(Slot(3), &error));
    EXPECT_EQ(persist::SaveReadError::Missing, error);
}

TEST_F(SaveFileTest, WriteHeaderChangesOnlyTheHeadOfAWholeFile) {
    const std::vector<std::uint8_t> state = Counting(kSaveStateSize, 9);
    ASSERT_TRUE(Write(4, state));
    persist::SaveHead head = SampleHead();
    head.header.comment.Assign("a new comment");
    head.header.importance = 0;
    // Only the head is rewritten; the file size and the state block stay as they were.
    ASSERT_TRUE(persist::WriteHeader(Slot(4), head));
    EXPECT_EQ(kSaveFileSize, Bytes(4).size());
    const auto image = persist::ReadSaveFile(Slot(4));
    ASSERT_TRUE(image);
    EXPECT_EQ("a new comment", image->head.header.comment.View());
    EXPECT_EQ(0, image->head.header.importance);
    EXPECT_EQ(state, image->state);

    // A missing file is not made, a short one neither extended nor cut.
    EXPECT_FALSE(persist::WriteHeader(Slot(5), head));
    EXPECT_FALSE(std::filesystem::exists(Native(5)));
    // A file ten bytes longer than the head is not a whole save, so WriteHeader must leave it byte
    // for byte as it was.
    std::vector<std::uint8_t> shortFile(kSaveHeadSize + 10, 0xAB);
    ASSERT_TRUE(platform::WriteFileAtomic(Slot(6), shortFile));
    EXPECT_FALSE(persist::WriteHeader(Slot(6), head));
    EXPECT_EQ(shortFile, Bytes(6));
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFile) {
    const std::vector<std::uint8_t> state = Counting(kSaveStateSize, 3);
    ASSERT_TRUE(Write(8, state));
    const std::vector<std::uint8_t> before = Bytes(8);
    // The temporary file cannot be made: the write fails before the old file is touched.
    std::filesystem::create_directory(Native(8) + ".tmp");
    EXPECT_FALSE(Write(8, Counting(kSaveStateSize, 77)));
    EXPECT_EQ(before, Bytes(8));
}

TEST_F(SaveFileTest, KillingTheProcessWhileItSavesLeavesALoadableSave) {
    ASSERT_TRUE(Write(7, std::vector<std::uint8_t>(kSaveStateSize, 5)));
    // Each delay kills the child at a different point in its write loop.
    for (int delayUs : {300, 1100, 2900, 7000}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child alternates states 0 and 1 forever and never returns into the test, so only
        // SIGKILL ends it.
        if (child == 0) {
            for (int i = 0;; ++i)
                Write(7,
                      std::vector<std::uint8_t>(kSaveStateSize, static_cast<std::uint8_t>(i % 2)));
        }
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child must have died from the signal, not exited on its own.
        ASSERT_TRUE(WIFSIGNALED(status));
        const auto image = persist::ReadSaveFile(Slot(7));
        ASSERT_TRUE(image) << delayUs;
        // One whole save, not a mixture of two.
        const std::uint8_t first = image->state.front();
        // 5 is the state written before any child ran, and 0 or 1 comes from a child write that
        // completed.
        EXPECT_TRUE(first == 5 || first <= 1) << int(first);
        EXPECT_TRUE(std::ranges::all_of(image->state, [&](std::uint8_t b) { return b == first; }));
        // A kill can leave the temporary file behind. It is removed so the next round starts the
        // same way the first did.
        std::filesystem::remove(Native(7) + ".tmp");
    }
}

}  // namespace
