// vesperine-tool script lex and script check, run as an author runs them.
#include <gtest/gtest.h>

#include "tests/script/SjisFixture.h"
#include "tests/support/ToolRunner.h"

namespace {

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
    const ToolResult r = box.Run({"script", "lex", "a.txt"});
    EXPECT_EQ(0, r.exitCode) << r.err;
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
    ToolResult r = box.Run({"script", "check", "good.txt"});
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_EQ("", r.out);

    r = box.Run({"script", "check", "good.txt", "bad.txt"});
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
    box.WriteFile("utf8.txt", "[始まり]\n<Jump 始まり>\n<Jump 終わり>\n");
    const ToolResult r = box.Run({"script", "check", "utf8.txt"});
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ((std::vector<std::string>{"utf8.txt:3: label \"終わり\" is not in this file"}),
              Lines(r.out));
}

TEST(ScriptTool, BadArgumentsAreUsageErrors) {
    ToolSandbox box;
    EXPECT_EQ(2, box.Run({"script"}).exitCode);
    EXPECT_EQ(2, box.Run({"script", "lex"}).exitCode);
    EXPECT_EQ(2, box.Run({"script", "lex", "missing.txt"}).exitCode);
    EXPECT_EQ(2, box.Run({"script", "check"}).exitCode);
    EXPECT_EQ(2, box.Run({"script", "check", "missing.txt"}).exitCode);
}

}  // namespace
