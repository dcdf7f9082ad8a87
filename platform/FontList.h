#pragma once
// The faces the option dialog offers: the installed families that cover Japanese, as fontconfig
// lists them, and the Windows face names the game stores, which the text renderer maps to
// installed faces.
#include <string>
#include <vector>

namespace platform {

struct InstalledFace {
    std::string familyUtf8;
    bool scalable = false;
};

// Every installed face with Japanese coverage (one entry per face file, unsorted).
std::vector<InstalledFace> InstalledJapaneseFaces();
// The Windows Japanese face names the renderer stands installed faces in for (UTF-8).
std::vector<std::string> WindowsFaceNames();

}  // namespace platform
