/*
 * Turns the current message window's page into ShownPage values and sends them to one target.
 * CPageFollower::Next reads the page bytes at each click wait and compares them with what it last
 * reported. It returns only the new part, converted from Shift-JIS to UTF-8. CPageTextOutput::Show
 * formats that page and writes it to standard output or the clipboard, as its target says. The
 * name functions map targets to their settings strings and back.
 */
#include "script/PageText.h"

#include <array>
#include <utility>

#include "platform/Sjis.h"
#include "platform/System.h"

namespace script {
namespace {

// The page's characters in Shift-JIS, icons left out.
std::string PageBytes(const message::Page& page) {
    std::string text;
    for (int i = 0; i < page.count; ++i) {
        const message::PageChar& c = page.chars[static_cast<std::size_t>(i)];
        if (c.iconFlag == 0) text += c.Text();
    }
    return text;
}

constexpr std::array<std::pair<PageTextTarget, std::string_view>, 3> kTargetNames = {{
    {PageTextTarget::Off, "off"},
    {PageTextTarget::StandardOutput, "stdout"},
    {PageTextTarget::Clipboard, "clipboard"},
}};

}  // namespace

std::string FormatShownPage(const ShownPage& page) {
    std::string text;
    if (!page.speaker.empty()) text += "【" + page.speaker + "】\n";
    text += page.text;
    // A line break is added only when the text lacks one, so a page that already ends with one
    // gets no extra blank line here.
    if (!text.ends_with('\n')) text += '\n';
    return text;
}

std::optional<ShownPage> CPageFollower::Next(const PlayState& state, bool cleared) {
    const MessageWindowState& window = state.windows[static_cast<std::size_t>(state.currentWindow)];
    const std::string text = PageBytes(window.page);
    // The page goes on only if the window was not cleared, is the same window as last time, and
    // still begins with the reported text. If "AB" was reported and the window now holds "ABC",
    // only "C" is added; after a switch to another window, all of the text is added.
    const bool goesOn = !cleared && state.currentWindow == window_ && text.starts_with(reported_);
    const std::string_view added =
        goesOn ? std::string_view(text).substr(reported_.size()) : std::string_view(text);
    // Both are updated before the empty check, so an unchanged page still records the current
    // window and its text.
    window_ = state.currentWindow;
    reported_ = text;
    // Nothing new, such as the same page at a second wait, gives nullopt.
    if (added.empty()) return std::nullopt;
    return ShownPage{platform::SjisToUtf8(window.speakerName.View()), platform::SjisToUtf8(added)};
}

std::string_view PageTextTargetName(PageTextTarget target) {
    for (const auto& [value, name] : kTargetNames) {
        if (value == target) return name;
    }
    // Each enumerator is in the table; any other value gets the name of Off.
    return kTargetNames[0].second;
}

PageTextTarget PageTextTargetNamed(std::string_view name) {
    for (const auto& [value, known] : kTargetNames) {
        if (known == name) return value;
    }
    return PageTextTarget::Off;
}

void CPageTextOutput::Show(const ShownPage& page) const {
    const std::string text = FormatShownPage(page);
    switch (target) {
        case PageTextTarget::StandardOutput:
            // A blank line between pages; flushed so that a pipe sees each page as it shows.
            std::fprintf(out_, "%s\n", text.c_str());
            std::fflush(out_);
            return;
        case PageTextTarget::Clipboard:
            platform::Sys().SetClipboardText(text);
            return;
        case PageTextTarget::Off:
            return;
    }
}

}  // namespace script
