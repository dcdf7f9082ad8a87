/*
 * Drives the archive tool's pack, list and extract commands in a sandbox and checks what they
 * write and report. It covers round trips under each choice of compression and key, the columns of
 * the listing, extraction of named members, Shift-JIS conversion of text members, and names the
 * game could not hold. PackOptions pairs the options given to pack with the key options that
 * reading the same archive back then needs.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/resource/ResourceTestSupport.h"

namespace {

struct PackOptions {
    const char* what;
    std::vector<std::string> pack;  // options of "arc pack"
    // Empty when the archive was packed with the game's key, since such cases pass no key at all.
    std::vector<std::string> key;   // the key options that "arc list" and "arc extract" need
};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ArcToolTest, PackThenExtractGivesBackEveryFile) {
    ToolSandbox dir;
    std::mt19937 random(5);
    std::string noise(30000, '\0');
    // About one byte in four gets a random value and the rest stay zero, so the member mixes long
    // zero runs with scattered bytes.
    for (char& c : noise) c = static_cast<char>(random() % 4 == 0 ? random() : 0);
    // A name outside ASCII and one with an upper-case extension, beside ordinary script text with
    // CR LF line ends.
    const std::pair<std::string, std::string> files[] = {
        {"main.txt", "<BgSet 0 title.bmp>\r\nhello\r\n"},
        {"背景Ａ.bmp", noise},
        {"Face_01.BMP", std::string(5000, '\x7F')},
    };
    std::vector<std::string> paths;
    for (const auto& [name, content] : files) {
        dir.WriteFile("in/" + name, content);
        paths.push_back(dir.Path("in/" + name));
    }
    // The pack options and the key options must agree: packing with "--key other" is only read
    // back by passing the same key to extract.
    const PackOptions cases[] = {
        {"LZSS with the game's key", {}, {}},
        {"raw with the game's key", {"--raw"}, {}},
        {"LZSS with an empty key", {"--key", ""}, {"--key", ""}},
        {"raw with another key", {"--raw", "--key", "other"}, {"--key", "other"}},
    };
    for (const PackOptions& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case extracts to a directory named after its description, so one case's output
        // cannot pass for another's; every case packs to the same game.arc path.
        const std::string out = c.what;
        ToolResult pack =
            dir.Run(Concat(Concat({"arc", "pack", dir.Path("game.arc")}, c.pack), paths));
        ASSERT_EQ(pack.exitCode, 0) << pack.err;
        ToolResult extract =
            dir.Run(Concat({"arc", "extract", dir.Path("game.arc"), dir.Path(out)}, c.key));
        ASSERT_EQ(extract.exitCode, 0) << extract.err;
        for (const auto& [name, content] : files)
            EXPECT_EQ(dir.ReadFile(out + "/" + name), content) << name;
    }
}

TEST(ArcToolTest, ListShowsEveryRecordInIndexOrder) {
    ToolSandbox dir;
    dir.WriteFile("a.txt", "hello");
    dir.WriteFile("名前.csv", "x");
    ASSERT_EQ(dir.Run({"arc", "pack", "--raw", dir.Path("t.arc"), dir.Path("a.txt"),
                       dir.Path("名前.csv")})
                  .exitCode,
              0);
    const ToolResult list = dir.Run({"arc", "list", dir.Path("t.arc")});
    EXPECT_EQ(list.exitCode, 0);
    // Each line is the name, the two sizes, then where the data starts. 96 follows the header and
    // two 44-byte records, and 101 is 96 plus a.txt's 5 bytes. With --raw the two sizes are equal.
    EXPECT_EQ(list.out, "a.txt\t5\t5\t96\n名前.csv\t1\t1\t101\n");
    // Listing an archive that does not exist fails the run.
    EXPECT_NE(dir.Run({"arc", "list", dir.Path("none.arc")}).exitCode, 0);
}

TEST(ArcToolTest, ExtractFindsNamedMembersWithoutRegardToCase) {
    ToolSandbox dir;
    dir.WriteFile("Title.bmp", "picture");
    dir.WriteFile("main.txt", "script");
    ASSERT_EQ(
        dir.Run({"arc", "pack", dir.Path("t.arc"), dir.Path("Title.bmp"), dir.Path("main.txt")})
            .exitCode,
        0);
    // The name is matched ignoring case, yet the file is written under its stored name Title.bmp.
    ToolResult extract =
        dir.Run({"arc", "extract", dir.Path("t.arc"), dir.Path("out"), "TITLE.BMP"});
    EXPECT_EQ(extract.exitCode, 0) << extract.err;
    EXPECT_EQ(dir.ReadFile("out/Title.bmp"), "picture");
    // Naming a member restricts extraction to it, so main.txt is not written.
    EXPECT_EQ(dir.ReadFile("out/main.txt"), "") << "only the named member";
    extract = dir.Run({"arc", "extract", dir.Path("t.arc"), dir.Path("out"), "none.txt"});
    EXPECT_NE(extract.exitCode, 0);
    // A name that is not in the archive fails the run, and the error says which name.
    EXPECT_NE(extract.err.find("none.txt"), std::string::npos);
}

TEST(ArcToolTest, SjisConvertsTextMembersAndNamesTheLineWithoutAForm) {
    ToolSandbox dir;
    // The byte-order mark is dropped and the rest becomes Shift-JIS. .CSV counts as text whatever
    // its case, while raw.bmp keeps its UTF-8 bytes.
    dir.WriteFile("good.txt",
                  "\xEF\xBB\xBF【ミレイ】\r\nこんにちは\r\n");  // with a byte-order mark
    dir.WriteFile("table.CSV", "名前,1\n");
    dir.WriteFile("raw.bmp", "ミ");
    ASSERT_EQ(dir.Run({"arc", "pack", "--sjis", dir.Path("s.arc"), dir.Path("good.txt"),
                       dir.Path("table.CSV"), dir.Path("raw.bmp")})
                  .exitCode,
              0);
    ASSERT_EQ(dir.Run({"arc", "extract", dir.Path("s.arc"), dir.Path("out")}).exitCode, 0);
    EXPECT_EQ(dir.ReadFile("out/good.txt"), Sjis("【ミレイ】\r\nこんにちは\r\n"));
    EXPECT_EQ(dir.ReadFile("out/table.CSV"), Sjis("名前,1\n"));
    EXPECT_EQ(dir.ReadFile("out/raw.bmp"), "ミ") << "other members are stored as they are";

    dir.WriteFile("bad.txt", "first line\nsmile \xF0\x9F\x98\x80\n");
    const ToolResult bad =
        dir.Run({"arc", "pack", "--sjis", dir.Path("b.arc"), dir.Path("bad.txt")});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.err.find("bad.txt:2:"), std::string::npos) << bad.err;
}

TEST(ArcToolTest, NamesTheGameCannotHoldAreRefused) {
    ToolSandbox dir;
    // Fifteen kana at two bytes each plus ".txt" make 34 bytes, past the 31 bytes a record's name
    // field keeps.
    const std::string longName = "あいうえおかきくけこさしすせそ.txt";  // 34 bytes in Shift-JIS
    dir.WriteFile(longName, "x");
    ToolResult run = dir.Run({"arc", "pack", dir.Path("l.arc"), dir.Path(longName)});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("at most 31"), std::string::npos) << run.err;

    // The two stored names differ only in case, and the game looks names up ignoring case.
    dir.WriteFile("A.txt", "1");
    dir.WriteFile("sub/a.TXT", "2");
    run = dir.Run({"arc", "pack", dir.Path("d.arc"), dir.Path("A.txt"), dir.Path("sub/a.TXT")});
    EXPECT_NE(run.exitCode, 0) << "the game could only ever read one of them";
}

}  // namespace
