#include "persist/ReadRecordFormat.h"

#include <algorithm>

#include "persist/ByteFields.h"

namespace persist {

using namespace read_record_layout;

void ScrambleNames(std::span<std::uint8_t> nameTable) {
    for (std::size_t i = 0; i < nameTable.size(); ++i) {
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
    std::vector<std::uint8_t> bytes(record.Size());
    WriteU32(bytes, kCountOffset, static_cast<std::uint32_t>(count));
    for (std::size_t k = 0; k < count; ++k) {
        const std::string& name = record.names[k];
        std::copy_n(name.begin(), std::min(name.size(), kNameSlotSize),
                    bytes.begin() + static_cast<std::ptrdiff_t>(NameSlotOffset(k)));
        WriteU32(bytes, FlagOffsetOffset(count, k), record.offsets[k]);
    }
    ScrambleNames(std::span(bytes).subspan(NameSlotOffset(0), kNameSlotSize * count));
    std::ranges::copy(record.flags,
                      bytes.begin() + static_cast<std::ptrdiff_t>(FlagAreaOffset(count)));
    return bytes;
}

std::optional<ReadRecordData> DecodeReadRecord(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    const std::size_t count = ReadU32(bytes, kCountOffset);
    if (count > (bytes.size() - kHeaderSize) / kEntrySize) return std::nullopt;
    ReadRecordData record;
    const auto flagArea = bytes.subspan(FlagAreaOffset(count));
    std::vector<std::uint8_t> nameTable(bytes.begin() + NameSlotOffset(0),
                                        bytes.begin() + NameSlotOffset(count));
    UnscrambleNames(nameTable);
    record.names.reserve(count);
    record.offsets.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const auto slot = std::span(nameTable).subspan(kNameSlotSize * k, kNameSlotSize);
        const auto end = std::ranges::find(slot, std::uint8_t{0});
        record.names.emplace_back(slot.begin(), end);
        const std::uint32_t offset = ReadU32(bytes, FlagOffsetOffset(count, k));
        if (offset > flagArea.size()) return std::nullopt;
        record.offsets.push_back(offset);
    }
    record.flags.assign(flagArea.begin(), flagArea.end());
    return record;
}

}  // namespace persist
