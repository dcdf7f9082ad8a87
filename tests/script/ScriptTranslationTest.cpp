// The scripts' message lines through gettext's PO files: what the export lists, what the import
// changes (and everything it leaves alone), and a translated sample game played headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tests/script/SjisFixture.h"
#include "tests/support/ToolRunner.h"
#include "tools/ScriptTranslation.h"

namespace {

// Only message text is replaced: the text after a command or a block comment on the same line
// changes, while command arguments, line comments, name lines and SltAdd's choice text stay in
// Shift-JIS.
TEST(ScriptTranslation, OnlyMessageLinesChangeAndCommandsCommentsAndNamesStay) {
    // "宵刻" stands in a command's arguments, a comment, a name line and two message lines.
    const std::string script = Sjis(
        "【宵刻】\r\n<WinRubi 宵刻,よいどき>宵刻<CR>\r\n// 宵刻\r\n/* 宵刻 */宵刻\r\n"
        "「はい」<KW>\r\n<SltAdd 0,はい,「はい」>\r\n#\r\n");
    const std::map<std::string, std::string> translations = {{Sjis("宵刻"), "Dusk"},
                                                             {Sjis("「はい」"), "\"Yes\""}};
    // ASCII bytes are the same in Shift-JIS, so the English replacements sit in the Sjis
    // expectation unchanged.
    EXPECT_EQ(Sjis("【宵刻】\r\n<WinRubi 宵刻,よいどき>Dusk<CR>\r\n// 宵刻\r\n/* 宵刻 */Dusk\r\n"
                   "\"Yes\"<KW>\r\n<SltAdd 0,はい,「はい」>\r\n#\r\n"),
              TranslateScript(script, translations));
    // With no translations the bytes come back exactly as given.
    EXPECT_EQ(script, TranslateScript(script, {}));
}

TEST(ScriptTranslation, TheExportListsEachTextOnceWithEveryPlace) {
    const std::string po =
        ExportPo({{"a.txt", Sjis("「\"いる\"」<KW>\r\n<WinClear>\r\n「\"いる\"」<KW>\r\n#\r\n")},
                  {"b.txt", Sjis("\r\n「\"いる\"」\r\nほかの行\r\n")}});
    // The same text seen three times gives one entry listing every place, with quotes escaped; the
    // blank first line of b.txt still counts, so its text is b.txt:2.
    EXPECT_NE(std::string::npos,
              po.find("#: a.txt:1 a.txt:3 b.txt:2\nmsgid \"「\\\"いる\\\"」\"\nmsgstr \"\"\n"))
        << po;
    EXPECT_NE(std::string::npos, po.find("#: b.txt:3\nmsgid \"ほかの行\"\n")) << po;
    // Commands and the end-of-story line never become entries.
    EXPECT_EQ(std::string::npos, po.find("WinClear"));
    EXPECT_EQ(std::string::npos, po.find("msgid \"#\""));
}

TEST(ScriptTranslation, TheImportTakesTranslatedEntriesAndNamesTheLineOfABadOne) {
    std::string error;
    const auto read = ReadPoTranslations(
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "msgid \"一\"\nmsgstr \"One \"\n\"\\\"1\\\"\"\n\n"
        "#, fuzzy\nmsgid \"二\"\nmsgstr \"Two\"\n\n"
        "msgid \"三\"\nmsgstr \"\"\n",
        &error);
    ASSERT_TRUE(read) << error;
    // The header entry, the fuzzy entry and the untranslated one are dropped; continuation strings
    // are joined, and keys come back in Shift-JIS.
    EXPECT_EQ((std::map<std::string, std::string>{{Sjis("一"), "One \"1\""}}), *read);

    const struct {
        const char* po;
        const char* error;
    } bad[] = {
        {"msgid \"一\"\nmsgstr Two\n", "line 2: not a PO line"},
        {"msgid \"一\"\nmsgstr \"a\\nb\"\n", "line 1: the text has no Shift-JIS form on one line"},
        {"msgid \"一\"\nmsgstr \"\xF0\x9F\x8C\x99\"\n",
         "line 1: the text has no Shift-JIS form on one line"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.po);
        error.clear();
        EXPECT_FALSE(ReadPoTranslations(c.po, &error));
        EXPECT_EQ(c.error, error);
    }
}

// Clicks every two seconds through the first pages of the sample game.
std::string Clicks() {
    std::string events;
    // Clicks at frames 60, 120 and so on up to 360, six in all, each at the same point.
    for (int frame = 60; frame <= 360; frame += 60) {
        events += "at " + std::to_string(frame) + " lbuttonup 230 260\n";
    }
    return events;
}

TEST(ScriptTranslation, ATranslatedSampleGamePlaysLikeTheOriginalWithItsLineChanged) {
    ToolSandbox box;
    ASSERT_EQ(0, box.InstallSampleGame("game").exitCode);
    ASSERT_EQ(0, box.Run({"script", "export", "game/Script.arc", "game.po"}).exitCode);
    std::string po = box.ReadFile("game.po");
    std::set<std::string> ids;
    for (const std::string& l : box.Lines("game.po")) {
        if (!l.starts_with("msgid ")) continue;
        // Each text must appear as a msgid only once across the whole exported game.
        EXPECT_TRUE(ids.insert(l).second) << l << " twice";
    }
    EXPECT_GT(ids.size(), 60u);  // the sample game's message lines, the header aside
    const std::string line = "msgid \"空はゆっくりと色を変えていく。\"\nmsgstr \"\"";
    const std::size_t at = po.find(line);
    ASSERT_NE(std::string::npos, at) << po;
    po.replace(at, line.size(),
               "msgid \"空はゆっくりと色を変えていく。\"\nmsgstr \"The sky slowly turns.\"");
    box.WriteFile("game.po", po);
    // The whole game is copied, so the translated install differs only in the Script.arc the
    // import writes.
    std::filesystem::copy(box.Dir() / "game", box.Dir() / "translated",
                          std::filesystem::copy_options::recursive);
    const ToolResult imported =
        box.Run({"script", "import", "game/Script.arc", "game.po", "translated/Script.arc"});
    ASSERT_EQ(0, imported.exitCode) << imported.err;

    box.WriteFile("events.txt", Clicks());
    auto play = [&](const std::string& game) {
        const ToolResult run =
            box.Run({"headless", "--install", game, "--script", "main.txt", "--frames", "400",
                     "--events", "events.txt", "--trace", game + ".trace",
                     "--allow-waiting"});  // the first pages are enough
        EXPECT_EQ(0, run.exitCode) << run.err;
        return box.Lines(game + ".trace");
    };
    const std::vector<std::string> original = play("game");
    const std::vector<std::string> translated = play("translated");
    // The same clicks give traces of equal length, so they can be compared line by line.
    ASSERT_EQ(original.size(), translated.size());
    int changed = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        if (original[i] == translated[i]) continue;
        ++changed;
        EXPECT_TRUE(original[i].ends_with("\t空はゆっくりと色を変えていく。")) << original[i];
        EXPECT_TRUE(translated[i].ends_with("\tThe sky slowly turns.")) << translated[i];
    }
    // Exactly one trace line differs: the translated message, with everything else played the
    // same.
    EXPECT_EQ(1, changed);
}

}  // namespace
