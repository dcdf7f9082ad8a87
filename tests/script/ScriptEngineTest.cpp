// Loading scripts, reading lines, the parser's own actions and flow control, on the headless
// backend (message boxes are logged).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/System.h"
#include "platform/headless/HeadlessSystem.h"
#include "resource/Archive.h"
#include "script/ScriptEngine.h"
#include "tests/script/SjisFixture.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ScopedTempDir.h"

namespace {

using script::StepCode;

// The box the headless log holds after a JumpR is refused because 99 calls are already nested; its
// fields are tab-separated, as the tests compare them line by line.
const std::string kOverflow = "msgbox\tERROR\tJumpRのスタック数がオーバーしました。\tOK";
// The box logged when a Return finds no call to return to, either with nothing ever called or
// after JumpClear has emptied the stack.
const std::string kMismatch = "msgbox\tERROR\tJumpRのスタック数とReturnが一致しません。\tOK";
// The box of a script the archive lacks, naming it.
std::string NoSize(const std::string& script) {
    // The line break inside the box text reaches the log as a backslash followed by n, so each box
    // stays one log line for Boxes to compare.
    return "msgbox\tERROR\tスクリプトサイズが取得できませんでした\\n" + script + "\tOK";
}

// Each test gets a fresh headless system that logs boxes to a file in its own temporary directory,
// an in-memory script store, and an engine reading from that store.
class ScriptEngineTest : public ::testing::Test {
  protected:
    // The system is installed before any engine call that might show a box; a, b and c are clamped
    // to -100..100, r gets a wide range for Rnd, and big spans all of int32 so wrapping can be
    // seen.
    void SetUp() override {
        platform::HeadlessOptions options;
        options.logPath = logPath_;
        platform::InstallSystem(std::make_unique<platform::HeadlessSystem>(std::move(options)));
        engine_.Variables().Declare("a", 0, -100, 100);
        engine_.Variables().Declare("b", 0, -100, 100);
        engine_.Variables().Declare("c", 0, -100, 100);
        engine_.Variables().Declare("r", 0, -1000000, 1000000);
        engine_.Variables().Declare("big", 0, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
    }
    // Removing the global system lets the next test install its own, with its own log path.
    void TearDown() override { platform::RemoveSystem(); }

    // Adds a script (UTF-8 here, Shift-JIS in the engine) with CR LF line ends.
    void AddScript(const std::string& name, const std::string& utf8) {
        std::string text;
        // Each LF becomes CR LF, so "a\nb" is stored as "a\r\nb"; text with no final newline
        // leaves its last line unterminated, which some tests rely on.
        for (char c : utf8) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        // Sjis gives the Shift-JIS bytes the engine reads; the tests write their scripts in UTF-8
        // literals.
        files_.Add(name, Sjis(text));
    }
    void Start(const std::string& utf8) {
        AddScript("main.txt", utf8);
        // Loading resets the engine to the first line of main.txt, so a test may call Start again
        // to play a new script.
        ASSERT_TRUE(engine_.LoadScript("main.txt"));
    }
    // Reads lines until an end-of-story line (or 1000 lines); returns the text of the message
    // lines met, so a test sees which way the script went.
    std::vector<std::string> Play() {
        std::vector<std::string> shown;
        // The 1000-line cap stops a script that jumps back on itself forever from hanging the
        // test.
        for (int i = 0; i < 1000; ++i) {
            const script::ScriptLine* line = engine_.LineAt(engine_.State().lineIndex);
            // A null line means the index has run past the last loaded line, i.e. the script ended
            // without a "#" line.
            if (!line) break;
            // Held as a copy because after ReadLine the pointer `line` may refer to a store that
            // was replaced.
            const std::string text = line->text;  // a jump may load another file
            const StepCode code = engine_.ReadLine().code;
            if (code == StepCode::EndOfStory) break;
            // Only Execute lines that do not start with '<' are message text: "first" is kept,
            // while "<Mov a,1>", which also executes, is left out.
            if (text[0] != '<' && code == StepCode::Execute) {
                // Converted back to UTF-8 so tests compare against their own literals.
                shown.push_back(platform::SjisToUtf8(text));
            }
        }
        return shown;
    }
    // Parses one line directly, with no script needed, and keeps only the step code; variables and
    // play state still change.
    StepCode Command(const std::string& utf8) { return engine_.ParseCommand(Sjis(utf8)).code; }
    std::int32_t Var(const char* name) { return engine_.Variables().GetVariable(name); }
    // Reads whatever the headless system has logged so far; one element per box.
    std::vector<std::string> Boxes() {
        std::vector<std::string> lines;
        std::ifstream in(logPath_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Declared before logPath_ because members are initialised in declaration order and logPath_
    // is built from dir_.
    ScopedTempDir dir_;
    const std::string logPath_ = dir_.Path("log.txt");
    // Declared before engine_, which is given its address and so must be built after it and
    // destroyed before it.
    CMemoryScriptFiles files_;
    CScriptEngine engine_{&files_};
};

TEST_F(ScriptEngineTest, ReadLineClassifiesEachLine) {
    Start("text\n<KW>\n【花子】\n<Unknown 1>\n<TW 5>\n＃x\n#end\n<KW");
    // Traced: "text" runs, <KW> waits for a click, the 【】 line is a name, an unknown command is
    // passed over, <TW 5> waits for a time, a full-width ＃ is ordinary text, "#end" ends the
    // story, and "<KW" lacking its '>' is refused; the last two reads are past the eighth line and
    // still count as Execute.
    const StepCode expected[] = {StepCode::Execute,    StepCode::ClickWait, StepCode::Name,
                                 StepCode::Next,       StepCode::TimedWait, StepCode::Execute,
                                 StepCode::EndOfStory, StepCode::Refused,   StepCode::Execute,
                                 StepCode::Execute};
    for (StepCode code : expected) EXPECT_EQ(code, engine_.ReadLine().code);
    EXPECT_EQ(10, engine_.State().lineIndex) << "reading past the end still advances";
}

TEST_F(ScriptEngineTest, ReadLineClearsTheParseBuffersOfThePreviousLine) {
    Start("<Mov a,5>\ntext");
    engine_.ReadLine();
    EXPECT_EQ("Mov", engine_.Parsed().name);
    // A message line leaves no name and no arguments, so nothing from the previous command's parse
    // is seen here.
    engine_.ReadLine();
    EXPECT_TRUE(engine_.Parsed().name.empty());
    EXPECT_EQ(0u, engine_.Parsed().Count());
}

TEST_F(ScriptEngineTest, LoadingAMissingScriptSaysSoAndLeavesAnEmptyStore) {
    Start("one\ntwo");
    // A failed load still records the name asked for and empties the store, leaving index and
    // count at zero.
    EXPECT_FALSE(engine_.LoadScript("missing.txt"));
    EXPECT_EQ((std::vector<std::string>{NoSize("missing.txt")}), Boxes());
    EXPECT_EQ("missing.txt", engine_.State().scriptName.View());
    EXPECT_EQ(0, engine_.State().lineIndex);
    EXPECT_EQ(0, engine_.LineCount());
    // Reading an empty store reports Execute, as it does past the end of any script.
    EXPECT_EQ(StepCode::Execute, engine_.ReadLine().code);
}

TEST_F(ScriptEngineTest, AFailedReadIsReported) {
    // The size query succeeds with 10 bytes but Read returns 0, so only the read step fails and
    // its box, not NoSize's, is logged.
    class UnreadableFiles final : public CScriptFiles {
        int GetSize(std::string_view, std::uint32_t* size) const override {
            *size = 10;
            return 1;
        }
        int Read(std::string_view, std::span<std::uint8_t>) const override { return 0; }
    } unreadable;
    CScriptEngine engine(&unreadable);
    EXPECT_FALSE(engine.LoadScript("main.txt"));
    EXPECT_EQ((std::vector<std::string>{
                  "msgbox\tERROR\tスクリプトファイルが読み込めませんでした\\nmain.txt\tOK"}),
              Boxes());
}

TEST_F(ScriptEngineTest, ScriptNamesKeep31Bytes) {
    const std::string longName = std::string(40, 'n') + ".txt";
    files_.Add(longName, "x");
    // The store holds the name without the "?", so the load fails, yet the name is recorded cut to
    // its first 31 bytes, all of them 'n'.
    EXPECT_FALSE(engine_.LoadScript(longName + "?"));
    EXPECT_EQ(std::string(31, 'n'), engine_.State().scriptName.View());
}

TEST_F(ScriptEngineTest, ArithmeticCommandsWrapAndClamp) {
    // Traced in order on a range of -100..100: Mov 500 clamps to 100, Mul -2 gives -200 clamped to
    // -100, Div 3 truncates to -33, Mod 5 keeps the dividend's sign giving -3, division or modulo
    // by 0 gives 0, and a non-numeric argument gives -1; on big, Inc past INT32_MAX wraps to
    // INT32_MIN, INT32_MIN / -1 stays INT32_MIN and INT32_MIN % -1 is 0.
    const struct {
        const char* line;
        const char* variable;
        std::int32_t expected;
    } cases[] = {
        {"<Mov a,5>", "a", 5},
        {"<mov a , 7>", "a", 7},
        {"<Add a,3>", "a", 10},
        {"<Sub a,a>", "a", 0},
        {"<Dec a>", "a", -1},
        {"<Mov a,500>", "a", 100},
        {"<Mul a,-2>", "a", -100},
        {"<Div a,3>", "a", -33},
        {"<Mod a,5>", "a", -3},
        {"<Div a,0>", "a", 0},
        {"<Mov a,9>", "a", 9},
        {"<Mod a,0>", "a", 0},
        {"<Mov b,abc>", "b", -1},
        {"<Mov big,2147483647>", "big", 2147483647},
        {"<Inc big>", "big", std::numeric_limits<std::int32_t>::min()},
        {"<Div big,-1>", "big", std::numeric_limits<std::int32_t>::min()},
        {"<Mod big,-1>", "big", 0},
        {"<Rnd c,10,10>", "c", 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepCode::Execute, Command(c.line)) << c.line;
        EXPECT_EQ(c.expected, Var(c.variable)) << c.line;
    }
    // An undeclared variable does not make the command fail, and reading it back gives -1.
    EXPECT_EQ(StepCode::Execute, Command("<Mov nothing,5>"));
    EXPECT_EQ(-1, Var("nothing"));
}

TEST_F(ScriptEngineTest, RndStaysWithinItsBoundsInEitherOrder) {
    for (const char* line : {"<Rnd r,1,6>", "<Rnd r,6,1>"}) {
        std::set<std::int32_t> seen;
        // Both argument orders give only 1..5, so the larger bound is never drawn; 300 draws make
        // missing any of five values very unlikely.
        for (int i = 0; i < 300; ++i) {
            Command(line);
            seen.insert(Var("r"));
        }
        EXPECT_EQ((std::set<std::int32_t>{1, 2, 3, 4, 5}), seen) << line;
    }
    // The span of 4,000,000,000 exceeds INT32_MAX, checking that such a range still yields a value
    // inside its bounds.
    Command("<Rnd big,-2000000000,2000000000>");
    EXPECT_GE(Var("big"), -2000000000);
    EXPECT_LT(Var("big"), 2000000000);
}

TEST_F(ScriptEngineTest, JumpGoesToTheFirstLabelOfThatName) {
    Start("<Jump L>\nskipped\n[L]\nfirst\n[L]\nsecond\n#");
    // Label lines are not counted as messages; the second [L] is read through, so both texts are
    // shown.
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), Play());
}

TEST_F(ScriptEngineTest, AJumpToAMissingLabelReadsOn) {
    Start("<Jump nowhere>\nnext\n#");
    // A missing label in the same file shows no box, and reading goes on at the next line.
    EXPECT_EQ((std::vector<std::string>{"next"}), Play());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ScriptEngineTest, JumpIntoAnotherFileStartsAtItsLabelOrItsFirstLine) {
    AddScript("b.txt", "top\n[L]\nlabelled\n#");
    Start("<Jump L,b.txt>");
    // Jumping to L in b.txt starts just past that label, so "top" is skipped.
    EXPECT_EQ((std::vector<std::string>{"labelled"}), Play());
    EXPECT_EQ("b.txt", engine_.State().scriptName.View());
    Start("<Jump nowhere,B.TXT>");
    // The file name matches regardless of case, and with no such label the jump starts at b.txt's
    // first line.
    EXPECT_EQ((std::vector<std::string>{"top", "labelled"}), Play());
}

TEST_F(ScriptEngineTest, AJumpToAMissingFileIsRefused) {
    Start("<Jump L,gone.txt>\nnext");
    // A jump to a missing file leaves the same state as a failed LoadScript: the name recorded and
    // the index at zero.
    EXPECT_EQ(StepCode::Refused, engine_.ReadLine().code);
    EXPECT_EQ((std::vector<std::string>{NoSize("gone.txt")}), Boxes());
    EXPECT_EQ("gone.txt", engine_.State().scriptName.View());
    EXPECT_EQ(0, engine_.State().lineIndex);
}

TEST_F(ScriptEngineTest, ReturnComesBackAfterTheCallEvenFromAnotherFile) {
    AddScript("sub.txt", "[S]\nin sub\n<Jump T,sub2.txt>");
    AddScript("sub2.txt", "x\n[T]\nin sub2\n<Return>");
    Start("before\n<JumpR S,sub.txt>\nafter\n#");
    // The plain Jump inside sub.txt does not touch the call stack, so the Return in sub2.txt comes
    // back to the line after the JumpR in main.txt.
    EXPECT_EQ((std::vector<std::string>{"before", "in sub", "in sub2", "after"}), Play());
    EXPECT_EQ(0, engine_.State().callDepth);
    EXPECT_EQ("main.txt", engine_.State().scriptName.View());
}

TEST_F(ScriptEngineTest, NinetyNineNestedCallsSucceedAndTheHundredthIsRefused) {
    // Each pass runs Inc big and then JumpR back to the label, so big counts passes; the 100th
    // pass still runs Inc, making big 100, but its JumpR is refused.
    Start("[deeper]\n<Inc big>\n<JumpR deeper>\n<Mov a,1>\n#");
    Command("<Mov big,0>");
    for (int i = 0; i < 99; ++i) {
        EXPECT_EQ(StepCode::Execute, engine_.ReadLine().code);
        EXPECT_EQ(StepCode::Jumped, engine_.ReadLine().code);
    }
    EXPECT_EQ(99, engine_.State().callDepth);
    EXPECT_EQ(StepCode::Execute, engine_.ReadLine().code);
    EXPECT_EQ(StepCode::Refused, engine_.ReadLine().code);
    EXPECT_EQ((std::vector<std::string>{kOverflow}), Boxes());
    EXPECT_EQ(99, engine_.State().callDepth);
    // The refused call leaves the depth at 99, and reading continues with Mov a,1.
    EXPECT_EQ(StepCode::Execute, engine_.ReadLine().code)
        << "the script continues after the refused call";
    EXPECT_EQ(1, Var("a"));
    EXPECT_EQ(100, Var("big"));
    EXPECT_EQ(2, engine_.State().callStack[98].line);
}

TEST_F(ScriptEngineTest, ACallStackFaultIsBoxedOnceUntilTheStackIsUsedRightlyAgain) {
    Start("[L]\n#");
    const auto boxed = [&](const std::string& box) {
        const std::vector<std::string> lines = Boxes();
        return std::count(lines.begin(), lines.end(), box);
    };
    // Fills the stack to its 99 frames; ASSERT because the rest of the test depends on the depth
    // being exact.
    for (int i = 0; i < 99; ++i) ASSERT_EQ(StepCode::Jumped, Command("<JumpR L>"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(StepCode::Refused, Command("<JumpR L>"));
    // Three refusals in a row log only one overflow box.
    EXPECT_EQ(1, boxed(kOverflow));
    EXPECT_EQ(StepCode::Jumped, Command("<Return>"));
    EXPECT_EQ(StepCode::Jumped, Command("<JumpR L>"));
    EXPECT_EQ(StepCode::Refused, Command("<JumpR L>"));
    // A Return followed by a successful JumpR re-arms the box, so the next refusal logs a second
    // one.
    EXPECT_EQ(2, boxed(kOverflow)) << "a call that went through shows the next fault again";
    Command("<JumpClear>");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(StepCode::Refused, Command("<Return>"));
    // Two Returns after JumpClear are both refused but log only one mismatch box.
    EXPECT_EQ(1, boxed(kMismatch));
}

TEST_F(ScriptEngineTest, ReturnWithoutACallIsReportedAndReadsOn) {
    Start("<Return>\nnext\n<JumpR L>\n[L]\n<JumpClear>\n<Return>\nlast\n#");
    EXPECT_EQ((std::vector<std::string>{"next", "last"}), Play());
    // The JumpR between the two Returns succeeds and re-arms the box, so each Return logs its own.
    EXPECT_EQ((std::vector<std::string>{kMismatch, kMismatch}), Boxes());
    EXPECT_EQ(0, engine_.State().callDepth);
}

// Terms are separated by commas; "|" splits them into groups and "&" joins terms within a group,
// so "a==1,&,b==2,|,c==3" reads as (a==1 and b==2) or c==3, which with a=1, b=0, c=0 is false.
TEST_F(ScriptEngineTest, IfJoinsAndGroupsWithOr) {
    const struct {
        std::int32_t a, b, c;
        const char* condition;
        bool taken;
    } cases[] = {
        {1, 2, 0, "a==1,&,b==2,|,c==3", true},
        {1, 0, 3, "a==1,&,b==2,|,c==3", true},
        {1, 0, 0, "a==1,&,b==2,|,c==3", false},
        {0, 2, 3, "a==1,&,b==2,|,c==3", true},
        {5, 0, 0, "a=5", true},
        {5, 0, 0, "a!=5", false},
        {5, 0, 0, "(a>4),&,(a>=5),&,a<6,&,a<=5", true},
        {5, 0, 0, "a<5", false},
        {-3, 0, 0, "a<0", true},
        {5, 0, 0, "5==a", true},
        {5, 0, 0, "a==5,&", false},
        {5, 0, 0, "a==5,|", true},
        {5, 0, 0, "a5", false},
        {5, 0, 0, "(a<>5)", false},
        {5, 0, 0, "", false},
    };
    for (const auto& c : cases) {
        // The variables are set after loading but before the If line is read, so each case sees
        // its own values.
        Start("<If yes," + std::string(c.condition) + ">\nno\n#\n[yes]\nyes\n#");
        Command("<Mov a," + std::to_string(c.a) + ">");
        Command("<Mov b," + std::to_string(c.b) + ">");
        Command("<Mov c," + std::to_string(c.c) + ">");
        // Traced: a single "=" tests equality, the variable may stand on either side, parentheses
        // around a term are allowed, a trailing "&" makes the condition false while a trailing "|"
        // keeps the group before it, and a term with no known operator, such as "a5" or "a<>5", is
        // false.
        EXPECT_EQ(c.taken ? StepCode::Jumped : StepCode::Next, engine_.ReadLine().code)
            << c.condition;
        EXPECT_EQ((std::vector<std::string>{c.taken ? "yes" : "no"}), Play()) << c.condition;
    }
    Start("<If yes>\nno\n#\n[yes]\nyes\n#");
    EXPECT_EQ(StepCode::Next, engine_.ReadLine().code) << "an If without conditions is not taken";
}

TEST_F(ScriptEngineTest, ChoiceCommandsFillTheChoiceLists) {
    const script::PlayState& s = engine_.State();
    // Arguments are number, label and text; with only two the label is left empty and the second
    // argument becomes the text.
    EXPECT_EQ(StepCode::Execute, Command("<SltAdd 0,go,行く>"));
    EXPECT_EQ(StepCode::Execute, Command("<SltAdd 2,見るだけ>"));
    EXPECT_EQ("go", s.textChoices[0].label.View());
    EXPECT_EQ(Sjis("行く"), s.textChoices[0].text.View());
    EXPECT_TRUE(s.textChoices[2].label.Empty());
    EXPECT_EQ(2, s.textChoices[2].number);
    // Text choice numbers outside 0..4 are refused, as 5 and -1 show.
    EXPECT_EQ(StepCode::Refused, Command("<SltAdd 5,x,y>"));
    EXPECT_EQ(StepCode::Refused, Command("<SltAdd -1,x,y>"));
    EXPECT_EQ(StepCode::Execute, Command("<SltDel 0>"));
    EXPECT_TRUE(s.textChoices[0].text.Empty());
    EXPECT_EQ(StepCode::Execute, Command("<SltDel ALL>"));
    EXPECT_TRUE(s.textChoices[2].text.Empty());
    EXPECT_EQ(StepCode::TextChoice, Command("<SltRun>"));
    EXPECT_EQ(1, s.choiceRunning);

    EXPECT_EQ(StepCode::Execute, Command("<SltMaskAdd 3,left,255,0,0>"));
    // Colour arguments are clamped to 0..255, so 300 is stored as 255 in green and -4 as 0 in
    // blue; slots run 0..15, so 16 is refused.
    EXPECT_EQ(StepCode::Execute, Command("<SltMaskAdd 15,right,0,300,-4>"));
    EXPECT_EQ(StepCode::Refused, Command("<SltMaskAdd 16,x,1,2,3>"));
    EXPECT_EQ(2, s.maskChoiceCount);
    EXPECT_EQ(1, s.maskChoices[3].kind);
    EXPECT_EQ("right", s.maskChoices[15].label.View());
    EXPECT_EQ(255, s.maskChoices[15].green);
    EXPECT_EQ(0, s.maskChoices[15].blue);
    EXPECT_EQ(StepCode::Execute, Command("<SltMaskDel 3>"));
    EXPECT_EQ(1, s.maskChoiceCount);
    // "all" and "ALL" both clear every slot of their list.
    EXPECT_EQ(StepCode::Execute, Command("<SltMaskDel all>"));
    EXPECT_EQ(0, s.maskChoiceCount);
    EXPECT_EQ(StepCode::Execute, Command("<SltMaskSet mask.bmp>"));
    EXPECT_EQ("mask.bmp", s.maskPicture.View());
    EXPECT_EQ(StepCode::MaskChoice, Command("<SltMaskRun>"));
}

TEST_F(ScriptEngineTest, WindowCommandsSetTheCurrentWindowsFields) {
    const script::PlayState& s = engine_.State();
    EXPECT_EQ(StepCode::Execute, Command("<WinCurrent 2>"));
    // Only windows 0..2 exist, so 3 is refused and the current window stays 2.
    EXPECT_EQ(StepCode::Refused, Command("<WinCurrent 3>"));
    EXPECT_EQ(2, s.currentWindow);
    EXPECT_EQ(StepCode::Execute, Command("<WinFontColor 10,20,30>"));
    // Taken from the current window, so it refers to window 2 as set above.
    const script::WindowSettings& w = s.windows[2].settings;
    EXPECT_EQ(10, w.red);
    EXPECT_EQ(30, w.blue);
    // The closing form restores the default colour, whose red is 255.
    EXPECT_EQ(StepCode::Execute, Command("</WinFontColor>"));
    EXPECT_EQ(255, w.red);
    EXPECT_EQ(StepCode::Execute, Command("<WinFontSize 0,0>"));
    EXPECT_EQ(18, w.charWidth);
    // Both arguments are added to 18: 0,0 gives a width of 18, while 6,-2 gives 24 by 16.
    EXPECT_EQ(StepCode::Execute, Command("<WinFontSize 6,-2>"));
    EXPECT_EQ(24, w.charWidth);
    EXPECT_EQ(16, w.charHeight);
    // The window commands that change what is seen are left to the executor.
    EXPECT_EQ(StepCode::Window, Command("<WinFrame on>"));
    EXPECT_EQ(StepCode::WindowImage, Command("<WinImage window.bmp>"));
    EXPECT_EQ(StepCode::Window, Command("<WinSetPry 3,1,2>"));
    EXPECT_EQ(StepCode::Window, Command("<WinClear>"));
    // The executor-bound commands leave window 2's frame and picture as they were.
    EXPECT_EQ(0, s.windows[2].frame);
    EXPECT_TRUE(s.windows[2].picture.Empty());
    // A name line parsed directly sets the speaker of the current window only; window 0's stays
    // empty.
    EXPECT_EQ(StepCode::NameParsed, Command("【ゾーイ】"));
    EXPECT_EQ(Sjis("ゾーイ"), s.windows[2].speakerName.View());
    EXPECT_EQ(StepCode::Execute, Command("<SceneSet 第一話>"));
    EXPECT_EQ(Sjis("第一話"), s.sceneName.View());
    EXPECT_EQ("", s.windows[0].speakerName.View());
}

TEST_F(ScriptEngineTest, TablesAndScriptsComeFromTheScriptArchive) {
    FixtureGame game;
    // num.csv declares variables with their start values and ranges, name.csv lists speakers with
    // their colours, and iconlist.csv lists icon pictures; each table has a header row.
    game.scriptFiles = {
        {"num.csv", "name,init,min,max\nG_seen,0,0,9\n好感度,2,0,10\n"},
        {"name.csv", "red,green,blue,name\n255,0,0,リオ\n0,0,255,白羽\n"},
        {"iconlist.csv", "no,name,file\n1,star,star.bmp\n"},
        {"main.txt", "【白羽】\n【白羽さん】\n<Add 好感度,G_seen>\n<Jump 終,Chapter2.txt>"},
        {"chapter2.txt", "x\n[終]\n#"}};
    const std::filesystem::path dir = dir_.Dir() / "game";
    game.Write(dir);
    CArchive archive;
    archive.SetKey(CArchive::kGameKey);
    ASSERT_EQ(1, archive.Open((dir / "Script.arc").string()));
    CArchiveScriptFiles files(archive);
    CScriptEngine engine(&files);
    // Tables come from the same archive as the scripts, and ASCII names like G_seen are looked up
    // as they are while Japanese ones go through Sjis.
    ASSERT_TRUE(engine.LoadTables(archive));
    EXPECT_EQ(2, engine.Variables().GetVariable(Sjis("好感度")));
    ASSERT_EQ(1u, engine.Icons().size());
    EXPECT_EQ("star.bmp", engine.Icons()[0].picture);
    ASSERT_TRUE(engine.LoadScript("MAIN.TXT"));
    EXPECT_EQ(StepCode::Name, engine.ReadLine().code);
    // The speaker's row is counted from zero after the header, so 白羽 in the second data row gives
    // 1.
    EXPECT_EQ(1, engine.State().windows[0].speakerIndex) << "the speaker's entry in name.csv";
    EXPECT_EQ(StepCode::Name, engine.ReadLine().code);
    EXPECT_EQ(-1, engine.State().windows[0].speakerIndex) << "names match exactly";
    engine.Variables().SetVariable("G_seen", 5);
    EXPECT_EQ(StepCode::Execute, engine.ReadLine().code);
    // A variable may stand as an argument: 2 plus G_seen's 5 gives 7.
    EXPECT_EQ(7, engine.Variables().GetVariable(Sjis("好感度")));
    // Chapter2.txt matches the packed chapter2.txt regardless of case, and the jump lands just
    // past [終], on the "#" line.
    EXPECT_EQ(StepCode::Jumped, engine.ReadLine().code);
    EXPECT_EQ(StepCode::EndOfStory, engine.ReadLine().code);
}

TEST_F(ScriptEngineTest, AMissingTableIsReported) {
    FixtureGame game;
    const std::filesystem::path dir = dir_.Dir() / "game";
    game.Write(dir);
    CArchive archive;
    archive.SetKey("wrong key");
    // The archive opens even under the wrong key; the failure only shows when a table is looked
    // up.
    ASSERT_EQ(1, archive.Open((dir / "Script.arc").string()));
    // LoadTables fails at num.csv with a single box naming it.
    EXPECT_FALSE(engine_.LoadTables(archive));
    EXPECT_EQ((std::vector<std::string>{"msgbox\tERROR\tスクリプトがありません\\nnum.csv\tOK"}),
              Boxes());
}

TEST_F(ScriptEngineTest, SwitchesCompareTheWholeArgumentWithON) {
    const script::PlayState& s = engine_.State();
    // ON is matched without regard to case but against the whole argument, so "ONE" and a missing
    // argument both switch off.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"<WaitIcon ON>", 1}, {"<WaitIcon On>", 1}, {"<WaitIcon ONE>", 0},
        {"<WaitIcon on>", 1}, {"<WaitIcon>", 0},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(StepCode::Execute, Command(line));
        EXPECT_EQ(expected, s.waitIcon) << line;
    }
    Command("<SysLock ON>");
    EXPECT_EQ(1, s.sysLock);
}

TEST_F(ScriptEngineTest, SyncEndGivesTheMillisecondsSinceSyncStart) {
    EXPECT_EQ(StepCode::Execute, Command("<SyncStart>"));
    platform::Sys().Sleep(250);
    EXPECT_EQ(StepCode::Execute, Command("<SyncEnd big>"));
    // The exact 250 relies on the headless clock advancing by exactly the time slept.
    EXPECT_EQ(250, Var("big"));
}

TEST_F(ScriptEngineTest, SoundCommandsNameOneOfTheEightChannels) {
    // Play and stop come back as Sound for the executor, while loading is done by the parser and
    // reports Execute.
    EXPECT_EQ(StepCode::Sound, Command("<SndPlay bgm01,a.ogg,loop,LEFT>"));
    EXPECT_EQ(StepCode::Sound, Command("<SndStop voice03>"));
    EXPECT_EQ(StepCode::Execute, Command("<SndLoad se02,a.wav>"));
    // Channel names are matched exactly: bgm03 is outside the bgm channels and BGM01 differs in
    // case.
    EXPECT_EQ(StepCode::Refused, Command("<SndPlay bgm03,a.ogg>"));
    EXPECT_EQ(StepCode::Refused, Command("<SndStop BGM01>"));
    EXPECT_EQ(StepCode::Refused, Command("<SndPlayIs x,a>"));
}

TEST_F(ScriptEngineTest, OverlongLinesAreCutOrRefused) {
    Start("<Mov a," + std::string(600, '1') + ">\n" + std::string(600, 'x') + "\n<Mov b,2>");
    // The 600-digit line is cut short, losing its closing '>', so the command is refused and a
    // keeps 0.
    EXPECT_EQ(StepCode::Refused, engine_.ReadLine().code)
        << "a command that lost its end is refused";
    EXPECT_EQ(0, Var("a"));
    EXPECT_EQ(StepCode::Execute, engine_.ReadLine().code);
    // A message line over the limit is kept, cut to 511 bytes.
    EXPECT_EQ(511u, engine_.LineAt(1)->text.size());
    // Reading goes on normally after both overlong lines.
    EXPECT_EQ(StepCode::Execute, engine_.ReadLine().code);
    EXPECT_EQ(2, Var("b"));
}

TEST_F(ScriptEngineTest, OverlongCommandsAreRefused) {
    std::string many = "<Mov a";
    for (int i = 0; i < 40; ++i) many += ",1";
    // Forty-one arguments are more than the parser accepts; a stays 0, so nothing partial is
    // applied.
    EXPECT_EQ(StepCode::Refused, Command(many + ">"));
    EXPECT_EQ(0, Var("a"));
    // A single argument of 260 digits is also refused rather than cut.
    EXPECT_EQ(StepCode::Refused, Command("<Mov a," + std::string(260, '1') + ">"));
    EXPECT_EQ(0, Var("a"));
}

}  // namespace
