// Where a story stands when a run ends while it still runs: for authors' headless runs.
#include "platform/Sjis.h"
#include "script/GameMain.h"

namespace {

using script::StepCode;

const char* WaitingFor(StepCode code) {
    switch (code) {
        case StepCode::TextChoice:
        case StepCode::MaskChoice:
            return "waiting for a choice";
        case StepCode::ClickWait:
        case StepCode::Name:
            return "waiting for a click";
        case StepCode::TimedWait:
            return "in a timed wait";
        default:
            return "running";
    }
}

}  // namespace

std::string CGameMain::WhereStopped() const {
    const std::string place = engine_.Place();
    // A story sent back to the title has ended (its task left the list, which clears `killed`).
    if (killed || endOfStory || ending_ || flags.titleReturn || place.empty()) return {};
    return platform::SjisToUtf8(place) + ", " + WaitingFor(engine_.LastStep());
}
