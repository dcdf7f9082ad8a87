#pragma once
// The player's backend: an SDL window, SDL events turned into window messages, SDL message boxes.
#include <memory>

#include "platform/System.h"

namespace platform {

// Null (with a message on stderr) when SDL cannot start.
std::unique_ptr<System> CreateSdlSystem();

}  // namespace platform
