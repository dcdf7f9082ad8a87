// vesperine-tool headless: the whole game on the headless backend.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "app/GameApp.h"
#include "base/ErrorLog.h"
#include "platform/Files.h"
#include "platform/Sjis.h"
#include "platform/headless/HeadlessSystem.h"
#include "tools/InstallKey.h"
#include "tools/ToolCommand.h"

namespace {

// The whole text must be a decimal number from 1 to 100000000. For example, "", "12x", "0" and
// "-3" all fail. strtol skips leading spaces and accepts a plus sign, so " 5" and "+5" pass as 5.
bool ParsePositive(const std::string& text, int* out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 1 || v > 100000000) return false;
    *out = static_cast<int>(v);
    return true;
}

// "555", "565", "888", "8888" pick the display's layout; "dib" starts the game in DIB mode.
bool ParsePixelFormat(const std::string& text, int* format, bool* dibMode) {
    *dibMode = text == "dib";
    if (*dibMode) return true;
    // The text is compared with the decimal form of each format constant, so only those exact
    // spellings match.
    for (int code : {platform::kPixels555, platform::kPixels565, platform::kPixels888,
                     platform::kPixels8888}) {
        if (text == std::to_string(code)) {
            *format = code;
            return true;
        }
    }
    return false;
}

// The text is split at the first 'x'. "800x600" gives 800 and 600, while "x600" fails because the
// width is empty.
bool ParseSize(const std::string& text, int* width, int* height) {
    const size_t x = text.find('x');
    return x != std::string::npos && ParsePositive(text.substr(0, x), width) &&
           ParsePositive(text.substr(x + 1), height);
}

// "NAME=VALUE" of --set: the name in Shift-JIS and a decimal integer.
std::optional<std::pair<std::string, std::int32_t>> ParseSet(const std::string& text) {
    // An '=' in the first position means an empty name, which is refused. errno is cleared first
    // so that an overflow reported by strtol is caught. The range check keeps values that fit in a
    // long but not in 32 bits out. For example, "flag=-2" gives ("flag", -2).
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return std::nullopt;
    const std::string number = text.substr(equals + 1);
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    const std::string name = text.substr(0, equals);
    // A name with no Shift-JIS form is kept as it was given.
    return std::pair{platform::Utf8ToSjis(name).value_or(name), static_cast<std::int32_t>(v)};
}

// Exit statuses of a run that went wrong: a message box reported an error (with --strict also
// a fault the story logged), or the frames ran out while the story still waited.
constexpr int kExitError = 3;
// Exit statuses 3 and 4 are kept apart from 1, which HeadlessCommand returns when a capture cannot
// be written.
constexpr int kExitWaiting = 4;

}  // namespace

