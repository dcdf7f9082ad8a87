// The read-text record: counting markers, building, the file's scrambled name table, lookups,
// flags and their bounds, and loading a file that no longer fits the script archive.
#include <algorithm>
#include <filesystem>
#include <map>

#include "base/Record.h"
#include "persist/ReadRecord.h"
#include "platform/Files.h"
#include "resource/Archive.h"
#include "resource/ArchivePacker.h"
#include "script/ScriptLexer.h"
#include "tests/persist/PersistFixture.h"

namespace {

using persist::CReadRecord;
using persist::ReadRecordData;
using namespace std::string_view_literals;

// Tests the read-text record: counting <KW> markers, mapping a script line to its marker index,
// building the record from a script archive, the layout of its file, case-blind script lookup,
// flag bounds, and rebuilding a file that no longer matches the archive. The ReadRecordTest
// fixture packs four scripts into an archive in the sandbox. Each test then runs LoadReadRecord or
// BuildReadRecord before any flag call, because without one of them every query fails with a
// message box. A flag is addressed by a script index and a line, and the tests show it lands at
// that script's offset plus the line.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

using Members = std::vector<std::pair<std::string, std::string>>;

// A script archive of the game's format written into the test's directory and opened.
class ScriptArchive {
  public:
    // Packs the members with the game key, writes the archive under the given name in the sandbox,
    // and opens it with the same key, so the archive is ready to read once construction ends.
    ScriptArchive(const ToolSandbox& box, const std::string& fileName, Members members)
        : members(std::move(members)) {
        std::vector<ArchiveMember> packed;
        // Reads this->members, not the parameter, because the parameter has already been moved
        // into the field.
        for (const auto& [name, text] : this->members) {
            packed.push_back({name, std::vector<std::uint8_t>(text.begin(), text.end())});
        }
        const auto bytes = PackArchive(packed, true, CArchive::kGameKey);
        box.WriteFile(fileName, std::string(bytes.begin(), bytes.end()));
        archive.SetKey(CArchive::kGameKey);
        archive.Open(box.Path(fileName));
    }
    Members members;
    CArchive archive;
};

// Wraps each C string as one ScriptLine, in order, for LineIndex and MarkRead.
std::vector<script::ScriptLine> Lines(std::initializer_list<const char*> texts) {
    std::vector<script::ScriptLine> lines;
    for (const char* text : texts) lines.push_back({text});
    return lines;
}

// The number of spare flag bytes a built record carries past its counted markers; every expected
// size below is the marker total plus this.
constexpr std::size_t kSpare = 100000;
// The message box text that a query logs when no record has been loaded or built.
const std::string kNotLoaded = "ERROR\t既読情報が設定されていません\tOK";

class ReadRecordTest : public PersistTest {
  protected:
    // Points the record at the sandbox data directory and at the fixture's archive. Nothing is
    // loaded here, so each test picks Load or Build itself.
    void SetUp() override {
        PersistTest::SetUp();
        record_.SetDataDirectory(DataDir());
        record_.SetScripts(&scripts_.archive);
    }
    // Returns the record file in the sys directory, or an empty vector if it cannot be read.
    std::vector<std::uint8_t> File() const {
        return platform::ReadWholeFile(SysPath("kidoku.dat")).value_or(std::vector<std::uint8_t>{});
    }
    // Starts from -99, so a failed GetFlag shows up both as a failed expectation and as an
    // impossible flag value.
    int Flag(const CReadRecord& record, int file, int line) const {
        int value = -99;
        EXPECT_TRUE(record.GetFlag(file, line, &value));
        return value;
    }

