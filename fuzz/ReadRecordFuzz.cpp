// Loading "kidoku.dat": any bytes either fail or give a record that reads back unchanged, whose
// flags can be asked for anywhere and carried into a record of another layout.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "persist/ReadRecordFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto record = persist::DecodeReadRecord(std::span(data, size));
    if (!record) return 0;
    const auto again = persist::DecodeReadRecord(persist::EncodeReadRecord(*record));
    if (!again || !(*again == *record)) std::abort();
    for (std::size_t k = 0; k < record->names.size(); ++k) persist::EntryLineCount(*record, k);

    // The record of a game whose scripts are the stored ones in reverse order, two markers each.
    persist::ReadRecordData fresh;
    fresh.names.assign(record->names.rbegin(), record->names.rend());
    for (std::size_t k = 0; k < fresh.names.size(); ++k) {
        fresh.offsets.push_back(static_cast<std::uint32_t>(2 * k));
    }
    fresh.flags.resize(2 * fresh.names.size() + 16);
    persist::CarryOverFlags(*record, fresh);
    return 0;
}
