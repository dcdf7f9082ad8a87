#pragma once
// The headless runner's event script: "at FRAME EVENT" lines queue window messages before a
// frame runs; "answer OK|CANCEL" lines answer the coming message boxes in order.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/System.h"

namespace platform {

struct ScriptedEvent {
    std::uint32_t message = 0;
    std::uint32_t wParam = 0;
    std::int32_t lParam = 0;
    // Mouse events carry their position, so the runner can track the pointer and buttons.
    bool hasPosition = false;
    int x = 0;
    int y = 0;
};

struct EventScript {
    std::map<int, std::vector<ScriptedEvent>> byFrame;
    std::deque<int> answers;  // IDOK or IDCANCEL
};

// Parses a whole script; on a bad line returns nothing and sets `error` ("line N: ...").
std::optional<EventScript> ParseEventScript(std::string_view text, std::string* error);
// The virtual-key code of a key name (RETURN, SPACE, ..., a letter or digit); 0 if unknown.
std::uint32_t VirtualKeyByName(std::string_view name);

}  // namespace platform
