#pragma once
// The file of the Japanese sans-serif face the Dear ImGui layers draw with, as fontconfig picks
// it; empty when there is none.
#include <string>

namespace platform {

std::string JapaneseFontFile();

}  // namespace platform
