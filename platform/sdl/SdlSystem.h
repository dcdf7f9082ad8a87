#pragma once
// The player's backend: an SDL window with a Dear ImGui menu bar and boxes, SDL events turned into
// window messages, the presenter of the game's picture.
#include <memory>

#include "platform/System.h"

namespace platform {

// Null (with a message on stderr) when SDL cannot start. `pixelFormat` is the display layout
// offered to the engine (555, 565, 888 or 8888).
std::unique_ptr<System> CreateSdlSystem(int pixelFormat = kPixels8888);

}  // namespace platform