// Flag options take no value and are handled first. Every other option takes the next word as its
// value, so any word without a following one is refused before its name is checked. Most options
// keep their last value, while --shot and --set collect every occurrence. --scale and --window
// both set the window size, and the later one wins.
int HeadlessCommand(const ToolArgs& args) {
    platform::HeadlessOptions options;
    std::string install;
    bool dibMode = false;
    StoryRunOptions story;
    bool strict = false;
    bool allowWaiting = false;
    int diskFullAfter = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--realtime") {
            options.realtime = true;
            continue;
        }
        if (a == "--strict") {
            strict = true;
            continue;
        }
        if (a == "--allow-waiting") {
            allowWaiting = true;
            continue;
        }
        if (a == "--read-only-install") {
            story.readOnlyInstall = true;
            continue;
        }
        if (!hasValue) return UsageError("headless: " + a + " needs a value or is unknown");
        const std::string& v = args[++i];
        if (a == "--install") {
            install = v;
        } else if (a == "--events") {
            auto text = platform::ReadWholeFile(v);
            if (!text) return UsageError("headless: cannot read " + v);
            std::string error;
            auto script =
                platform::ParseEventScript(std::string(text->begin(), text->end()), &error);
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a message, once
            if (!script) return UsageError("headless: " + v + ": " + error);
            options.events = std::move(*script);
        } else if (a == "--frames") {
            if (!ParsePositive(v, &options.frameLimit))
                return UsageError("headless: --frames needs a positive number");
        } else if (a == "--shot") {
            const size_t colon = v.find(':');
            int frame = 0;
            // FRAME must be a positive number and FILE must not be empty. For example, "400:a.png"
            // schedules a capture of frame 400 into a.png.
            if (colon == std::string::npos || !ParsePositive(v.substr(0, colon), &frame) ||
                colon + 1 == v.size()) {
                return UsageError("headless: --shot needs FRAME:FILE.png");
            }
            options.shots.emplace_back(frame, v.substr(colon + 1));
        } else if (a == "--pixel-format") {
            if (!ParsePixelFormat(v, &options.pixelFormat, &dibMode)) {
                return UsageError("headless: --pixel-format needs 555, 565, 888, 8888 or dib");
            }
        } else if (a == "--desktop") {
            if (!ParseSize(v, &options.desktopWidth, &options.desktopHeight)) {
                return UsageError("headless: --desktop needs WIDTHxHEIGHT");
            }
        } else if (a == "--scale") {
            int scale = 0;
            if (!ParsePositive(v, &scale) || scale > 8)
                return UsageError("headless: --scale needs a whole number from 1 to 8");
            // The window is a whole multiple of 800x600. For example, --scale 2 gives 1600x1200.
            options.windowWidth = 800 * scale;
            options.windowHeight = 600 * scale;
        } else if (a == "--window") {
            if (!ParseSize(v, &options.windowWidth, &options.windowHeight) ||
                options.windowWidth > 8192 || options.windowHeight > 8192) {
                return UsageError("headless: --window needs WIDTHxHEIGHT (8192 at most)");
            }
        } else if (a == "--log") {
            options.logPath = v;
        } else if (a == "--audio-out") {
            options.audioOutPath = v;
        } else if (a == "--script") {
            story.script = platform::Utf8ToSjis(v).value_or(v);
        } else if (a == "--trace") {
            story.tracePath = v;
        } else if (a == "--dump-vars") {
            story.dumpVarsPath = v;
        } else if (a == "--label") {
            story.label = platform::Utf8ToSjis(v).value_or(v);
        } else if (a == "--set") {
            auto set = ParseSet(v);
            if (!set) return UsageError("headless: --set needs NAME=NUMBER");
            story.sets.push_back(std::move(*set));
        } else if (a == "--line-frames") {
            story.lineFramesPath = v;
        } else if (a == "--disk-full-after") {
            if (!ParsePositive(v, &diskFullAfter))
                return UsageError("headless: --disk-full-after needs a positive number");
        } else {
            return UsageError("headless: unknown option " + a);
        }
    }
    if (!story.label.empty() && story.script.empty())
        return UsageError("headless: --label needs --script");
    // The install directory reaches the game through the registry key, which is overridden with an
    // install key built from that directory.
    if (!install.empty()) {
        if (!platform::DirectoryExists(install))
            return UsageError("headless: no directory " + install);
        InstallChoices choices;
        choices.directory = install;
        platform::OverrideRegistryKey(kRegistryKey, BuildInstallKey(choices));
    }
    // This is read here because `options` is moved into the system on the next line.
    const bool logging = !options.logPath.empty();
    auto system = std::make_unique<platform::HeadlessSystem>(std::move(options));
    // This is checked before the system is installed, so a log or sound file that cannot be opened
    // stops the run before the game starts.
    if (system->WriteError()) return UsageError("headless: cannot write the log or sound file");
    // The reference is kept before ownership passes to InstallSystem. It stays usable until
    // RemoveSystem, and is used both by frameNumber and after GameMain.
    platform::HeadlessSystem& headless = *system;
    platform::InstallSystem(std::move(system));
    if (logging) ErrorLog().SetMode(CErrorLog::kDebugOutput);
    // The lambda holds `headless` by reference. StoryOptions is emptied before RemoveSystem, so
    // the lambda is never left holding a removed system.
    story.frameNumber = [&headless] { return headless.FramesRun(); };
    StoryOptions() = story;
    // The write fault is injected only around GameMain and cleared right after it.
    if (diskFullAfter > 0)
        platform::InjectWriteFault(platform::WriteFault::DiskFull,
                                   static_cast<std::uint64_t>(diskFullAfter));
    GameMain(dibMode ? "-USEDIB" : "");
    platform::ClearWriteFault();
    // This takes what the story recorded, such as stoppedAt and faults, and leaves default options
    // in StoryOptions.
    const StoryRunOptions ended = std::exchange(StoryOptions(), {});
    // The audio output is finished before WriteError is read, so a failure while finishing it also
    // counts.
    headless.FinishAudioOut();
    const bool writeError = headless.WriteError();
    // A run counts as stopped only when the frame limit ended it while the story had recorded
    // where it was waiting.
    const bool stopped = headless.FramesRanOut() && !ended.stoppedAt.empty();
    if (stopped) std::fprintf(stderr, "stopped at %s\n", ended.stoppedAt.c_str());
    const bool failed = headless.ErrorBoxes() > 0 || (strict && ended.faults > 0);
    ErrorLog().SetMode(CErrorLog::kDiscard);
    platform::RemoveSystem();
    // Failures are checked in order of precedence: a write error gives 1, then an error gives 3,
    // then waiting gives 4 unless --allow-waiting was given, and otherwise the result is 0. For
    // example, an error box in a run that also stopped waiting gives 3.
    if (writeError) {
        std::fputs("vesperine-tool: headless: a capture could not be written\n", stderr);
        return 1;
    }
    if (failed) return kExitError;
    return stopped && !allowWaiting ? kExitWaiting : 0;
}
