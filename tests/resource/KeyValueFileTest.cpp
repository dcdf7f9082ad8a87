/*
 * Checks CKeyValueFile: how lines become key/value pairs, how long lines are cut, what Get and Set
 * do, how Save orders keys, and loading from a disk file or an archive. Parse fills an ordered
 * map, and Pairs exposes it for direct comparison.
 */
#include <gtest/gtest.h>

#include "resource/Archive.h"
#include "resource/KeyValueFile.h"
#include "tests/resource/ResourceTestSupport.h"

namespace {

using Pairs = std::map<std::string, std::string, std::less<>>;

// Expects every Parse to return 1, even for input that yields no pairs.
Pairs Parsed(const std::string& text) {
    CKeyValueFile file;
    EXPECT_EQ(file.Parse(Bytes(text)), 1);
    return file.Pairs();
}

TEST(KeyValueFileTest, ParsingRules) {
    const std::string movieSkip = Sjis("ムービーの読み飛ばし");
    struct Case {
        const char* what;
        std::string text;
        Pairs expected;
    };
    const Case cases[] = {
        {"blanks around the equals sign are dropped",
         Sjis(" ムービーの読み飛ばし \t= ON\r\n"),
         {{movieSkip, "ON"}}},
        {"blanks inside keys and values are dropped too", "a b = c d\r\n", {{"ab", "cd"}}},
        {"CR alone ends a line", "a=1\rb=2\r", {{"a", "1"}, {"b", "2"}}},
        {"LF-only line ends make one line", "a=1\nb=2\n", {{"a", "1\nb=2\n"}}},
        {"comments and empty lines are dropped", "//a=1\r\n\r\n\r\nb=2", {{"b", "2"}}},
        {"the first equals sign splits", "url=a=b\r\n", {{"url", "a=b"}}},
        {"the first occurrence of a key wins", "k=1\r\nk=2\r\n", {{"k", "1"}}},
        {"a line without a value adds nothing", "k=\r\nnoequals\r\n", {}},
        {"keys are case-sensitive", "Key=1\r\nkey=2\r\n", {{"Key", "1"}, {"key", "2"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Parsed(c.text), c.expected) << c.what;
}

TEST(KeyValueFileTest, ALongLineIsCut) {
    const Pairs pairs = Parsed("k=" + std::string(5000, 'v') + "\r\nnext=1\r\n");
    // The value keeps kLineLimit - 2 bytes, and the rest of the 5000-byte line does not leak into
    // "next".
    EXPECT_EQ(pairs.at("k").size(), CKeyValueFile::kLineLimit - 2);
    EXPECT_EQ(pairs.at("next"), "1");
}

TEST(KeyValueFileTest, GetOfAnAbsentKeyAddsItAndSaveWritesKeysInByteOrder) {
    ToolSandbox dir;
    CKeyValueFile file;
    // The "empty=" line adds nothing, as a line without a value, so Get("empty") below adds the
    // key; that is why Save writes "empty=".
    file.Parse(Bytes("mem0=a,b\r\ncount=2\r\nempty=\r\n"));
    EXPECT_EQ(file.Get("count"), "2");
    EXPECT_EQ(file.Get("empty"), "");
    file.Set("count", "3");
    file.Set(Sjis("あ"), "x");
    ASSERT_EQ(file.Save(dir.Path("out.ini")), 1);
    // Keys come out in byte order. std::string compares chars as unsigned, so the Shift-JIS key,
    // whose bytes lie above ASCII, sorts after "mem0".
    EXPECT_EQ(dir.ReadFile("out.ini"), "count=3\r\nempty=\r\nmem0=a,b\r\n" + Sjis("あ") + "=x\r\n");
    EXPECT_EQ(file.Save(dir.Path("no/such/dir/out.ini")), 0);
}

TEST(KeyValueFileTest, LoadsFromAPlainFileOrFromAnArchive) {
    RecordedMessages messages;
    ToolSandbox dir;
    dir.WriteFile("setting.ini", "a=1\r\n");
    WriteArchive(dir, "script.arc", {{"extra_bgm.csv", Bytes("count=1\r\n")}}, true, "");
    CArchive archive;
    ASSERT_EQ(archive.Open(dir.Path("script.arc")), 1);

    CKeyValueFile plain;
    EXPECT_EQ(plain.Load(dir.Path("setting.ini"), nullptr), 1);
    EXPECT_EQ(plain.Get("a"), "1");
    CKeyValueFile packed;
    // The member is stored as "extra_bgm.csv", so archive lookup ignores letter case.
    EXPECT_EQ(packed.Load("EXTRA_BGM.csv", &archive), 1);
    EXPECT_EQ(packed.Get("count"), "1");
    CKeyValueFile missing;
    EXPECT_EQ(missing.Load(dir.Path("none.ini"), nullptr), 0);
    EXPECT_EQ(missing.Load("none.csv", &archive), 0);
    // A missing file makes Load return 0 but shows no message box.
    EXPECT_TRUE(messages.Boxes().empty());
}

}  // namespace
