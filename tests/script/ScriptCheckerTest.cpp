// The checks that need the game's data: declared variables and the other scripts of the archive.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "script/ScriptChecker.h"
#include "tests/script/SjisFixture.h"

namespace {

// Converts the UTF-8 script to Shift-JIS before checking and joins each finding as "line:
// message", so a whole run compares as one vector in the checker's order.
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
    EXPECT_EQ((std::vector<std::string>{"1: -5 is outside the range of \"count\" (0 to 10)"}),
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
    // A second decimal point or a point with no digits is refused, where "+2." and "-.5" above
    // pass.
    EXPECT_EQ((std::vector<std::string>{
                  "1: argument 2 of \"CameraDirection\": \"1.2.3\" is neither a number nor a "
                  "declared variable",
                  "2: argument 2 of \"Leaf\": \".\" is neither a number nor a declared variable",
              }),
              Findings(checker, "<CameraDirection 0,1.2.3,0>\n<Leaf ON,.,2>"));
}

// CHAPTER2.TXT finds chapter2.txt, so file names match whatever their case, while labels are
// looked up inside the named file.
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
    // With no archive, jumps into other files are not checked at all.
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

// A game that has exactly the names it was given.
class NamedResources final : public CGameResources {
  public:
    // Has matches kind and name exactly as given, so the set compares names case-sensitively.
    explicit NamedResources(std::set<std::pair<ResourceKind, std::string>> names)
        : names_(std::move(names)) {}
    bool Has(ResourceKind kind, std::string_view name) const override {
        return names_.contains({kind, std::string(name)});
    }

