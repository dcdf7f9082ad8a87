#pragma once
// The sample game's music, sound effects and voices, synthesised from recipes.
#include <cstdint>
#include <string>
#include <vector>

struct DemoSound {
    std::string archive;  // "Bgm.arc", "Se.arc" or "Voice.arc"
    std::string name;     // member name
    std::vector<std::uint8_t> bytes;
};

// Empty with `error` set when an encoder fails.
std::vector<DemoSound> MakeSounds(std::string* error);
