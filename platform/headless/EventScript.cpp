/*
 * Parses the headless runner's text script, line by line, into scheduled window messages and
 * queued message-box answers. Each line is split into whitespace-separated words, and blank lines
 * and lines starting with # are skipped. The words after "at FRAME" go to BuildEvent, which checks
 * the argument count for each event kind and fills in message, wParam and lParam. Key names
 * resolve through VirtualKeyByName. The first bad line stops the parse and reports its number with
 * the expected form.
 */
#include "platform/headless/EventScript.h"

#include <cctype>
#include <charconv>
#include <sstream>

#include "platform/Sjis.h"

namespace platform {
namespace {

struct NamedKey {
    std::string_view name;
    std::uint32_t code;
};
// These names are matched exactly and case-sensitively, before the F-key and single-character
// rules are tried.
constexpr NamedKey kKeys[] = {
    {"RETURN", VK_RETURN}, {"SPACE", VK_SPACE}, {"ESCAPE", VK_ESCAPE}, {"CONTROL", VK_CONTROL},
    {"PRIOR", VK_PRIOR},   {"NEXT", VK_NEXT},   {"UP", VK_UP},         {"DOWN", VK_DOWN},
    {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT}, {"SHIFT", VK_SHIFT},   {"TAB", VK_TAB},
    {"BACK", VK_BACK},     {"HOME", VK_HOME},   {"END", VK_END},       {"DELETE", VK_DELETE},
};

// The whole text must be a decimal number; a leading '-' is accepted, but a '+' or trailing
// characters are not.
bool ParseInt(std::string_view text, int* out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Splits on any run of whitespace, so leading, trailing and repeated spaces give no empty words.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Builds the message of one event from its words (after "at FRAME"); false when malformed.
bool BuildEvent(const std::vector<std::string_view>& w, ScriptedEvent* e, std::string* why) {
    // w is never empty here, because the caller passes words only when the line has at least "at",
    // a frame and one more word.
    const std::string_view kind = w[0];
    const size_t argc = w.size() - 1;
    struct Mouse {
        std::string_view name;
        std::uint32_t message;
    };
    constexpr Mouse kMouse[] = {{"mousemove", WM_MOUSEMOVE},
                                {"lbuttondown", WM_LBUTTONDOWN},
                                {"lbuttonup", WM_LBUTTONUP},
                                {"rbuttondown", WM_RBUTTONDOWN},
                                {"rbuttonup", WM_RBUTTONUP}};
    for (const auto& m : kMouse) {
        if (kind != m.name) continue;
        if (argc != 2 || !ParseInt(w[1], &e->x) || !ParseInt(w[2], &e->y)) {
            *why = "expected: " + std::string(m.name) + " X Y";
            return false;
        }
        e->message = m.message;
        e->hasPosition = true;
        // The position is packed into lParam as given; the runner remaps it when a window size is
        // in use.
        e->lParam = MakeLParam(static_cast<std::uint32_t>(e->x), static_cast<std::uint32_t>(e->y));
        return true;
    }
    int value = 0;
    if (kind == "wheel") {
        if (argc != 1 || !ParseInt(w[1], &value)) return *why = "expected: wheel DELTA", false;
        e->message = WM_MOUSEWHEEL;
        // The delta goes into the high word of wParam, so -120 becomes 0xFF88 << 16. The low word
        // stays free for the button flags that the runner ORs in.
        e->wParam = static_cast<std::uint32_t>(value & 0xFFFF) << 16;
        return true;
    }
    if (kind == "keydown" || kind == "keyup" || kind == "syskeyup") {
        // A missing or extra argument gives key 0, which reports the same error as an unknown
        // name.
        std::uint32_t key = argc == 1 ? VirtualKeyByName(w[1]) : 0;
        if (key == 0)
            return *why = "expected: " + std::string(kind) + " KEY (a key name, letter or digit)",
                   false;
        if (kind == "syskeyup" && key != VK_RETURN)
            return *why = "only syskeyup RETURN is supported", false;
        e->message = kind == "keydown" ? WM_KEYDOWN : kind == "keyup" ? WM_KEYUP : WM_SYSKEYUP;
        e->wParam = key;
        return true;
    }
    if (kind == "char") {
        // CodePoints must yield exactly one character, so "char ab" and a bare "char" are both
        // rejected.
        const std::vector<std::uint32_t> points =
            argc == 1 ? CodePoints(w[1]) : std::vector<std::uint32_t>{};
        if (points.size() != 1) return *why = "expected: char C (one character)", false;
        e->message = WM_CHAR;
        e->wParam = points[0];
        return true;
    }
    if (kind == "command") {
        if (argc != 1 || !ParseInt(w[1], &value) || value < 0)
            return *why = "expected: command ID", false;
        e->message = WM_COMMAND;
        e->wParam = static_cast<std::uint32_t>(value);
        return true;
    }
    if (kind == "close") {
        if (argc != 0) return *why = "close takes no arguments", false;
        e->message = WM_SYSCOMMAND;
        e->wParam = SC_CLOSE;
        return true;
    }
    if (kind == "activate") {
        if (argc != 1 || !ParseInt(w[1], &value) || (value != 0 && value != 1)) {
            return *why = "expected: activate 0|1", false;
        }
        e->message = WM_ACTIVATEAPP;
        e->wParam = static_cast<std::uint32_t>(value);
        return true;
    }
    if (kind == "displaychange") {
        if (argc != 0) return *why = "displaychange takes no arguments", false;
        e->message = WM_DISPLAYCHANGE;
        return true;
    }
    *why = "unknown event '" + std::string(kind) + "'";
    return false;
}

}  // namespace

// Lookup order: the fixed names first, then F1 to F12 as consecutive codes from VK_F1 (F5 gives
// VK_F1 + 4), then a single letter or digit.
std::uint32_t VirtualKeyByName(std::string_view name) {
    for (const auto& key : kKeys) {
        if (key.name == name) return key.code;
    }
    // F1 to F12.
    if (int n = 0;
        name.size() > 1 && name[0] == 'F' && ParseInt(name.substr(1), &n) && n >= 1 && n <= 12)
        return VK_F1 + static_cast<std::uint32_t>(n - 1);
    // A letter maps to its uppercase ASCII code and a digit to its own code, so "a" and "A" both
    // give 0x41; any other single character is unknown.
    if (name.size() == 1) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint32_t>(c);
    }
    return 0;
}

std::optional<EventScript> ParseEventScript(std::string_view text, std::string* error) {
    EventScript script;
    // The text is copied into a string stream so that getline can number lines from 1, as the
    // error message reports them.
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        auto words = Words(line);
        // A comment is recognised only as the first word; a # later on a line is just another
        // word.
        if (words.empty() || words[0].starts_with("#")) continue;
        std::string why;
        if (words[0] == "answer") {
            if (words.size() == 2 && (words[1] == "OK" || words[1] == "CANCEL")) {
                // Answers are kept in file order, whatever their position among the "at" lines.
                script.answers.push_back(words[1] == "OK" ? IDOK : IDCANCEL);
                continue;
            }
            why = "expected: answer OK|CANCEL";
        } else if (words[0] == "at") {
            int frame = 0;
            ScriptedEvent event;
            // Frames count from 1 because the runner increments its frame number before it looks
            // up events.
            if (words.size() < 3 || !ParseInt(words[1], &frame) || frame < 1) {
                why = "expected: at FRAME EVENT (frames count from 1)";
            } else if (BuildEvent({words.begin() + 2, words.end()}, &event, &why)) {
                // Several lines for the same frame append in order, so their messages are queued
                // in script order.
                script.byFrame[frame].push_back(event);
                continue;
            }
        } else {
            why = "a line starts with 'at', 'answer' or '#'";
        }
        *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    }
    return script;
}

}  // namespace platform
