#pragma once
// "setting.ini" in the install directory's "sys\": the one setting kept outside the system data,
// whether the opening movie may be skipped.
#include <cstdint>
#include <string_view>

namespace persist {

// Makes sure "sys\" exists, then reads "setting.ini": 1 when the value of its key
// "ムービーの読み飛ばし" begins with "ON", else 0. A missing file is written with the value "OFF"
// (nothing is reported when that fails) and gives 0.
std::int32_t LoadSettingsFile(std::string_view dataDirectory);

}  // namespace persist
