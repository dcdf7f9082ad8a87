/*
 * Runs the tool headless against a generated game folder to check start-up. Each case leaves out
 * some archives or script members, then compares the message boxes in the log with the expected
 * ones. It also checks whether the two requested frames were drawn. A run whose start-up fails
 * still exits with 0, so only the frame count shows whether the game went on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "resource/Archive.h"
#include "tests/resource/ResourceTestSupport.h"

namespace {

// The script archive's members of a game that starts.
std::vector<ArchiveMember> ScriptMembers(const std::set<std::string>& leaveOut) {
    // The seven members a complete script archive holds, each as small as its parser allows.
    const std::pair<const char*, const char*> files[] = {
        {"num.csv", "name,init,min,max\r\nG_seen,0,0,1\r\n"},
        {"iconlist.csv", "no,name,file\r\n0,heart,heart.bmp\r\n"},
        {"highlight.csv", "a,mask.bmp\r\n"},
        {"name_plate.csv", "a,10,20\r\n"},
        {"extra_cg.csv", "count=1\r\ncg0=ev01\r\n"},
        {"extra_bgm.csv", "count=1\r\nbgm0=BGM01\r\n"},
        {"extra_mem.csv", "count=0\r\n"},
    };
    std::vector<ArchiveMember> members;
    for (const auto& [name, text] : files) {
        if (!leaveOut.contains(name)) members.push_back({name, Bytes(text)});
    }
    return members;
}

struct StartupCase {
    const char* what;
    std::set<std::string> missing;   // archive files and script members left out
    std::vector<std::string> boxes;  // "CAPTION\tTEXT"; "$SE" stands for the SE archive's path
    bool runs;
};

TEST(StartupTest, ArchivesAndTablesAtStartUp) {
    const StartupCase cases[] = {
        {"complete game", {}, {}, true},
        {"no Script.arc", {"Script.arc"}, {"ERROR\tScript.arcファイルがありません"}, false},
        {"no SE archive",
         {"Se.arc"},
         {"エラー\t$SEファイルが見当たりません\\n", "ERROR\tＳＥのアーカイブがありません"},
         false},
        {"no num.csv",
         {"num.csv"},
         {"ERROR\tスクリプトがありません", "ERROR\t変数データの読み込みに失敗しました"},
         false},
        {"no iconlist.csv",
         {"iconlist.csv"},
         {"ERROR\tスクリプトがありません", "ERROR\tアイコンリストの読み込みに失敗しました"},
         false},
        {"no highlight or name plate tables",
         {"highlight.csv", "name_plate.csv"},
         {"ERROR\tスクリプトがありません", "ERROR\tマスクCSVデータの読み込みに失敗しました",
          "ERROR\tスクリプトがありません", "ERROR\t名前プレートデータの読み込みに失敗しました"},
         true},
        {"no extra_mem.csv",
         {"extra_mem.csv"},
         {"ERROR\textra_mem.csvのサイズ取得が出来ませんでした。"},
         false},
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh directory, so one case's archives don't reach the next.
        ScratchDir dir;
        const std::vector<std::pair<std::string, std::vector<ArchiveMember>>> archives = {
            {"Script.arc", ScriptMembers(c.missing)},
            {"Pict.arc", {}},
            {"Bgm.arc", {}},
            {"Se.arc", {}},
            {"Voice.arc", {}}};
        for (const auto& [name, members] : archives) {
            if (!c.missing.contains(name))
                dir.WriteArchive("game/" + name, members, true, CArchive::kGameKey);
        }
        const ToolRun run = RunTool(dir, {"headless", "--install", dir.Path("game"), "--log",
                                          dir.Path("log.txt"), "--frames", "2"});
        ASSERT_EQ(run.exitCode, 0) << run.err;

        // The SE message holds the archive's full path, so the expected text is built from the
        // canonical path of this run's folder.
        const std::string sePath =
            (std::filesystem::canonical(dir.Path("game")) / "Se.arc").string();
        std::vector<std::string> expected;
        for (std::string box : c.boxes) {
            if (auto at = box.find("$SE"); at != std::string::npos) box.replace(at, 3, sePath);
            expected.push_back(box);
        }
        std::vector<std::string> boxes;
        int frames = 0;
        for (const std::string& line : dir.Lines("log.txt")) {
            // Seven bytes are "msgbox\t"; the last tab field, the answer, is dropped as in
            // MessageBoxes.
            if (line.starts_with("msgbox\t")) boxes.push_back(line.substr(7, line.rfind('\t') - 7));
            if (line.starts_with("frame\t")) ++frames;
        }
        EXPECT_EQ(boxes, expected);
        // Two frames when the game starts. A failed start-up draws none, although the run still
        // exits with 0.
        EXPECT_EQ(frames, c.runs ? 2 : 0);
    }
}

}  // namespace
