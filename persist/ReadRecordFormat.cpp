/*
 * Turns ReadRecordData into the kidoku.dat file image and back. It also compares or merges two
 * records when the stored one no longer matches the archive. EncodeReadRecord writes plain names
 * and then scrambles the name table in place, while DecodeReadRecord unscrambles a copy, so the
 * two key passes must stay exact inverses. EntryLineCount derives each entry's flag span from
 * neighbouring offsets, and CarryOverFlags relies on it to decide which flags may move.
 */
#include "persist/ReadRecordFormat.h"

#include <algorithm>
#include <optional>

#include "base/Record.h"

namespace persist {

using namespace read_record_layout;

void ScrambleNames(std::span<std::uint8_t> nameTable) {
    for (std::size_t i = 0; i < nameTable.size(); ++i) {
        // The addition wraps modulo 256, and byte i uses key byte i mod 4 counted from the start
        // of the whole name table, not from each slot.
        nameTable[i] = static_cast<std::uint8_t>(nameTable[i] + kNameKey[i % kNameKey.size()]);
    }
}

void UnscrambleNames(std::span<std::uint8_t> nameTable) {
    for (std::size_t i = 0; i < nameTable.size(); ++i) {
        nameTable[i] = static_cast<std::uint8_t>(nameTable[i] - kNameKey[i % kNameKey.size()]);
    }
}

std::vector<std::uint8_t> EncodeReadRecord(const ReadRecordData& record) {
    const std::size_t count = record.names.size();
    // The vector starts zeroed, so a name shorter than its slot is NUL-padded.
    std::vector<std::uint8_t> bytes(record.Size());
    base::Write(bytes, kCountOffset, static_cast<std::uint32_t>(count));
    for (std::size_t k = 0; k < count; ++k) {
        const std::string& name = record.names[k];
        // A name longer than the slot is cut to 32 bytes with no NUL, and Decode then takes the
        // whole slot.
        std::copy_n(name.begin(), std::min(name.size(), kNameSlotSize),
                    bytes.begin() + static_cast<std::ptrdiff_t>(NameSlotOffset(k)));
        base::Write(bytes, FlagOffsetOffset(count, k), record.offsets[k]);
    }
    // Scrambling runs after every name is written and covers only the name table, leaving the
    // count, offsets and flags plain.
    ScrambleNames(std::span(bytes).subspan(NameSlotOffset(0), kNameSlotSize * count));
    std::ranges::copy(record.flags,
                      bytes.begin() + static_cast<std::ptrdiff_t>(FlagAreaOffset(count)));
    return bytes;
}

std::optional<ReadRecordData> DecodeReadRecord(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    const std::size_t count = base::Read<std::uint32_t>(bytes, kCountOffset);
    // Ensures the name and offset tables fit before any subspan is taken: a 76-byte image allows
    // at most (76 - 4) / 36 = 2 entries.
    if (count > (bytes.size() - kHeaderSize) / kEntrySize) return std::nullopt;
    ReadRecordData record;
    const auto flagArea = bytes.subspan(FlagAreaOffset(count));
    const auto names = bytes.subspan(NameSlotOffset(0), kNameSlotSize * count);
    std::vector<std::uint8_t> nameTable(names.begin(), names.end());
    UnscrambleNames(nameTable);
    record.names.reserve(count);
    record.offsets.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const auto slot = std::span(nameTable).subspan(kNameSlotSize * k, kNameSlotSize);
        const auto end = std::ranges::find(slot, std::uint8_t{0});
        record.names.emplace_back(slot.begin(), end);
        const std::uint32_t offset = base::Read<std::uint32_t>(bytes, FlagOffsetOffset(count, k));
        // An offset equal to the flag area's size is allowed and gives an empty span.
        if (offset > flagArea.size()) return std::nullopt;
        record.offsets.push_back(offset);
    }
    record.flags.assign(flagArea.begin(), flagArea.end());
    return record;
}

std::optional<std::size_t> EntryLineCount(const ReadRecordData& record, std::size_t k) {
    // Example: flags of 100005 bytes and offsets 0 and 3 give entry 0 three bytes (3 - 0) and
    // entry 1 two (100005 - 100000 - 3). A flag area smaller than the spare bytes counts as ending
    // at 0.
    const std::size_t end =
        k + 1 < record.offsets.size()
            ? record.offsets[k + 1]
            : record.flags.size() -
                  std::min(record.flags.size(), read_record_layout::kSpareFlagBytes);
    // Decreasing offsets give nothing instead of a wrapped huge count.
    if (end < record.offsets[k]) return std::nullopt;
    return end - record.offsets[k];
}

bool SameLayout(const ReadRecordData& a, const ReadRecordData& b) {
    // Flag contents are not compared, only the layout.
    return a.names == b.names && a.offsets == b.offsets && a.flags.size() == b.flags.size();
}

// A script's marker n has flag index n (counted from 1), so its flags take count + 1 bytes.
std::size_t CarryOverFlags(const ReadRecordData& old, ReadRecordData& fresh) {
    std::size_t carried = 0;
    for (std::size_t k = 0; k < fresh.names.size(); ++k) {
        // ranges::find takes the first old entry of that name, and names compare exactly, with
        // case.
        const auto found = std::ranges::find(old.names, fresh.names[k]);
        if (found == old.names.end()) continue;
        const auto j = static_cast<std::size_t>(found - old.names.begin());
        const auto count = EntryLineCount(fresh, k);
        // A script whose marker count changed keeps nothing, since its old flags would fall on
        // other lines.
        if (!count || EntryLineCount(old, j) != count) continue;
        const std::size_t from = old.offsets[j];
        const std::size_t to = fresh.offsets[k];
        if (from > old.flags.size() || to > fresh.flags.size()) continue;
        // Example: a count of 3 copies 4 bytes, clipped so that neither the read nor the write
        // passes the end of its flag area.
        const std::size_t length =
            std::min({*count + 1, old.flags.size() - from, fresh.flags.size() - to});
        std::copy_n(old.flags.begin() + static_cast<std::ptrdiff_t>(from), length,
                    fresh.flags.begin() + static_cast<std::ptrdiff_t>(to));
        ++carried;
    }
    return carried;
}

}  // namespace persist
