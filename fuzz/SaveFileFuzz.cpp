// Loading a save file: any bytes are refused, or give a play state whose every checked value is
// in range, that writes back and reads again to the same record, and whose variables restore
// within their ranges.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "persist/SaveFile.h"
#include "script/PlayState.h"
#include "script/SaveState.h"
#include "script/Variables.h"

namespace {

bool InRange(const script::PlayState& s) {
    return s.callDepth >= 0 && s.callDepth < static_cast<int>(script::kCallStackFrames) &&
           s.currentWindow >= 0 && s.currentWindow < static_cast<int>(script::kWindowCount) &&
           s.textChoiceShown >= 0 && s.textChoiceShown <= 5 && s.maskChoiceCount >= 0 &&
           s.maskChoiceCount <= 16 &&
           s.windows[static_cast<std::size_t>(s.currentWindow)].page.count <= 192;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto image = persist::ParseSaveFile({data, size});
    if (!image) return 0;
    const auto block = std::span<const std::uint8_t>(image->state).first<persist::kSaveStateSize>();
    auto state = std::make_unique<script::PlayState>();
    if (!script::ReadSaveState(block, state.get())) return 0;
    if (!InRange(*state)) std::abort();
    auto bytes = std::make_unique<std::array<std::uint8_t, script::kPlayStateSize>>();
    script::WritePlayState(*state, *bytes);
    if (!script::PlayStateInRange(*bytes)) std::abort();
    auto again = std::make_unique<script::PlayState>();
    script::ReadPlayState(*bytes, again.get());
    auto twice = std::make_unique<std::array<std::uint8_t, script::kPlayStateSize>>();
    script::WritePlayState(*again, *twice);
    if (*bytes != *twice) std::abort();
    script::CVariableTable variables;
    variables.Declare("a", 0, -5, 5);
    variables.Declare("G_kept", 7, 0, 9);
    script::RestoreGameVariables(block, variables);
    const auto entries = variables.Entries();
    if (entries[0].value < -5 || entries[0].value > 5 || entries[1].value != 7) std::abort();
    return 0;
}
