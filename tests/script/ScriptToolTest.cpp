// vesperine-tool script lex and script check, run as an author runs them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/script/SjisFixture.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

// Splits on '\n' only; text after the last newline is dropped, and empty output gives an empty
// list, which the tests rely on when comparing whole outputs.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(text.substr(start, nl - start));
    }
    return lines;
}

TEST(ScriptTool, LexPrintsLinesThenLabelsEscaped) {
    ToolSandbox box;
    box.WriteFile("a.txt",
                  Sjis("【花子】こんにちは\\\t<KW>\r\n[始まり]\r\n<SltAdd 0,\r\n始まり,行く>\r\n"
                       "// comment\r\n#"));
    // Runs the tool in the sandbox as a command line would, capturing exit code, stdout and
    // stderr.
    const ToolResult r = box.Run({"script", "lex", "a.txt"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    // Each line is "index, source line, text"; one source line may yield several lines (name,
    // message, command), a comment line yields none, backslash, tab and CR LF are escaped, and
    // labels follow with the index of the line after them.
    EXPECT_EQ((std::vector<std::string>{
                  "0\t1\t【花子】",
                  "1\t1\tこんにちは\\\\\\t",
                  "2\t1\t<KW>",
                  "3\t4\t<SltAdd 0,\\r\\n始まり,行く>",
                  "4\t6\t#",
                  "label\t始まり\t3",
              }),
              Lines(r.out));
}

TEST(ScriptTool, CheckReportsEachFindingWithFileAndLine) {
    ToolSandbox box;
    box.WriteFile("good.txt", Sjis("[top]\r\n<Mov a,1>\r\n<If top,a==1>\r\n<Jump top>\r\n"));
    box.WriteFile("bad.txt", Sjis("<Jump nowhere>\r\n<Bogus>\r\n\r\n<Mov a>\r\n<SndStop bgm9>\r\n"
                                  "<If top,a,&>\r\n[top]\r\n[top]\r\n<SltAdd 0,gone,行く>\r\n"));
    // A clean file prints nothing and exits 0.
    ToolResult r = box.Run({"script", "check", "good.txt"});
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_EQ("", r.out);

    // Findings use 1-based source line numbers, so the blank third line is counted though it has
    // none; a label used before its definition is not a finding, while a second definition of it
    // is.
    r = box.Run({"script", "check", "good.txt", "bad.txt"});
    // Exit code 1 means findings were printed, kept apart from 2, which means bad usage.
    EXPECT_EQ(1, r.exitCode) << r.err;
    EXPECT_EQ((std::vector<std::string>{
                  "bad.txt:1: label \"nowhere\" is not in this file",
                  "bad.txt:2: unknown command \"Bogus\"",
                  "bad.txt:4: \"Mov\" needs 2 argument(s), 1 given",
                  "bad.txt:5: unknown sound channel \"bgm9\"",
                  "bad.txt:6: condition \"a\" has no comparison operator: it is false",
                  "bad.txt:6: \"If\" ends with a connector: its last group never jumps",
                  "bad.txt:8: label \"top\" is defined again: jumps go to the first",
                  "bad.txt:9: label \"gone\" is not in this file",
              }),
              Lines(r.out));
}

TEST(ScriptTool, CheckReadsUtf8SourcesAsThePackerConvertsThem) {
    ToolSandbox box;
    // Written in plain UTF-8 with LF ends, yet the Japanese labels still match, so the check
    // converts sources first.
    box.WriteFile("utf8.txt", "[始まり]\n<Jump 始まり>\n<Jump 終わり>\n");
    const ToolResult r = box.Run({"script", "check", "utf8.txt"});
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ((std::vector<std::string>{"utf8.txt:3: label \"終わり\" is not in this file"}),
              Lines(r.out));
}

TEST(ScriptTool, CheckWithAnInstallationUsesItsVariablesAndScripts) {
    ToolSandbox box;
    FixtureGame game;
    game.scriptFiles = {{"num.csv", "name,init,min,max\n好感度,0,0,10\n"},
                        {"chapter2.txt", "[始め]\n本文\n"}};
    game.Write(box.Dir() / "game");
    box.WriteFile("main.txt",
                  Sjis("<Mov 好感度,3>\n<Add 好感度,x>\n<Inc 信頼>\n<Jump 始め,chapter2.txt>\n"
                       "<Jump 終わり,chapter2.txt>\n<JumpR 始め,chapter3.txt>\n"));
    // With --install the check also reads the game's num.csv and Script.arc, so variables and
    // labels in other packed scripts can be checked.
    ToolResult r = box.Run({"script", "check", "--install", "game", "main.txt"});
    EXPECT_EQ(1, r.exitCode) << r.err;
    EXPECT_EQ(
        (std::vector<std::string>{
            "main.txt:2: argument 2 of \"Add\": \"x\" is neither a number nor a declared variable",
            "main.txt:3: variable \"信頼\" is not declared",
            "main.txt:5: label \"終わり\" is not in \"chapter2.txt\"",
            "main.txt:6: script \"chapter3.txt\" is not in the script archive",
        }),
        Lines(r.out));
    // An install directory with no Script.arc is a usage error, exit 2, reported on stderr.
    r = box.Run({"script", "check", "--install", "nowhere", "main.txt"});
    EXPECT_EQ(2, r.exitCode);
    EXPECT_NE(std::string::npos, r.err.find("no Script.arc in nowhere")) << r.err;
}

// A game made the way a new author makes one, with the mistakes that otherwise show only when it
// runs (or never): `script check --install` alone checks the game and every script it packs.
TEST(ScriptTool, CheckOfAnInstalledGameFindsWhatWouldGoWrongWhenItRuns) {
    ToolSandbox box;
    FixtureGame game;
    // Only these four pictures go into Pict.arc, so any other picture a script or table names is
    // missing.
    for (const char* name : {"bg.bmp", "SYSWIN.BMP", "title_BG.bmp", "title_parts.bmp"}) {
        game.pictures.push_back({name, SolidBmp(8, 8, 10, 20, 30)});
    }
    game.Write(box.Dir() / "game");
    // The scripts and tables as the author packs them: the first script and the variables
    // converted to Shift-JIS, the second script left in UTF-8.
    box.WriteFile("src/main.txt",
                  Sjis("<BgSet bg.bmp>\r\n<ChrSet 1,chara.bmp>\r\n<SndPlay bgm01,theme.ogg>\r\n"
                       "<SltAdd 0,行く>\r\n<SltRun>\r\n<If 終,(好感度=>1)>\r\n<Mov 好感度,20>\r\n"
                       "<UpDate Cross>\r\n<KW\r\nテキスト\r\n<WinClear>\r\n[終]\r\n"
                       "<Jump 始め,chapter2.txt>\r\n#\r\n"));
    box.WriteFile("src/chapter2.txt", "[始め]\r\n本文<KW>\r\n#\r\n");
    box.WriteFile("src/num.csv", Sjis("name,init,min,max\r\n好感度,0,0,10\r\n"));
    box.WriteFile("src/highlight.csv", "nobody,none.bmp\r\n");
    // Packed without --sjis, each file is stored as given, so chapter2.txt stays UTF-8 inside
    // Script.arc.
    std::vector<std::string> pack = {"arc",
                                     "pack",
                                     "game/Script.arc",
                                     "src/main.txt",
                                     "src/chapter2.txt",
                                     "src/num.csv",
                                     "src/highlight.csv"};
    // Each remaining table gets a bare header-like line; none of them adds a finding to the list
    // expected below.
    for (const char* table : {"iconlist.csv", "name.csv", "name_plate.csv", "extra_cg.csv",
                              "extra_bgm.csv", "extra_mem.csv", "InstantChange.csv"}) {
        box.WriteFile(std::string("src/") + table, "x,y\r\n");
        pack.push_back(std::string("src/") + table);
    }
    ASSERT_EQ(0, box.Run(pack).exitCode);

    // With no script named, every script in the archive is checked, after the findings about the
    // installation itself, which begin with "game:".
    ToolResult r = box.Run({"script", "check", "--install", "game"});
    EXPECT_EQ(1, r.exitCode) << r.err;
    const std::string kUtf8Packed = "was packed as UTF-8: pack it with \"arc pack --sjis\"";
    EXPECT_EQ(
        (std::vector<std::string>{
            "game: picture \"logo.bmp\" is not in Pict.arc",
            "game: table \"highlight.csv\" names \"none.bmp\", which is not in Pict.arc",
            "main.txt:2: \"chara.bmp\" is not in the picture archive",
            "main.txt:3: \"theme.ogg\" is not in the music archive",
            "main.txt:4: choice \"行く\" has no label: it is shown but cannot be taken (\"SltAdd "
            "number, label, text\")",
            "main.txt:6: condition \"好感度=>1\": \"=>\" is not an operator; it tests equality "
            "(use ==, !=, <, <=, >, >=)",
            "main.txt:7: 20 is outside the range of \"好感度\" (0 to 10)",
            "main.txt:8: \"UpDate Cross\" needs 1 argument(s) after its name, 0 given",
            "main.txt:9: \"<\" is not closed by \">\" on this line: the command runs on to line 11",
            "main.txt:13: script \"chapter2.txt\" " + kUtf8Packed,
            "chapter2.txt:1: this file is UTF-8, not Shift-JIS: convert it, or pack it with "
            "\"arc pack --sjis\"",
        }),
        Lines(r.out));

    // A source checked on its own is converted as the packer would; its packed copy is not.
    r = box.Run({"script", "check", "--install", "game", "src/chapter2.txt"});
    // Checking a source file on its own converts it, so its labels resolve, and only its packed
    // copy is reported.
    EXPECT_EQ(1, r.exitCode) << r.err;
    EXPECT_EQ(
        (std::vector<std::string>{"src/chapter2.txt:1: its copy in Script.arc " + kUtf8Packed}),
        Lines(r.out));
}

// The reference authors read lists every command the parser knows, so the two cannot drift.
TEST(ScriptTool, TheScriptReferenceDescribesEveryCommandOfTheParser) {
    ToolSandbox box;
    const ToolResult r = box.Run({"script", "commands"});
    ASSERT_EQ(0, r.exitCode) << r.err;
    // VESPERINE_DOCS comes from the build, and the reference is read whole into one string.
    std::ifstream in(std::string(VESPERINE_DOCS) + "/scripting.md");
    std::stringstream reference;
    reference << in.rdbuf();
    const std::vector<std::string> commands = Lines(r.out);
    ASSERT_FALSE(commands.empty());
    for (const std::string& line : commands) {
        // The name is the first tab-separated field of each line of "script commands"; it must
        // appear in backticks somewhere in the reference.
        const std::string name = line.substr(0, line.find('\t'));
        EXPECT_NE(std::string::npos, reference.str().find("`" + name + "`")) << name;
    }
}

TEST(ScriptTool, BadArgumentsAreUsageErrors) {
    ToolSandbox box;
    // Every malformed call exits 2: no subcommand, no file, a file that does not exist, or
    // --install with no directory after it.
    EXPECT_EQ(2, box.Run({"script"}).exitCode);
    EXPECT_EQ(2, box.Run({"script", "lex"}).exitCode);
    EXPECT_EQ(2, box.Run({"script", "lex", "missing.txt"}).exitCode);
    EXPECT_EQ(2, box.Run({"script", "check"}).exitCode);
    EXPECT_EQ(2, box.Run({"script", "check", "missing.txt"}).exitCode);
    EXPECT_EQ(2, box.Run({"script", "check", "a.txt", "--install"}).exitCode);
}

}  // namespace
