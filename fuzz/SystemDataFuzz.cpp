// Loading "system.dat": any bytes either fail or give a record that writes back byte for byte.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "persist/SoundSettings.h"
#include "persist/SystemDataRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    auto record = persist::DecodeSystemData(bytes);
    if (!record) return 0;
    const auto encoded = persist::EncodeSystemData(*record);
    if (!std::equal(encoded.begin(), encoded.end(), bytes.begin(), bytes.end())) std::abort();
    persist::ChannelSoundSettings(*record);
    persist::FieldText(record->fontName);
    persist::ApplySystemDataDefaults(*record, true, {});
    return 0;
}
