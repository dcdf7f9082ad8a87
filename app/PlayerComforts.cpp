/*
 * Keeps the player's page-text target and speech switch in the shared settings file and carries
 * out their menu commands. Load reads both keys once at start, and each later menu change is
 * stored and saved at once. At each click wait the follower gives the page's new text, if there is
 * any; it goes first to the page-text output, then to speech. StoryLeft stops speech and resets
 * the follower.
 */
#include "app/PlayerComforts.h"

#include "res/ViewMenu.h"

namespace {

constexpr std::string_view kPageTextKey = "page_text";
constexpr std::string_view kSpeechKey = "speech";

struct TargetCommand {
    std::uint32_t id;
    script::PageTextTarget target;
};
constexpr TargetCommand kTargetCommands[] = {
    {kCommandPageTextOff, script::PageTextTarget::Off},
    {kCommandPageTextStdout, script::PageTextTarget::StandardOutput},
    {kCommandPageTextClipboard, script::PageTextTarget::Clipboard},
};

}  // namespace

CPlayerComforts::CPlayerComforts(persist::PlayerSettings& settings, script::SpeechConnector connect)
    : settings_(settings), speech_(std::move(connect)) {}

void CPlayerComforts::Load() {
    // A missing key reads as "off".
    pageText_.target = script::PageTextTargetNamed(settings_.Text(kPageTextKey, "off"));
    // Without a service this time the setting stays, so that speech comes back when one runs.
    if (settings_.Switch(kSpeechKey, false)) speech_.SetOn(true);
}

void CPlayerComforts::AddMenuItems(platform::Menu& menu) {
    res::AddPageTextItems(menu);
}

void CPlayerComforts::ShowChecks(const std::function<void(std::uint32_t, bool)>& check) const {
    // Only the item whose target equals the current one gets a check mark; the other two are
    // cleared on the same pass.
    for (const TargetCommand& c : kTargetCommands) check(c.id, pageText_.target == c.target);
    check(kCommandSpeech, speech_.IsOn());
}

bool CPlayerComforts::Command(std::uint32_t id) {
    for (const TargetCommand& c : kTargetCommands) {
        if (c.id != id) continue;
        SetPageText(c.target);
        return true;
    }
    if (id != kCommandSpeech) return false;
    SetSpeech(!speech_.IsOn());
    return true;
}

void CPlayerComforts::ClickWait(const script::PlayState& state, bool cleared) {
    const auto page = follower_.Next(state, cleared);
    // When the follower has nothing new for this wait, neither output is touched.
    if (!page) return;
    pageText_.Show(*page);
    speech_.Show(*page);
}

void CPlayerComforts::StoryLeft() {
    speech_.Stop();
    follower_ = {};
}

void CPlayerComforts::SetPageText(script::PageTextTarget target) {
    pageText_.target = target;
    settings_.SetText(kPageTextKey, script::PageTextTargetName(target));
    settings_.Save();
}

void CPlayerComforts::SetSpeech(bool on) {
    // A service that cannot be reached leaves the setting off.
    const bool nowOn = speech_.SetOn(on) && on;
    settings_.SetSwitch(kSpeechKey, nowOn);
    settings_.Save();
}
