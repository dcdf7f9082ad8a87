// The readers of the comma-separated tables on arbitrary bytes.
#include <cstdint>
#include <span>

#include "resource/CsvTables.h"

// The same bytes go to all five table readers in turn, and each result must stay within its own
// entry type's kCapacity; any larger count traps at once, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (ParseVariableTable(bytes).size() > VariableDeclaration::kCapacity) __builtin_trap();
    if (ParseIconTable(bytes).size() > IconEntry::kCapacity) __builtin_trap();
    if (ParseSpeakerTable(bytes).size() > SpeakerEntry::kCapacity) __builtin_trap();
    if (ParseHighlightTable(bytes).size() > HighlightEntry::kCapacity) __builtin_trap();
    if (ParseNamePlateTable(bytes).size() > NamePlateEntry::kCapacity) __builtin_trap();
    return 0;
}
