#include "screens/StoryScreen.h"

#include <algorithm>
#include <cstdio>

#include "effects/CrossTransitions.h"
#include "platform/Sjis.h"
#include "res/Text.h"

namespace screens {
namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Two digits at most, so the text keeps its places whatever the variable holds.
std::string TwoDigits(std::int32_t n) {
    char text[8];
    std::snprintf(text, sizeof text, "%2d", std::clamp(n, -9, 99));
    return text;
}

}  // namespace

void Dissolve(CAppTask& task, const StoryScreenServices& services, CDirectDrawSurface& workOld,
              CDirectDrawSurface& picture, std::uint32_t ms) {
    CDirectDrawSurface& back = services.backBuffer;
    workOld.Blt(0, 0, kScreenWidth, kScreenHeight, back, 0, 0, BlendCopy);
    effects::CCross& cross = services.cross;
    if (!cross.Start(static_cast<std::int32_t>(ms), &back, &workOld, &picture, true)) {
        back.Blt(0, 0, kScreenWidth, kScreenHeight, picture, 0, 0, BlendCopy);
        return;
    }
    cross.SetSkippable(true);
    task.WaitFor(cross);
}

void DrawSpaced(CTextRenderer& renderer, CDirectDrawSurface& target, std::string_view text, int x,
                int y, int narrow, int wide) {
    // The screen is opaque where a character goes: the renderer then blends its anti-aliased
    // edges with what is there, as on a device context, whatever the target's plane held.
    constexpr int kMargin = 4;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = platform::SjisCharLength(text, at);
        const int advance = length == 2 ? wide : narrow;
        if (target.alpha.IsCreated()) {
            target.alpha.FillRect(x - kMargin, y - kMargin, advance + 2 * kMargin,
                                  renderer.cellHeight + 2 * kMargin, 255);
        }
        renderer.SetPosition(x, y);
        renderer.DrawCharacter(target, text.substr(at, length));
        x += advance;
        at += length;
    }
}

const char* WeekdayName(std::int32_t weekday) {
    static const char* const kNames[] = {
        res::Sjis(u8"日曜日"), res::Sjis(u8"月曜日"), res::Sjis(u8"火曜日"), res::Sjis(u8"水曜日"),
        res::Sjis(u8"木曜日"), res::Sjis(u8"金曜日"), res::Sjis(u8"土曜日")};
    return weekday >= 0 && weekday < 7 ? kNames[weekday] : kNames[0];
}

std::string DateText(std::int32_t month, std::int32_t day) {
    return TwoDigits(month) + res::Sjis(u8"月") + TwoDigits(day) + res::Sjis(u8"日");
}

bool CreateScreenSurface(CDirectDrawSurface& surface) {
    return surface.Create(kScreenWidth, kScreenHeight, kSystemMemory) == 0;
}

}  // namespace screens
