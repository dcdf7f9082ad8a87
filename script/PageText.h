#pragma once
// Each page's speaker and text as the page shows, for translators and learners: written as UTF-8
// to standard output or put on the clipboard, and read out by the self-voicing.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "script/PlayState.h"

namespace script {

// A page as the player reads it, in UTF-8: icons are left out, line breaks kept.
struct ShownPage {
    std::string speaker;  // empty when the page has none
    std::string text;
    bool operator==(const ShownPage&) const = default;
};

// "【SPEAKER】" on a line of its own when there is a speaker, then the text, ending with a line
// break.
std::string FormatShownPage(const ShownPage& page);

// Follows the current window from one click wait to the next: a page that goes on after a wait
// gives only what was added since, a new page gives all of it.
class CPageFollower {
  public:
    // What the window shows beyond what was reported; nullopt when nothing new is there.
    // `cleared`: the window was emptied since the last wait.
    std::optional<ShownPage> Next(const PlayState& state, bool cleared);

  private:
    int window_ = -1;
    std::string reported_;  // the text of the window's page when it was last reported
};

// Where the page text goes.
enum class PageTextTarget { Off, StandardOutput, Clipboard };

// The settings value of a target ("off", "stdout", "clipboard") and back; an unknown value is
// Off.
std::string_view PageTextTargetName(PageTextTarget target);
PageTextTarget PageTextTargetNamed(std::string_view name);

// Writes each page to its target.
class CPageTextOutput {
  public:
    // Standard output by default; tests give a file of their own.
    explicit CPageTextOutput(std::FILE* out = stdout) : out_(out) {}
    void Show(const ShownPage& page) const;

    PageTextTarget target = PageTextTarget::Off;

  private:
    std::FILE* out_;
};

}  // namespace script
