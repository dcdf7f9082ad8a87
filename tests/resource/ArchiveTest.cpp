/*
 * Checks the archive reader and its format helpers: the 44-byte record layout, the key scrambling
 * of the index, and round trips through the packer under each compression and key. It also opens
 * archives written by hand with records the packer never makes. HandArchive lays out the header,
 * the records, and each record's data after the index, and scrambles only the index with the key.
 * ArchiveTest's OpenFile writes such bytes to test.arc and opens them, while messages gathers any
 * boxes shown for checking.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Record.h"
#include "resource/Archive.h"
#include "resource/ArchiveFormat.h"
#include "tests/resource/ResourceTestSupport.h"

namespace {

using namespace archive_format;

struct HandRecord {
    ArchiveEntry entry;
    std::string stored;  // placed after the index unless the entry's offset is set
};

// An archive written field by field, for records the packer would never write.
std::string HandArchive(std::uint32_t count, bool compressed, std::vector<HandRecord> records,
                        std::string_view key = "") {
    // Header and records come first, and each record's stored bytes are appended after them in
    // order. A zero offset therefore takes the end of the file as it stands when that record is
    // reached.
    std::vector<std::uint8_t> file(kHeaderSize + records.size() * kEntrySize);
    base::Write<std::uint32_t>(file, kCountOffset, count);
    base::Write<std::uint32_t>(file, kCompressedOffset, compressed ? 1 : 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        ArchiveEntry& entry = records[i].entry;
        if (entry.offset == 0) entry.offset = static_cast<std::uint32_t>(file.size());
        // A zero stored size takes the data's length, so a record with empty data keeps a stored
        // size of zero.
        if (entry.storedSize == 0)
            entry.storedSize = static_cast<std::uint32_t>(records[i].stored.size());
        EncodeEntry(entry, std::span<std::uint8_t, kEntrySize>(
                               file.data() + kHeaderSize + i * kEntrySize, kEntrySize));
        file.insert(file.end(), records[i].stored.begin(), records[i].stored.end());
    }
    // Only the index is scrambled; the stored data stays as written.
    Scramble(std::span(file).subspan(kHeaderSize, records.size() * kEntrySize), key);
    return Text(file);
}

class ArchiveTest : public ::testing::Test {
  protected:
    CArchive OpenFile(const std::string& bytes, std::string_view key = "") {
        dir.WriteFile("test.arc", bytes);
        CArchive archive;
        archive.SetKey(key);
        // Opening must succeed in every test that uses this, whatever the records hold.
        EXPECT_EQ(archive.Open(dir.Path("test.arc")), 1);
        return archive;
    }

    // Gathers the message boxes shown during the test so Boxes() can be compared.
    RecordedMessages messages;
    ToolSandbox dir;
};

TEST(ArchiveFormatTest, RecordFieldsSitAtTheirOffsets) {
    // Field values whose bytes all differ show where each field lands and in which byte order.
    ArchiveEntry entry{"main.txt", 0x01020304, 0x05060708, 0x0A0B0C0D};
    std::array<std::uint8_t, kEntrySize> bytes{};
    EncodeEntry(entry, bytes);
    EXPECT_EQ(kEntrySize, 44u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 9),
              std::string("main.txt\0", 9));
    // The name sits in bytes 0 to 31 with a NUL at 31. Size, stored size and offset follow as
    // little-endian words at 32, 36 and 40.
    EXPECT_EQ(bytes[31], 0);
    EXPECT_EQ(bytes[32], 0x04);
    EXPECT_EQ(bytes[35], 0x01);
    EXPECT_EQ(bytes[36], 0x08);
    EXPECT_EQ(bytes[40], 0x0D);
    EXPECT_EQ(bytes[43], 0x0A);
    const ArchiveEntry back = DecodeEntry(bytes);
    EXPECT_EQ(back.name, "main.txt");
    EXPECT_EQ(back.size, entry.size);
    EXPECT_EQ(back.storedSize, entry.storedSize);
    EXPECT_EQ(back.offset, entry.offset);
}

TEST(ArchiveFormatTest, ANameFieldWithoutNulKeeps31Bytes) {
    std::array<std::uint8_t, kEntrySize> bytes{};
    std::fill_n(bytes.begin(), kNameField, 'x');
    // Without a NUL the field's last byte is dropped, so a decoded name is at most 31 bytes.
    EXPECT_EQ(DecodeEntry(bytes).name, std::string(31, 'x'));
}

TEST(ArchiveFormatTest, TheKeyIsSubtractedWhenPackingAndAddedWhenOpening) {
    std::vector<std::uint8_t> bytes = {10, 20, 30, 40};
    Scramble(bytes, "AB");
    // Key bytes repeat over the data and wrap modulo 256: 10 - 'A' is 10 - 65 = -55, stored as
    // 201.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{10 - 'A' + 256, 20 - 'B' + 256, 30 - 'A' + 256,
                                                40 - 'B' + 256}));
    Unscramble(bytes, "AB");
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{10, 20, 30, 40}));
}

struct PackCase {
    bool compressed;
    const char* key;
    const char* name;
};

// Runs the round trip once for each PackCase, with its name as the test's suffix.
class ArchiveRoundTrip : public ArchiveTest, public ::testing::WithParamInterface<PackCase> {};

TEST_P(ArchiveRoundTrip, MembersAreFoundWithoutRegardToCaseAndReadByteForByte) {
    std::string picture;
    // Mostly 0x40, with every seventh byte taken from the low byte of i, 3000 bytes in all.
    for (int i = 0; i < 3000; ++i) picture += static_cast<char>(i % 7 == 0 ? i : 0x40);
    const std::vector<ArchiveMember> members = {
        {"Title_BG.bmp", Bytes(picture)},
        {"main.txt", Bytes(Sjis("【ミレイ】\r\nこんにちは。<KW>\r\n"))},
        {Sjis("背景Ａ.bmp"), Bytes(std::string("\0\1\2\3", 4))},
    };
    WriteArchive(dir, "game.arc", members, GetParam().compressed, GetParam().key);
    CArchive archive;
    archive.SetKey(GetParam().key);
    ASSERT_EQ(archive.Open(dir.Path("game.arc")), 1);
    EXPECT_TRUE(archive.IsLoaded());
    EXPECT_EQ(archive.IsCompressed(), GetParam().compressed);

    // The same names in another case; in the Shift-JIS name only the ASCII extension changes.
    const std::string names[] = {"TITLE_bg.BMP", "MAIN.TXT", Sjis("背景Ａ.BMP")};
    for (std::size_t i = 0; i < members.size(); ++i) {
        std::uint32_t size = 0;
        ASSERT_EQ(archive.GetSize(names[i], &size), 1) << i;
        EXPECT_EQ(size, members[i].data.size());
        // Four 0xCC bytes past the member's size catch any write beyond the span given to Read.
        std::vector<std::uint8_t> data(size + 4, 0xCC);
        ASSERT_EQ(archive.Read(names[i], std::span(data).first(size)), 1);
        EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.begin() + size), members[i].data);
        EXPECT_EQ(data[size], 0xCC) << "nothing is written past the member";
        // Position is the record's place in index order, the same as its place in members.
        EXPECT_EQ(archive.Position(names[i]), static_cast<std::int32_t>(i));
        EXPECT_EQ(archive.Find(names[i])->name, members[i].name);
    }
    // Preset to 7 to show that a miss sets the size to 0.
    std::uint32_t size = 7;
    EXPECT_EQ(archive.GetSize("missing.txt", &size), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(archive.ReadAll("missing.txt"));
    EXPECT_EQ(archive.Position("missing.txt"), -1);
    EXPECT_TRUE(messages.Boxes().empty()) << "a missing member is silent";
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveRoundTrip,
                         ::testing::Values(PackCase{false, "", "RawPlain"},
                                           PackCase{false, CArchive::kGameKey, "RawKeyed"},
                                           PackCase{true, "", "LzssPlain"},
                                           PackCase{true, CArchive::kGameKey, "LzssKeyed"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ArchiveTest, TheKeyHidesTheNamesAndAWrongKeyFindsNothing) {
    WriteArchive(dir, "plain.arc", {{"main.txt", Bytes("x")}}, false, "");
    WriteArchive(dir, "keyed.arc", {{"main.txt", Bytes("x")}}, false, CArchive::kGameKey);
    // With no key the name lies in the file as plain text; with the game's key it does not.
    EXPECT_NE(dir.ReadFile("plain.arc").find("main.txt"), std::string::npos);
    EXPECT_EQ(dir.ReadFile("keyed.arc").find("main.txt"), std::string::npos);
    CArchive archive;
    archive.SetKey("OTHERKEY");
    // A wrong key still opens the archive, but the names come out garbled, so nothing matches.
    ASSERT_EQ(archive.Open(dir.Path("keyed.arc")), 1);
    EXPECT_EQ(archive.Find("main.txt"), nullptr);
}

TEST_F(ArchiveTest, AnEmptyIndexOpensAndFindsNothing) {
    // Count 0 and no records: the archive is still loaded, with nothing to find.
    CArchive archive = OpenFile(HandArchive(0, true, {}));
    EXPECT_TRUE(archive.IsLoaded());
    EXPECT_TRUE(archive.Records().empty());
    EXPECT_EQ(archive.Find("main.txt"), nullptr);
}

TEST_F(ArchiveTest, ARecordStoredWithSizeZeroIsMissing) {
    CArchive archive = OpenFile(HandArchive(
        2, false, {{{"empty.txt", 0, 0, 0}, ""}, {{"big.txt", 1, 0x80000000u, 8}, ""}}));
    EXPECT_EQ(archive.Records().size(), 2u);
    EXPECT_EQ(archive.Find("empty.txt"), nullptr);
    EXPECT_EQ(archive.Find("big.txt"), nullptr) << "a stored size negative as a signed number";
}

TEST_F(ArchiveTest, OfTwoNamesDifferingInCaseTheLaterWins) {
    CArchive archive =
        OpenFile(HandArchive(2, false, {{{"Face.bmp", 5}, "first"}, {{"FACE.BMP", 6}, "second"}},
                             CArchive::kGameKey),
                 CArchive::kGameKey);
    // A lookup ignoring case yields the second record, while Records() keeps both, in order, under
    // their stored names.
    EXPECT_EQ(Text(*archive.ReadAll("face.bmp")), "second");
    EXPECT_EQ(archive.Position("Face.bmp"), 1);
    EXPECT_EQ(archive.Records().size(), 2u);
    EXPECT_EQ(archive.Records()[0].name, "Face.bmp");
}

TEST_F(ArchiveTest, ALzssCopyRunningPastTheSizeStopsAtTheSize) {
    // A literal "a", then a copy of 18 bytes from the byte just written: 19 bytes for a member
    // of 10.
    CArchive archive = OpenFile(HandArchive(1, true,
                                            {{{"a.txt", 10},
                                              std::string("\x01"
                                                          "a\xEE\xFF",
                                                          4)}}));
    // Only 10 bytes are asked for from a 16-byte buffer. The copy stops at 10 and the last six
    // keep 0xCC.
    std::vector<std::uint8_t> data(16, 0xCC);
    ASSERT_EQ(archive.Read("a.txt", std::span(data).first(10)), 1);
    EXPECT_EQ(Text(data), std::string(10, 'a') + std::string(6, '\xCC'));
}

TEST_F(ArchiveTest, BrokenIndexesNeverReadOutsideTheFile) {
    const std::string good = "good";
    struct Case {
        const char* what;
        std::string file;
        std::size_t records;
        bool readable;  // "good.txt"
    };
    std::string truncated =
        HandArchive(2, false, {{{"good.txt", 4}, good}, {{"next.txt", 4}, good}});
    // The header, the whole first record and 20 bytes of the second.
    truncated.resize(kHeaderSize + kEntrySize + 20);
    // The stored data follows the two records, so cutting inside the second record loses it too.
    const Case cases[] = {
        {"count beyond the records", HandArchive(0xFFFFFFFFu, false, {{{"good.txt", 4}, good}}), 1,
         true},
        {"index cut inside a record", truncated, 1, false},
        {"file shorter than its header", std::string("\x05\0\0", 3), 0, false},
        {"offset beyond the file", HandArchive(1, false, {{{"good.txt", 4, 4, 0x7FFFFFF0}, good}}),
         1, false},
        {"stored size beyond the file",
         HandArchive(1, false, {{{"good.txt", 4, 0x7FFFFFF0, 0}, good}}), 1, false},
        {"raw size beyond the stored bytes", HandArchive(1, false, {{{"good.txt", 9}, good}}), 1,
         false},
        {"compressed size beyond any expansion", HandArchive(1, true, {{{"good.txt", 37}, good}}),
         1, false},
    };
    // A count beyond the records present reads only those records, and a 3-byte file has no room
    // for a header. Each other case gives good.txt an offset, stored size or expanded size that
    // the file's bytes cannot supply, so good.txt is missing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArchive file = OpenFile(c.file);
        const std::vector<std::uint8_t> bytes = Bytes(c.file);
        CArchive image;
        // The same bytes opened from memory must behave exactly as the file does.
        image.OpenImage(bytes);
        for (const CArchive* archive : {&file, &image}) {
            EXPECT_EQ(archive->Records().size(), c.records);
            // A record the file cannot back is missing, so no caller allocates what it claims.
            std::uint32_t size = 0;
            EXPECT_EQ(archive->GetSize("good.txt", &size) == 1, c.readable);
            std::vector<std::uint8_t> data(64);
            // With the size of 0 left by a failed GetSize, Read must still fail rather than
            // succeed with nothing.
            EXPECT_EQ(archive->Read("good.txt", std::span(data).first(size)) == 1, c.readable);
            if (c.readable) {
                EXPECT_EQ(Text({data.begin(), data.begin() + size}), good);
            }
        }
    }
}

TEST_F(ArchiveTest, ALzssStreamEndingEarlyLeavesZeroBytes) {
    // Two literals, then the stream ends; the member claims 6 bytes.
    CArchive archive = OpenFile(HandArchive(1, true, {{{"short.bin", 6}, "\xFFxy"}}));
    // The member is still returned, padded with zero bytes to its claimed 6.
    auto data = archive.ReadAll("short.bin");
    ASSERT_TRUE(data);
    EXPECT_EQ(Text(*data), std::string("xy\0\0\0\0", 6));
}

TEST_F(ArchiveTest, AMissingArchiveFileIsReportedWithItsPath) {
    CArchive archive;
    // A missing file makes Open return 0 and leaves the archive unloaded.
    EXPECT_EQ(archive.Open(dir.Path("none.arc")), 0);
    EXPECT_FALSE(archive.IsLoaded());

    WriteArchive(dir, "gone.arc", {{"a.txt", Bytes("abc")}}, false, "");
    ASSERT_EQ(archive.Open(dir.Path("gone.arc")), 1);
    std::filesystem::remove(dir.Path("gone.arc"));
    // Reading after the file went away also fails, and it shows the same box as a missing archive.
    // A missing member, by contrast, shows none.
    EXPECT_FALSE(archive.ReadAll("a.txt"));
    EXPECT_EQ(messages.Boxes(),
              (std::vector<std::string>{
                  "エラー\t" + dir.Path("none.arc") + "ファイルが見当たりません\\n",
                  "エラー\t" + dir.Path("gone.arc") + "ファイルが見当たりません\\n"}));
}

}  // namespace