  private:
    std::set<std::pair<ResourceKind, std::string>> names_;
};

// The what text names the failing case. The findings are expected in the order the checker reports
// them.
struct RunMistake {
    const char* what;
    std::string script;  // UTF-8
    std::vector<std::string> findings;
};

// Mistakes that pass the argument counts but go wrong when the story runs, each with the line the
// author has to look at.
TEST(ScriptChecker, MistakesThatGoWrongAtRunTimeAreReportedWhereTheyAre) {
    script::CVariableTable variables;
    variables.Declare("count", 0, 0, 10);
    const NamedResources resources({{ResourceKind::Picture, "bg.bmp"},
                                    {ResourceKind::Picture, "rule.bmp"},
                                    {ResourceKind::Music, "theme.ogg"},
                                    {ResourceKind::Voice, "v1.ogg"},
                                    {ResourceKind::Movie, "op.mpg"}});
    // Only with resources given does the checker look up picture, sound and movie names.
    CScriptChecker checker(nullptr, &variables, &resources);
    const std::string page(100, 'x');
    // theme.ogg is declared as music, so playing it on an effects channel is reported. "Snow ON"
    // with no file reports its default picture, and a leaf depth of 2 reports three pictures
    // numbered 00 to 02. A depth held in a variable adds none. "Snow OFF" and "WeatherMask OFF"
    // read no picture.
    const RunMistake cases[] = {
        {"names the game has",
         "<BgSet bg.bmp>\n<SndPlay bgm01,theme.ogg>\n<SndPlay voice01,v1.ogg>\n<SndPlay bgm01,"
         "BUF>\n<MoviePlay op.mpg>\n<UpDate ImageCross,500,rule.bmp>\n<BgSet >",
         {}},
        {"pictures, sounds and movies that are not there",
         "<BgSet gone.bmp>\n<ChrSet 1,gone.bmp>\n<SndPlay se01,theme.ogg>\n<SndLoad voice02,x."
         "ogg>\n<MoviePlay ed.mpg>\n<UpDate AlphaC,mask.bmp,0,1024,ON,500>",
         {"1: \"gone.bmp\" is not in the picture archive",
          "2: \"gone.bmp\" is not in the picture archive",
          "3: \"theme.ogg\" is not in the effects archive",
          "4: \"x.ogg\" is not in the voice archive", "5: \"ed.mpg\" is not in the Movie folder",
          "6: \"mask.bmp\" is not in the picture archive"}},
        {"the pictures a weather reads",
         "<Snow ON>\n<Snow ON,flake.bmp>\n<Snow OFF,flake.bmp>\n<WeatherMask front.bmp>\n"
         "<WeatherMask OFF>\n<Leaf ON,0,2>\n<Leaf ON,0,count>\n<Leaf OFF>",
         {"1: \"yuki.bmp\" is not in the picture archive",
          "2: \"flake.bmp\" is not in the picture archive",
          "4: \"front.bmp\" is not in the picture archive",
          "6: \"chaha00.bmp\" is not in the picture archive",
          "6: \"chaha01.bmp\" is not in the picture archive",
          "6: \"chaha02.bmp\" is not in the picture archive"}},
        {"a choice without its label",
         "<SltAdd 0,行く>\n<SltAdd 1,,戻る>\n<SltAdd 2,x,残る>\n[x]",
         {"1: choice \"行く\" has no label: it is shown but cannot be taken (\"SltAdd number, "
          "label, text\")",
          "2: choice \"戻る\" has no label: it is shown but cannot be taken (\"SltAdd number, "
          "label, text\")"}},
        {"operators that are not comparisons",
         "[x]\n<If x,(count=>1)>\n<If x,count=<1>\n<If x,count==1,|,(count>=1)>",
         {"2: condition \"count=>1\": \"=>\" is not an operator; it tests equality (use ==, !=, "
          "<, <=, >, >=)",
          "3: condition \"count=<1\": \"=<\" is not an operator; it tests equality (use ==, !=, "
          "<, <=, >, >=)"}},
        {"constants the variable cannot hold",
         "[x]\n<Mov count,11>\n<Mov count,-1>\n<Mov count,10>\n<If x,count==20>",
         {"2: 11 is outside the range of \"count\" (0 to 10)",
          "3: -1 is outside the range of \"count\" (0 to 10)",
          "5: 20 is outside the range of \"count\" (0 to 10)"}},
        {"transitions without what they need",
         "<UpDate Cross>\n<UpDate Cross,>\n<UpDate Waip,x>\n<UpDate ImageCross,500>\n<UpDate "
         "Fade,500>\n<UpDate Zoom,1024,0,x>\n<UpDate>\n<UpDate Normal>",
         {"1: \"UpDate Cross\" needs 1 argument(s) after its name, 0 given",
          "2: \"UpDate Cross\" needs 1 argument(s) after its name, 0 given",
          "3: \"UpDate Waip\" needs 2 argument(s) after its name, 1 given",
          "4: \"UpDate ImageCross\" needs 2 argument(s) after its name, 1 given",
          "5: unknown transition \"Fade\": the screen changes at once",
          "6: argument 4 of \"UpDate\": \"x\" is neither a number nor a declared variable"}},
        {"an unclosed \"<\" is reported where it opens",
         "<KW\ntext\n<WinClear>\n<TW 5",
         {"1: \"<\" is not closed by \">\" on this line: the command runs on to line 3",
          "4: \"<\" is not closed by \">\" on this line"}},
        {"a page longer than the window holds",
         page + "<CR>\n" + page + "<KW>\n<WinClear>\n" + page,
         {"2: the page passes 192 characters here: the rest is not shown (clear the window with "
          "\"WinClear\" first)"}},
    };
    // Every case runs through the same checker, so state from one case would show up in the next
    // one's findings.
    for (const RunMistake& c : cases) {
        EXPECT_EQ(c.findings, Findings(checker, c.script)) << c.what;
    }
}

TEST(ScriptChecker, AUtf8FileIsNamedAsSuchInsteadOfItsSymptoms) {
    CMemoryScriptFiles archive;
    // The entry is stored as raw UTF-8 bytes without Sjis, as if packed without conversion.
    archive.Add("chapter2.txt", "[始め]\r\n本文");  // packed without conversion
    CScriptChecker checker(&archive, nullptr);
    const std::vector<ScriptFinding> own = checker.Check("【リオ】\r\n<Bogus>\r\n「やあ」");
    ASSERT_EQ(1u, own.size());
    EXPECT_EQ(1, own[0].line);
    EXPECT_EQ("this file is UTF-8, not Shift-JIS: convert it, or pack it with \"arc pack --sjis\"",
              own[0].message);
    EXPECT_EQ((std::vector<std::string>{"1: script \"chapter2.txt\" was packed as UTF-8: pack it "
                                        "with \"arc pack --sjis\""}),
              Findings(checker, "<Jump 始め,chapter2.txt>"));
    // The verdict is kept per archive entry: chapter3.txt, converted with Sjis, is not flagged.
    EXPECT_TRUE(checker.PackedAsUtf8("chapter2.txt"));
    archive.Add("chapter3.txt", Sjis("[始め]\r\n本文"));
    EXPECT_FALSE(checker.PackedAsUtf8("chapter3.txt"));
}

}  // namespace
