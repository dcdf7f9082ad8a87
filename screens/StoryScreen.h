#pragma once
// What the story's own screens (the date window and the training screen) share: the services the
// application gives them, their dissolves and their character-by-character text.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "graphics/DirectDrawSurface.h"
#include "graphics/TextRenderer.h"
#include "task/AppTask.h"

class CArchive;
namespace effects {
class CCross;
}
namespace persist {
struct SystemData;
}

namespace screens {

struct StoryScreenServices {
    CDirectDrawSurface& backBuffer;  // the presented surface
    effects::CCross& cross;          // the dissolves in and out
    // The player's settings: `skipEffects`, the window colour and transparency, the font.
    const persist::SystemData& settings;
    const CArchive* pictures = nullptr;  // the screen's pictures; null reads loose files
    std::function<bool()> skipMode{};    // the story's skip mode; null: never on
};

// Dissolves `task`'s screen from what the back buffer shows (copied into `workOld`) to
// `picture` with "Cross", skippable, and makes `task` wait for it. Without the transition the
// picture is shown at once.
void Dissolve(CAppTask& task, const StoryScreenServices& services, CDirectDrawSurface& workOld,
              CDirectDrawSurface& picture, std::uint32_t ms);

// Draws Shift-JIS `text` from (x, y) one character at a time: `narrow` pixels on for a one-byte
// character, `wide` for a two-byte one.
void DrawSpaced(CTextRenderer& renderer, CDirectDrawSurface& target, std::string_view text, int x,
                int y, int narrow, int wide);

// The weekday's name (0 Sunday); a number outside 0-6 gives Sunday.
const char* WeekdayName(std::int32_t weekday);
// "%2d月%2d日" of the date.
std::string DateText(std::int32_t month, std::int32_t day);

// A full-screen picture in system memory; false without memory.
bool CreateScreenSurface(CDirectDrawSurface& surface);

}  // namespace screens
