/*
 * Checks the CSV layer: line and field cutting, atoi-style numbers, and the four table parsers and
 * their loaders. Each parser gets raw bytes built with Bytes and Sjis and returns a vector of
 * rows, so the tests compare fields directly. Loaders read their file from an opened CArchive and
 * return 1 or 0. When a file is absent, a loader reports it in a message box, which
 * RecordedMessages captures from the headless log.
 */
#include <gtest/gtest.h>

#include "resource/Archive.h"
#include "resource/Csv.h"
#include "resource/CsvTables.h"
#include "tests/resource/ResourceTestSupport.h"

namespace {

TEST(CsvTest, LinesAndFieldsAreCutToTheirBuffers) {
    // A 300-byte first line is longer than kCsvLineLimit: it comes back cut to the limit, and the
    // excess does not appear as a line of its own, since the next call yields "next".
    const auto text = Bytes(std::string(300, 'x') + "\nnext");
    CsvLines lines(text);
    std::string_view line;
    ASSERT_TRUE(lines.Next(&line));
    EXPECT_EQ(line.size(), kCsvLineLimit);
    ASSERT_TRUE(lines.Next(&line));
    EXPECT_EQ(line, "next");
    EXPECT_FALSE(lines.Next(&line));

    // The 258-byte field exceeds kCsvFieldLimit, and Text is given 1000, more than the limit, so
    // the cut seen is the field limit's own.
    const std::string longField = std::string(258, 'y') + ",z";
    CsvFields fields(longField);
    EXPECT_EQ(fields.Text(1000).size(), kCsvFieldLimit);
    EXPECT_EQ(fields.Text(1000), "z");
    // Once the fields run out, both Text and Int keep returning their empty values rather than
    // failing.
    EXPECT_EQ(fields.Text(1000), "") << "fields past the last are empty";
    EXPECT_EQ(fields.Int(), 0);
}

TEST(CsvTest, NumbersReadAsAtoiReadsThem) {
    // Leading blanks are skipped, a sign is read, and digits stop at the first other byte, so
    // "+3x" is 3 and "12\r" is 12. Text with no digits is 0. Values beyond the 32-bit range clamp
    // to INT32_MAX and INT32_MIN.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"42", 42},
        {"  -7", -7},
        {"+3x", 3},
        {"12\r", 12},
        {"abc", 0},
        {"", 0},
        {" 0", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(AsciiToInt(text), value) << text;
}

TEST(CsvTablesTest, VariableDeclarations) {
    // Blank lines in either CR LF or bare LF form are skipped, and " 1" reads as 1. A non-numeric
    // initial "x" reads as 0, and the final line is kept though it has no line end.
    const std::string file =
        "name,initial,min,max\r\n"
        "G_seen, 1,0,1\r\n"
        "\r\n"
        "\n"
        "love,-5,-10,100\r\n"
        "a_name_longer_than_nineteen,x,,7\r\n"
        "last,3,0,9";
    const VariableTable table = ParseVariableTable(Bytes(file));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].name, "G_seen");
    EXPECT_EQ(table[0].initial, 1);
    EXPECT_EQ(table[0].maximum, 1);
    EXPECT_EQ(table[1].name, "love");
    EXPECT_EQ(table[1].initial, -5);
    EXPECT_EQ(table[1].minimum, -10);
    // The 27-byte name is cut to its first 19 bytes.
    EXPECT_EQ(table[2].name, "a_name_longer_than_");
    EXPECT_EQ(table[2].initial, 0);
    EXPECT_EQ(table[2].maximum, 7);
    EXPECT_EQ(table[3].name, "last");

    EXPECT_TRUE(ParseVariableTable(Bytes("G_first,1,0,1\n")).empty())
        << "the first line is the header";
}

TEST(CsvTablesTest, RowsBeyondTheCapacityAreIgnored) {
    // 2100 rows are offered. The last kept row is v1999, so exactly the first kCapacity rows
    // survive and later ones are dropped, not overwritten.
    std::string file = "header\n";
    for (int i = 0; i < 2100; ++i) file += "v" + std::to_string(i) + ",1,0,5\n";
    const VariableTable table = ParseVariableTable(Bytes(file));
    ASSERT_EQ(table.size(), VariableDeclaration::kCapacity);
    EXPECT_EQ(table.back().name, "v1999");

    std::string icons = "header\n";
    for (int i = 0; i < 300; ++i) icons += "0,i" + std::to_string(i) + ",p.bmp\n";
    EXPECT_EQ(ParseIconTable(Bytes(icons)).size(), IconEntry::kCapacity);
}

