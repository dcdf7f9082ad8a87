/*
 * Loads the game's five CSV tables from the script archive. Each LoadXxx reads one member whole
 * through CArchive::ReadAll; when it is absent it logs, shows a message box and returns false, and
 * otherwise it runs the matching ParseXxx, which gives ParseRows a TableLayout and a reader for
 * one row. Row readers take fields from CsvFields in order, so the order of their Text and Int
 * calls is the column order of the file.
 */
#include "resource/CsvTables.h"

#include <string>
#include <string_view>

#include "base/ErrorLog.h"
#include "platform/System.h"
#include "res/Text.h"
#include "resource/Archive.h"
#include "resource/Csv.h"

namespace {

// The name appears only in ParseRows' log message.
struct TableLayout {
    const char* name;
    bool header;           // the first line is skipped
    bool endsAtShortLine;  // a line shorter than 3 bytes ends the table
    std::size_t capacity;
};

// Rows in file order. Blank lines (empty or beginning with CR) are skipped, except where a short
// line ends the table; rows beyond the capacity are ignored.
template <class Row>
std::vector<Row> ParseRows(std::span<const std::uint8_t> data, const TableLayout& layout,
                           Row (*parseRow)(CsvFields&)) {
    std::vector<Row> rows;
    CsvLines lines(data);
    std::string_view line;
    // The first line is skipped unchecked; empty data has nothing to skip.
    if (layout.header) lines.Next(&line);
    std::size_t odd = 0;
    // The capacity test comes first, so once a table is full no further lines are read, counted or
    // logged.
    while (rows.size() < layout.capacity && lines.Next(&line)) {
        // This runs before the blank-line test, so in a table that ends at short lines an empty
        // line or a lone CR ("\r", 1 byte) ends the table rather than being skipped.
        if (layout.endsAtShortLine && line.size() < 3) break;
        if (line.empty() || line.front() == '\r') continue;
        CsvFields fields(line);
        rows.push_back(parseRow(fields));
        // A row is counted once however many of its fields are odd.
        if (fields.Odd()) ++odd;
    }
    if (odd != 0)
        ErrorLog().Log(
            "%s: fields missing (read as empty or 0) or too long (cut) in %zu of %zu rows",
            layout.name, odd, rows.size());
    return rows;
}

template <class Table>
bool LoadTable(const CArchive& archive, const char* fileName, std::string_view missingTextSjis,
               Table (*parse)(std::span<const std::uint8_t>), Table* table) {
    // ReadAll gives nothing both for a missing member and for one Find rejects, such as a record
    // stored with size 0.
    auto data = archive.ReadAll(fileName);
    if (!data) {
        ErrorLog().Log("the table \"%s\" is not in the script archive (or is empty)", fileName);
        // The box has no owner window.
        platform::Sys().MessageBox(0, missingTextSjis, "ERROR", platform::MB_OK);
        return false;
    }
    *table = parse(*data);
    return true;
}

// The message of a missing table, with the table's name.
std::string TableMissing(const char* fileName) {
    // NamingFile puts the table's name on a line of its own under the text.
    return res::NamingFile(res::Sjis(u8"スクリプトがありません"), fileName);
}

}  // namespace

VariableTable ParseVariableTable(std::span<const std::uint8_t> data) {
    return ParseRows<VariableDeclaration>(
        data, {"num.csv", true, false, VariableDeclaration::kCapacity}, [](CsvFields& f) {
            VariableDeclaration row;
            row.name = f.Text(VariableDeclaration::kNameLimit);
            row.initial = f.Int();
            row.minimum = f.Int();
            row.maximum = f.Int();
            return row;
        });
}

IconTable ParseIconTable(std::span<const std::uint8_t> data) {
    return ParseRows<IconEntry>(
        data, {"iconlist.csv", true, false, IconEntry::kCapacity}, [](CsvFields& f) {
            IconEntry row;
            f.Int();  // the icon's number: the order of the rows is what counts
            row.name = f.Text(IconEntry::kNameLimit);
            row.picture = f.Text(IconEntry::kNameLimit);
            return row;
        });
}

SpeakerTable ParseSpeakerTable(std::span<const std::uint8_t> data) {
    return ParseRows<SpeakerEntry>(
        data, {"name.csv", true, false, SpeakerEntry::kCapacity}, [](CsvFields& f) {
            SpeakerEntry row;
            // Each colour keeps its low 8 bits (300 gives 44, -1 gives 255), and red takes the
            // lowest byte: red 255, green 128, blue 0 packs to 0x0080FF.
            const auto red = static_cast<std::uint32_t>(f.Int()) & 0xFF;
            const auto green = static_cast<std::uint32_t>(f.Int()) & 0xFF;
            const auto blue = static_cast<std::uint32_t>(f.Int()) & 0xFF;
            row.colour = red | green << 8 | blue << 16;
            // The name may use the full field length.
            row.name = f.Text(kCsvFieldLimit);
            return row;
        });
}

HighlightTable ParseHighlightTable(std::span<const std::uint8_t> data) {
    return ParseRows<HighlightEntry>(
        data, {"highlight.csv", false, true, HighlightEntry::kCapacity}, [](CsvFields& f) {
            HighlightEntry row;
            row.name = f.Text(HighlightEntry::kNameLimit);
            row.picture = f.Text(HighlightEntry::kNameLimit);
            return row;
        });
}

NamePlateTable ParseNamePlateTable(std::span<const std::uint8_t> data) {
    return ParseRows<NamePlateEntry>(
        data, {"name_plate.csv", false, false, NamePlateEntry::kCapacity}, [](CsvFields& f) {
            NamePlateEntry row;
            row.name = f.Text(NamePlateEntry::kNameLimit);
            row.x = f.Int();
            row.y = f.Int();
            return row;
        });
}

bool LoadVariableTable(const CArchive& archive, VariableTable* table) {
    // Each missing table's message names its file through TableMissing.
    return LoadTable(archive, "num.csv", TableMissing("num.csv"), ParseVariableTable, table);
}

bool LoadIconTable(const CArchive& archive, IconTable* table) {
    return LoadTable(archive, "iconlist.csv", TableMissing("iconlist.csv"), ParseIconTable, table);
}

bool LoadSpeakerTable(const CArchive& archive, SpeakerTable* table) {
    // name.csv uses a fixed message of its own instead of TableMissing.
    return LoadTable(archive, "name.csv", res::Sjis(u8"NAME.csv がありません"), ParseSpeakerTable,
                     table);
}

bool LoadHighlightTable(const CArchive& archive, HighlightTable* table) {
    return LoadTable(archive, "highlight.csv", TableMissing("highlight.csv"), ParseHighlightTable,
                     table);
}

bool LoadNamePlateTable(const CArchive& archive, NamePlateTable* table) {
    return LoadTable(archive, "name_plate.csv", TableMissing("name_plate.csv"), ParseNamePlateTable,
                     table);
}
