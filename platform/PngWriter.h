#pragma once
#include <string>

#include "platform/System.h"

namespace platform {

// Writes a picture as a 24-bit PNG file (native path). False on failure.
bool WritePng(const std::string& path, const Picture& picture);

}  // namespace platform
