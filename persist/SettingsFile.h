#pragma once
// "setting.ini" in the install directory's "sys\": the one setting kept outside the system data,
// whether the opening movie may be skipped.
#include <string_view>

namespace persist {

// Makes sure "sys\" exists, then reads "setting.ini": true when the value of its key
// "ムービーの読み飛ばし" begins with "ON". A missing file is written with the value "OFF"
// (nothing is reported when that fails) and gives false.
bool LoadSettingsFile(std::string_view dataDirectory);

}  // namespace persist
