// The checks that need the game's data: declared variables and the other scripts of the archive.
#include <gtest/gtest.h>

#include "script/ScriptChecker.h"
#include "tests/script/SjisFixture.h"

namespace {

std::vector<std::string> Findings(CScriptChecker& checker, const std::string& utf8) {
    std::vector<std::string> out;
    for (const ScriptFinding& f : checker.Check(Sjis(utf8))) {
        out.push_back(std::to_string(f.line) + ": " + f.message);
    }
    return out;
}

TEST(ScriptChecker, NumbersAndVariablesAreCheckedAgainstTheDeclarations) {
    script::CVariableTable variables;
    variables.Declare("count", 0, 0, 10);
    variables.Declare(Sjis("日付"), 0, 0, 1231);
    CScriptChecker checker(nullptr, &variables);
    EXPECT_EQ((std::vector<std::string>{}),
              Findings(checker, "<Mov count,-5>\n<Add 日付,count>\n<If x,(日付>=101)>\n[x]\n<TW>"));
    EXPECT_EQ((std::vector<std::string>{
                  "1: variable \"cnt\" is not declared",
                  "2: argument 2 of \"Add\": \"cuont\" is neither a number nor a declared variable",
                  "3: argument 2 of \"If\": \"day\" is neither a number nor a declared variable",
                  "4: argument 1 of \"TW\": \"1s\" is neither a number nor a declared variable",
              }),
              Findings(checker, "<Mov cnt,1>\n<Add count,cuont>\n<If x,day==1>\n<TW 1s>\n[x]"));
    // The weather's camera, wind and leaf depth take decimal fractions too.
    EXPECT_EQ((std::vector<std::string>{}),
              Findings(checker,
                       "<WindDirection 0.002,count,-.5>\n<Leaf ON,-1.5,1>\n"
                       "<CameraPosition +2.,0,-2>"));
    EXPECT_EQ((std::vector<std::string>{
                  "1: argument 2 of \"CameraDirection\": \"1.2.3\" is neither a number nor a "
                  "declared variable",
                  "2: argument 2 of \"Leaf\": \".\" is neither a number nor a declared variable",
              }),
              Findings(checker, "<CameraDirection 0,1.2.3,0>\n<Leaf ON,.,2>"));
}

TEST(ScriptChecker, JumpsIntoOtherFilesAreFollowedInTheArchive) {
    CMemoryScriptFiles archive;
    archive.Add("chapter2.txt", Sjis("[始め]\r\ntext"));
    CScriptChecker checker(&archive, nullptr);
    EXPECT_EQ((std::vector<std::string>{
                  "2: label \"終わり\" is not in \"chapter2.txt\"",
                  "3: script \"chapter3.txt\" is not in the script archive",
              }),
              Findings(checker,
                       "<Jump 始め,CHAPTER2.TXT>\n<JumpR 終わり,chapter2.txt>\n"
                       "<Jump 始め,chapter3.txt>"));
    CScriptChecker withoutArchive(nullptr, nullptr);
    EXPECT_TRUE(Findings(withoutArchive, "<Jump x,chapter3.txt>").empty());
}

TEST(ScriptChecker, LinesTheReaderCutsOrRefusesAreReported) {
    CScriptChecker checker(nullptr, nullptr);
    std::string many = "<WorldSize 0";
    for (int i = 0; i < 40; ++i) many += ",0";
    EXPECT_EQ(
        (std::vector<std::string>{
            "1: line longer than 511 bytes: the rest is cut",
            "2: more than 40 arguments: the line is refused",
            "3: an argument longer than 259 bytes: the line is refused",
            "4: line longer than 511 bytes: the command is refused",
        }),
        Findings(checker, std::string(600, 'x') + "\n" + many + ">\n<Mov a," +
                              std::string(300, '1') + ">\n<Mov a," + std::string(600, '1') + ">"));
}

}  // namespace
