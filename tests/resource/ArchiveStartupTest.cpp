/*
 * Starts the headless player on a fixture game with its Script.arc, its SE archive or some script
 * tables left out. It checks the message boxes the player logs and whether it goes on to run
 * frames. Each case builds a fresh sandbox and writes the fixture. It then replaces Script.arc
 * with a compressed archive, keyed with the game's key, that holds the tables not left out, and
 * deletes the archives the case names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "resource/Archive.h"
#include "tests/resource/ResourceTestSupport.h"
#include "tests/support/FixtureGame.h"

namespace {

// The script archive's members of a game that starts.
std::vector<ArchiveMember> ScriptMembers(const std::set<std::string>& leaveOut) {
    // Each table is only as long as start-up needs to read it.
    const std::pair<const char*, const char*> files[] = {
        {"num.csv", "name,init,min,max\r\nG_seen,0,0,1\r\n"},
        {"iconlist.csv", "no,name,file\r\n0,heart,heart.bmp\r\n"},
        {"highlight.csv", "a,mask.bmp\r\n"},
        {"name_plate.csv", "a,10,20\r\n"},
        {"extra_cg.csv", "count=1\r\ncg0=ev01\r\n"},
        {"extra_bgm.csv", "count=1\r\nbgm0=BGM01\r\n"},
        {"extra_mem.csv", "count=0\r\n"},
        {"InstantChange.csv", "// no animations\r\n"},
    };
    std::vector<ArchiveMember> members;
    for (const auto& [name, text] : files) {
        // Archive names in leaveOut match no member here; they are only used for deleting files
        // below.
        if (!leaveOut.contains(name)) members.push_back({name, Bytes(text)});
    }
    return members;
}

struct StartupCase {
    const char* what;
    std::set<std::string> missing;   // archive files and script members left out
    // A backslash followed by n in these texts is expected literally in the log, not as a line
    // break.
    std::vector<std::string> boxes;  // "CAPTION\tTEXT"; "$SE" stands for the SE archive's path
    // Whether the two requested frames are logged.
    bool runs;
};

TEST(ArchiveStartupTest, MessagesOfMissingArchivesAndTables) {
    const StartupCase cases[] = {
        {"complete game", {}, {}, true},
        {"no Script.arc", {"Script.arc"}, {"ERROR\tScript.arcファイルがありません"}, false},
        {"no SE archive",
         {"Se.arc"},
         {"エラー\t$SEファイルが見当たりません\\n", "ERROR\tＳＥのアーカイブがありません"},
         false},
        {"no num.csv",
         {"num.csv"},
         {"ERROR\tスクリプトがありません\\nnum.csv", "ERROR\t変数データの読み込みに失敗しました"},
         false},
        {"no iconlist.csv",
         {"iconlist.csv"},
         {"ERROR\tスクリプトがありません\\niconlist.csv",
          "ERROR\tアイコンリストの読み込みに失敗しました"},
         false},
        {"no highlight or name plate tables",
         {"highlight.csv", "name_plate.csv"},
         {"ERROR\tスクリプトがありません\\nhighlight.csv",
          "ERROR\tマスクCSVデータの読み込みに失敗しました",
          "ERROR\tスクリプトがありません\\nname_plate.csv",
          "ERROR\t名前プレートデータの読み込みに失敗しました"},
         true},
        {"no extra_mem.csv",
         {"extra_mem.csv"},
         {"ERROR\textra_mem.csvのサイズ取得が出来ませんでした。"},
         false},
        {"no InstantChange.csv",
         {"InstantChange.csv"},
         {"ERROR\tInstantChange.csvのサイズ取得が出来ませんでした。"},
         false},
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.what);
        ToolSandbox dir;
        const std::filesystem::path game = dir.Dir() / "game";
        FixtureGame().Write(game);
        // The game's own key and compression, as the player opens Script.arc with them.
        WriteArchive(dir, "game/Script.arc", ScriptMembers(c.missing), true, CArchive::kGameKey);
        for (const char* archive : {"Script.arc", "Se.arc"}) {
            if (c.missing.contains(archive)) std::filesystem::remove(game / archive);
        }
        // Two frames are asked for. Exit code 3 marks a run that showed any error box, even when
        // the game goes on to run, as with the highlight and name plate tables.
        const ToolResult run =
            dir.Run({"headless", "--install", game.string(), "--log", "log.txt", "--frames", "2"});
        // An error box fails the run.
        ASSERT_EQ(run.exitCode, c.boxes.empty() ? 0 : 3) << run.err;

        // The box names the SE archive by its resolved absolute path, so the placeholder becomes
        // the canonical path.
        const std::string sePath = (std::filesystem::canonical(game) / "Se.arc").string();
        std::vector<std::string> expected;
        for (std::string box : c.boxes) {
            if (auto at = box.find("$SE"); at != std::string::npos) box.replace(at, 3, sePath);
            expected.push_back(box);
        }
        const std::vector<std::string> log = dir.Lines("log.txt");
        EXPECT_EQ(MessageBoxes(log), expected);
        // A game stopped by a missing file logs no frame at all.
        EXPECT_EQ(LogLines(log, "frame").size(), c.runs ? 2u : 0u);
    }
}

}  // namespace
