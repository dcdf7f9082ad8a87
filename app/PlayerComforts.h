#pragma once
// What the "表示" menu offers a player beyond the game: each page's text written to standard
// output or the clipboard, and self-voicing. The choices live in the player's own settings file
// and are kept between runs.
#include <cstdint>
#include <functional>

#include "persist/PlayerSettings.h"
#include "platform/System.h"
#include "script/PageSpeech.h"
#include "script/PageText.h"

class CPlayerComforts {
  public:
    // `settings`: the player's settings, loaded and shared with the program's other choices;
    // `connect`: the speech service.
    CPlayerComforts(persist::PlayerSettings& settings, script::SpeechConnector connect);

    // Takes the settings; the speech connects when it was left on.
    void Load();
    // The items this adds to the menu.
    static void AddMenuItems(platform::Menu& menu);
    // Sets the items' check marks through `check(id, on)`.
    void ShowChecks(const std::function<void(std::uint32_t, bool)>& check) const;
    // Carries out a menu command; false when the id is not one of these items.
    bool Command(std::uint32_t id);
    // A click wait of the story: the page's new text goes to each switched-on output.
    void ClickWait(const script::PlayState& state, bool cleared);
    // The story left its pages (it ended, or went back to the title): what is being said stops,
    // and the next story's first page is reported whole.
    void StoryLeft();

    script::PageTextTarget PageTextTarget() const { return pageText_.target; }
    bool SpeechOn() const { return speech_.IsOn(); }

  private:
    void SetPageText(script::PageTextTarget target);
    void SetSpeech(bool on);

    persist::PlayerSettings& settings_;
    script::CPageFollower follower_;
    script::CPageTextOutput pageText_;
    script::CPageSpeech speech_;
};
