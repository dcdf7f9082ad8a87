/*
 * Checks CExtraTables, which turns parsed key=value files into gallery slots, music tracks and
 * replay scenes, and loads all three from an archive. Each parser reads a "count" key and then
 * numbered keys such as cg0 or bgm1. Gallery pictures also look up per-picture timing keys. Load
 * reads the three files in turn and stops at the first one missing.
 */
#include <gtest/gtest.h>

#include "resource/Archive.h"
#include "resource/ExtraTables.h"
#include "resource/KeyValueFile.h"
#include "tests/resource/ResourceTestSupport.h"

namespace {

// Parses text into a fresh CKeyValueFile, so each test can build its input inline.
CKeyValueFile File(const std::string& text) {
    CKeyValueFile file;
    file.Parse(Bytes(text));
    return file;
}

TEST(ExtraTablesTest, GallerySlotsAndTheirPictures) {
    // cg0 names two pictures, and cg3 names twelve. ev01a carries six timing numbers, ev01b only
    // three, and ev02 six zeros.
    CKeyValueFile file = File(
        "count=4\r\n"
        "cg0=ev01a,ev01b\r\n"
        "cg1=ev02\r\n"
        "cg3=p0,p1,p2,p3,p4,p5,p6,p7,p8,p9,p10,p11\r\n"
        "ev01a=1,10,20,30,40,2500\r\n"
        "ev01b=1,2,3\r\n"
        "ev02=0,0,0,0,0,0\r\n");
    const auto slots = CExtraTables::ParseCg(file);
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[0].count, 2);
    const CgPicture& a = slots[0].pictures[0];
    EXPECT_EQ(a.name, "ev01a");
    EXPECT_EQ((std::vector<int>{a.mode, a.x, a.y, a.x2, a.y2, a.duration}),
              (std::vector<int>{1, 10, 20, 30, 40, 2500}));
    const CgPicture& b = slots[0].pictures[1];
    // ev01b has a key of its own but not six numbers, so all its fields stay zero rather than
    // taking the 1000 ms default below.
    EXPECT_EQ((std::vector<int>{b.mode, b.x, b.duration}), (std::vector<int>{0, 0, 0}))
        << "not six fields";
    EXPECT_EQ(slots[1].count, 1) << "a value without a comma is one picture";
    EXPECT_EQ(slots[1].pictures[0].duration, 0);
    EXPECT_EQ(slots[2].count, 0) << "a missing slot stays empty";
    EXPECT_EQ(slots[3].count, 10) << "pictures beyond ten are ignored";
    EXPECT_EQ(slots[3].pictures[9].name, "p9");
    // p9 has no key at all, which is the case that gets the 1000 ms default.
    EXPECT_EQ(slots[3].pictures[9].duration, 1000) << "a picture without timing shows for 1000 ms";
}

TEST(ExtraTablesTest, MusicScenesAndBadCounts) {
    CKeyValueFile music =
        File("count=2\r\nbgm0=BGM01,title\r\nbgm1=" + std::string(15, 'm') + "\r\n");
    const auto tracks = CExtraTables::ParseMusic(music);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].name, "BGM01");
    // A 15-byte track name keeps its first 10 bytes.
    EXPECT_EQ(tracks[1].name, std::string(10, 'm'));

    CKeyValueFile scenes = File("count=2\r\nmem0=replay01.txt,G_mem01\r\n");
    const auto replay = CExtraTables::ParseScenes(scenes);
    ASSERT_EQ(replay.size(), 2u);
    // The script name is cut to 10 bytes: "replay01.txt" becomes "replay01.t". mem1 is absent, so
    // slot 1 stays empty though count is 2.
    EXPECT_EQ(replay[0].script, "replay01.t");
    EXPECT_EQ(replay[0].variable, "G_mem01");
    EXPECT_EQ(replay[1].script, "");

    CKeyValueFile negative = File("count=-3\r\n");
    EXPECT_TRUE(CExtraTables::ParseMusic(negative).empty());
    CKeyValueFile huge = File("count=2000000000\r\n");
    // A count of 2000000000 is clamped to kMaxEntries, while a negative count gives no entries.
    EXPECT_EQ(CExtraTables::ParseMusic(huge).size(),
              static_cast<std::size_t>(CExtraTables::kMaxEntries));
}

TEST(ExtraTablesTest, LoadReadsTheThreeFilesOrNamesTheOneMissing) {
    RecordedMessages messages;
    ToolSandbox dir;
    const std::vector<ArchiveMember> members = {
        {"extra_cg.csv", Bytes("count=1\r\ncg0=ev01\r\n")},
        {"extra_bgm.csv", Bytes("count=1\r\nbgm0=BGM01\r\n")},
        {"extra_mem.csv", Bytes("count=1\r\nmem0=m.txt,G_m\r\n")},
    };
    WriteArchive(dir, "complete.arc", members, true, CArchive::kGameKey);
    WriteArchive(dir, "partial.arc", {members[0]}, true, CArchive::kGameKey);
    CArchive archive;
    archive.SetKey(CArchive::kGameKey);
    ASSERT_EQ(archive.Open(dir.Path("complete.arc")), 1);
    CExtraTables tables;
    ASSERT_EQ(tables.Load(archive), 1);
    EXPECT_EQ(tables.cg.size(), 1u);
    EXPECT_EQ(tables.music[0].name, "BGM01");
    EXPECT_EQ(tables.scenes[0].variable, "G_m");
    EXPECT_TRUE(messages.Boxes().empty());

    ASSERT_EQ(archive.Open(dir.Path("partial.arc")), 1);
    // partial.arc lacks both extra_bgm.csv and extra_mem.csv, yet only one box appears, naming the
    // first, so Load stops at the first failure.
    EXPECT_EQ(tables.Load(archive), 0);
    EXPECT_TRUE(tables.cg.empty()) << "earlier tables are released first";
    EXPECT_EQ(messages.Boxes(),
              std::vector<std::string>{"ERROR\textra_bgm.csvのサイズ取得が出来ませんでした。"});
}

}  // namespace