    // main.txt holds three whole <KW> markers (<KW2> does not count), num.csv adds none, and
    // Sub.txt and end.txt hold one each, giving offsets 0, 3, 3, 4 and five counted flags. It is
    // declared before record_, so it is built first and destroyed after the record that is given
    // its address.
    ScriptArchive scripts_{box_, "Script.arc",
                           Members{{"main.txt", "a<KW>b\r\n<KW>\r\n<Mov G_x,1>c<KW><KW2>"},
                                   {"num.csv", "<KW><KW>"},
                                   {"Sub.txt", "<KW>"},
                                   {"end.txt", "<KW>\r\n#"}}};
    CReadRecord record_;
};

TEST(CountMarkersTest, OnlyWholeKwTokensCount) {
    struct Case {
        std::string_view text;
        int markers;
    };
    // Only an exact upper-case KW token counts. <KW2>, <kw> and a doubled opening bracket do not.
    // An unterminated <KW at the very end still does. A token broken by a NUL byte is skipped, and
    // the whole one after it counts.
    const Case cases[] = {{"<KW>x<KW>y<KW>z<KW2>", 3},
                          {"<kw>", 0},
                          {"<<KW>", 0},
                          {"<KW", 1},
                          {"KW>", 0},
                          {"<K\0W><KW>"sv, 1},
                          {"<Sel (a>b)><KW>", 1},
                          {"text only", 0},
                          {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.markers, persist::CountMarkersIn(Bytes(c.text))) << c.text;
}

TEST(LineIndexTest, CountsKwLinesUpToTheLineAndStopsAtTheStoryEnd) {
    const auto lines =
        Lines({"text", "<KW>", "12 numbered <KW>", "<KW>", "more", "<KW>", "#", "<KW>"});
    struct Case {
        int lineNumber;
        int index;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 3}, {6, -1}, {100, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, persist::LineIndex(lines, c.lineNumber)) << c.lineNumber;
    EXPECT_EQ(2, persist::LineIndex(std::span(lines).first(4), 100));
}

TEST_F(ReadRecordTest, WithoutASysDirectoryTheRecordIsBuiltAndWritten) {
    ASSERT_FALSE(std::filesystem::exists(box_.Dir() / "sys"));
    ASSERT_TRUE(record_.LoadReadRecord());
    const ReadRecordData& data = record_.Data();
    EXPECT_EQ((std::vector<std::string>{"main.txt", "num.csv", "Sub.txt", "end.txt"}), data.names);
    // Offsets are running marker totals: main.txt 3, num.csv 0, Sub.txt 1. The last script
    // therefore starts at 4, and its one marker brings the counted flags to 5.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 3, 3, 4}), data.offsets);
    EXPECT_EQ(5 + kSpare, data.flags.size());
    const std::vector<std::uint8_t> file = File();
    // The file holds a 4-byte count, then four 32-byte names, then four 4-byte offsets, then the
    // flags: 4 + 128 + 16 + 5 + kSpare.
    ASSERT_EQ(4 + 36 * 4 + 5 + kSpare, file.size());
    EXPECT_EQ(4u, base::Read<std::uint32_t>(file, 0));
    // Offset 136 lies past the count and the 128-byte name table, at the second offset slot, which
    // holds num.csv's 3.
    EXPECT_EQ(3u, base::Read<std::uint32_t>(file, 4 + 32 * 4 + 4));
    EXPECT_TRUE(Logged("msgbox").empty());
}

TEST_F(ReadRecordTest, TheFilesNameTableIsScrambledAndEverythingReadsBack) {
    ASSERT_TRUE(record_.BuildReadRecord());
    // Flag (0, 1) lands at 0 + 1, the byte checked just after the 148-byte head below. Flag (2, 1)
    // lands at 3 + 1 and stores -3, so flags are not limited to 0 and 1.
    ASSERT_TRUE(record_.SetFlag(0, 1, 1));
    ASSERT_TRUE(record_.SetFlag(2, 1, -3));
    ASSERT_TRUE(record_.SaveReadRecord());
    const std::vector<std::uint8_t> file = File();
    // "main" + "rook", byte by byte.
    const std::vector<std::uint8_t> stored(file.begin() + 4, file.begin() + 8);
    EXPECT_EQ((std::vector<std::uint8_t>{'m' + 'r', 'a' + 'o', 'i' + 'o', 'n' + 'k'}), stored);
    // Byte 8 of the first name lies past "main" and is a NUL, so the stored byte is the key byte
    // alone: the same 'r' that byte 0 was raised by.
    EXPECT_EQ(std::uint8_t{'r'}, file[4 + 8]);  // the NUL padding is scrambled too
    EXPECT_EQ(1, file[4 + 36 * 4 + 1]);

    // Decoding the bytes directly and loading them through a second record must both give the data
    // of the record that wrote them.
    auto decoded = persist::DecodeReadRecord(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(record_.Data(), *decoded);
    CReadRecord loaded;
    loaded.SetDataDirectory(DataDir());
    loaded.SetScripts(&scripts_.archive);
    ASSERT_TRUE(loaded.LoadReadRecord());
    EXPECT_EQ(record_.Data(), loaded.Data());
    EXPECT_EQ(-3, Flag(loaded, 2, 1));
}

TEST_F(ReadRecordTest, ScriptsAreFoundWithoutRegardToCase) {
    ASSERT_TRUE(record_.LoadReadRecord());
    EXPECT_EQ(0, record_.FindScript("MAIN.TXT"));
    EXPECT_EQ(2, record_.FindScript("sub.txt"));
    EXPECT_TRUE(Logged("msgbox").empty());
    // A name that is only a prefix of a script is not found. FindScript gives -1 and logs the
    // search failure as a message box.
    EXPECT_EQ(-1, record_.FindScript("main.tx"));
    EXPECT_EQ((std::vector<std::string>{"ERROR\t既読ファイル名が検索できませんでした\tOK"}),
              Logged("msgbox"));
}

TEST_F(ReadRecordTest, TheReadMarkTellsWhetherAPageWasReadBefore) {
    ASSERT_TRUE(record_.LoadReadRecord());
    const auto lines = Lines({"a", "<KW>", "b", "<KW>", "#"});
    EXPECT_EQ(0, record_.MarkRead("Main.txt", lines, 3));
    EXPECT_EQ(1, record_.MarkRead("main.txt", lines, 3));
    EXPECT_EQ(0, record_.MarkRead("main.txt", lines, 1));
    EXPECT_EQ(1, Flag(record_, 0, 2));
    EXPECT_EQ(0, Flag(record_, 0, 3));
    // Past the end of the story nothing is ever marked.
    EXPECT_EQ(0, record_.MarkRead("main.txt", lines, 4));
    EXPECT_EQ(0, record_.MarkRead("main.txt", lines, 4));
    EXPECT_TRUE(Logged("msgbox").empty());
}

TEST_F(ReadRecordTest, WithoutARecordEveryQueryFailsWithTheMessage) {
    int value = 5;
    // FindScript still answers 0 here. The four calls leave three copies of the not-loaded message
    // and no record file on disk.
    EXPECT_EQ(0, record_.FindScript("main.txt"));
    EXPECT_FALSE(record_.GetFlag(0, 1, &value));
    EXPECT_FALSE(record_.SetFlag(0, 1, 1));
    EXPECT_FALSE(record_.SaveReadRecord());
    EXPECT_EQ((std::vector<std::string>{kNotLoaded, kNotLoaded, kNotLoaded}), Logged("msgbox"));
    EXPECT_FALSE(std::filesystem::exists(SysPath("kidoku.dat")));
}

TEST_F(ReadRecordTest, FlagsOutsideTheRecordReadUnreadAndAreNeverWritten) {
    ASSERT_TRUE(record_.LoadReadRecord());
    const ReadRecordData before = record_.Data();
    const int total = static_cast<int>(before.flags.size());
    struct Case {
        int file;
        int line;
    };
    // Each pair lies outside the record: script -1 or 4, a negative line, or an offset plus line
    // that reaches total or beyond. For end.txt at offset 4, line total - 4 lands exactly on
    // total.
    const Case outside[] = {{-1, 1}, {4, 0}, {0, -1}, {3, total - 4}, {0, total}, {3, 1 << 30}};
    for (const Case& c : outside) {
        // SetFlag reports success outside the record yet writes nothing, and GetFlag reads such a
        // flag as 0.
        EXPECT_TRUE(record_.SetFlag(c.file, c.line, 1));
        EXPECT_EQ(0, Flag(record_, c.file, c.line)) << c.file << "," << c.line;
    }
    EXPECT_EQ(before, record_.Data());
    // The last byte of the spare area is still inside.
    EXPECT_TRUE(record_.SetFlag(3, total - 5, 1));
    EXPECT_EQ(1, Flag(record_, 3, total - 5));
}

TEST_F(ReadRecordTest, AFileForAnotherArchiveIsRebuiltKeepingUnchangedScripts) {
    ASSERT_TRUE(record_.LoadReadRecord());
    for (int line = 1; line <= 3; ++line) record_.SetFlag(0, line, 1);  // main.txt: all 3 markers
    record_.SetFlag(2, 1, 1);                                           // Sub.txt
    record_.SetFlag(3, 1, 1);  // end.txt: its flag lies in the spare bytes
    ASSERT_TRUE(record_.SaveReadRecord());

    // A patch puts a new script first, adds a marker to Sub.txt and keeps the others.
    ScriptArchive patched{box_, "Patched.arc",
                          Members{{"new.txt", "<KW><KW>"},
                                  {"main.txt", scripts_.members[0].second},
                                  {"Sub.txt", "<KW><KW>"},
                                  {"end.txt", scripts_.members[3].second}}};
    CReadRecord loaded;
    loaded.SetDataDirectory(DataDir());
    loaded.SetScripts(&patched.archive);
    ASSERT_TRUE(loaded.LoadReadRecord());
    // new.txt's two markers shift the others: main.txt now starts at 2, Sub.txt at 5 with two
    // markers, and end.txt at 7.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 2, 5, 7}), loaded.Data().offsets);
    // main.txt is unchanged but is now script 1, and it keeps all three of its flags at the new
    // offset.
    for (int line = 1; line <= 3; ++line) EXPECT_EQ(1, Flag(loaded, 1, line)) << line;
    EXPECT_EQ(0, Flag(loaded, 0, 1));
    EXPECT_EQ(0, Flag(loaded, 0, 2));
    EXPECT_EQ(0, Flag(loaded, 2, 1));  // changed: its old flags would mark other lines
    // end.txt's flag in the spare bytes moves with the script, from 4 + 1 to 7 + 1.
    EXPECT_EQ(1, Flag(loaded, 3, 1));
    EXPECT_EQ((std::vector<std::string>{
                  "kidoku.dat does not match the script archive: rebuilt, the flags of 2 of 4 "
                  "scripts kept"}),
              Logged("log"));
    // The rebuilt record is on disk at once.
    auto onDisk = persist::DecodeReadRecord(File());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(loaded.Data(), *onDisk);
}

TEST_F(ReadRecordTest, ADamagedFileIsKeptAsideAndRebuilt) {
    // The cases are an empty file, a count far larger than the file, and one 32-byte name with
    // offset 0xFFFF and no flag bytes after it.
    const std::vector<std::string> damaged = {
        "",                                  // too short for its count
        std::string("\xFF\xFF\xFF\x0F", 4),  // a count far beyond the file
        std::string("\x01\0\0\0", 4) + std::string(32, 'r') + std::string("\xFF\xFF\0\0", 4)};
    for (const std::string& content : damaged) {
        box_.WriteFile("sys/kidoku.dat", content);
        CReadRecord loaded;
        loaded.SetDataDirectory(DataDir());
        loaded.SetScripts(&scripts_.archive);
        // Each damaged file is copied to kidoku.dat.bad, replacing the copy from the previous
        // round, and a freshly built four-script record is written in its place.
        ASSERT_TRUE(loaded.LoadReadRecord());
        EXPECT_EQ(4u, loaded.Data().names.size());
        EXPECT_EQ(content, box_.ReadFile("sys/kidoku.dat.bad"));
        EXPECT_TRUE(persist::DecodeReadRecord(File()));
    }
    // One log line per damaged file.
    EXPECT_EQ(3u, Logged("log").size());
}

TEST_F(ReadRecordTest, AnUnwritableSysDirectoryStillLeavesAUsableRecord) {
    // A plain file where the directory should be: nothing can be written under it.
    box_.WriteFile("sys", "");
    // Load returns false because the file cannot be written. Even so, the built record stays
    // loaded and usable, and no message box appears.
    EXPECT_FALSE(record_.LoadReadRecord());
    EXPECT_TRUE(record_.IsLoaded());
    EXPECT_TRUE(record_.SetFlag(0, 1, 1));
    EXPECT_EQ(1, Flag(record_, 0, 1));
    EXPECT_TRUE(Logged("msgbox").empty());
}

TEST_F(ReadRecordTest, UnreadableScriptsCountNothingAndSayWhich) {
    // empty.txt has no bytes, so it counts nothing, and missing.txt is not in the archive at all.
    Members members = scripts_.members;
    members.push_back({"empty.txt", ""});
    ScriptArchive withEmpty(box_, "Empty.arc", members);
    record_.SetScripts(&withEmpty.archive);
    ASSERT_TRUE(record_.BuildReadRecord());
    // The empty script is reported while building and the missing one by CountMarkers, and each
    // yields no markers.
    EXPECT_EQ(0, record_.CountMarkers("missing.txt"));
    EXPECT_EQ((std::vector<std::string>{"empty.txt\t既読情報がありません\tOK",
                                        "missing.txt\t既読情報がありません\tOK"}),
              Logged("msgbox"));
    // empty.txt, the fifth script, starts after the five markers of the other scripts and adds
    // none of its own.
    EXPECT_EQ(5u, record_.Data().offsets[4]);
}

}  // namespace