TEST(CsvTablesTest, IconsSpeakersPlatesAndHighlights) {
    const IconTable icons =
        ParseIconTable(Bytes("no,name,file\r\n1,heart,icon_heart.bmp\r\n2," + std::string(40, 'n') +
                             "," + Sjis("星.bmp") + "\r\n"));
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].name, "heart");
    EXPECT_EQ(icons[0].picture, "icon_heart.bmp") << "the CR does not reach the name";
    EXPECT_EQ(icons[1].name, std::string(31, 'n'));
    EXPECT_EQ(icons[1].picture, Sjis("星.bmp"));

    const SpeakerTable speakers =
        ParseSpeakerTable(Bytes("r,g,b,name\r\n255,128,1," + Sjis("ミレイ") + "\r\n"));
    ASSERT_EQ(speakers.size(), 1u);
    // r=255, g=128, b=1 pack with red in the low byte and blue in the high byte: 0x01 << 16 | 0x80
    // << 8 | 0xFF = 0x0180FF.
    EXPECT_EQ(speakers[0].colour, 0x0180FFu);
    EXPECT_EQ(speakers[0].name, Sjis("ミレイ"));

    // Name plates have no header, so both lines are rows, and " 7 " still reads as 7.
    const NamePlateTable plates = ParseNamePlateTable(Bytes(Sjis("ミレイ") + ",120,-4\r\nx, 7 ,8"));
    ASSERT_EQ(plates.size(), 2u) << "no header line";
    EXPECT_EQ(plates[0].name, Sjis("ミレイ"));
    EXPECT_EQ(plates[0].x, 120);
    EXPECT_EQ(plates[0].y, -4);
    EXPECT_EQ(plates[1].x, 7);

    const HighlightTable highlights =
        ParseHighlightTable(Bytes("a,mask_a.bmp\r\nb,mask_b.bmp\r\n\r\nc,mask_c.bmp\r\n"));
    ASSERT_EQ(highlights.size(), 2u) << "a line shorter than 3 bytes ends the table";
    EXPECT_EQ(highlights[0].name, "a");
    EXPECT_EQ(highlights[1].picture, "mask_b.bmp");
}

TEST(CsvTablesTest, LoadersReadFromTheArchiveOrSayTheFileIsMissing) {
    RecordedMessages messages;
    ToolSandbox dir;
    // The archive holds only the variable file, so the first load succeeds and the other four must
    // each fail and post one box.
    WriteArchive(dir, "script.arc", {{"NUM.CSV", Bytes("h\nx,1,0,2\n")}}, true, CArchive::kGameKey);
    CArchive archive;
    archive.SetKey(CArchive::kGameKey);
    ASSERT_EQ(archive.Open(dir.Path("script.arc")), 1);

    VariableTable variables;
    EXPECT_EQ(LoadVariableTable(archive, &variables), 1);
    ASSERT_EQ(variables.size(), 1u);
    EXPECT_EQ(variables[0].name, "x");
    EXPECT_TRUE(messages.Boxes().empty());

    IconTable icons;
    SpeakerTable speakers;
    HighlightTable highlights;
    NamePlateTable plates;
    EXPECT_EQ(LoadIconTable(archive, &icons), 0);
    EXPECT_EQ(LoadSpeakerTable(archive, &speakers), 0);
    EXPECT_EQ(LoadHighlightTable(archive, &highlights), 0);
    EXPECT_EQ(LoadNamePlateTable(archive, &plates), 0);
    // One box per failed loader, in call order. The speaker table's message has a different form
    // from the other three.
    EXPECT_EQ(messages.Boxes(),
              (std::vector<std::string>{"ERROR\tスクリプトがありません\\niconlist.csv",
                                        "ERROR\tNAME.csv がありません",
                                        "ERROR\tスクリプトがありません\\nhighlight.csv",
                                        "ERROR\tスクリプトがありません\\nname_plate.csv"}));
}

}  // namespace
