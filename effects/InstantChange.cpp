/*
 * Plays a named list of whole-screen pictures, with the frames and their end times taken from
 * "InstantChange.csv", read from the script archive or the working directory. Start relies on the
 * table that LoadTable parsed: ReadFrames builds the frames from it, and the first frame is shown
 * at once. DrawFrame then steps to the frame whose end time covers the elapsed time and repeats
 * the run as many times as asked.
 */
#include "effects/InstantChange.h"

#include <algorithm>
#include <optional>

#include "base/FrameTimer.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "res/Text.h"
#include "resource/Archive.h"
#include "resource/Csv.h"
#include "resource/KeyValueFile.h"

namespace effects {
namespace {

constexpr const char* kTableName = "InstantChange.csv";
constexpr std::size_t kNameLimit = 31;

void ShowError(std::string_view text) {
    platform::Sys().MessageBox(0, text, "ERROR", platform::MB_OK);
}

// The definition errors: 0 no frame count, 1 a picture that cannot be read, 2 no frame entry.
void DefinitionError(int code) {
    static const char8_t* const kTexts[] = {
        u8"InstantChange.csvの定義に誤りがあります。0ｘ00",
        u8"InstantChange.csvの定義に誤りがあります。0ｘ01",
        u8"InstantChange.csvの定義に誤りがあります。0ｘ02",
    };
    ShowError(res::Sjis(kTexts[code]));
}

}  // namespace

bool CInstantChange::LoadTable(const CArchive* scripts) {
    // failure holds the message of the first step that failed; the error shown is the table name
    // followed by that message.
    const char8_t* failure = nullptr;
    std::optional<std::vector<std::uint8_t>> data;
    if (scripts) {
        std::uint32_t size = 0;
        if (!scripts->GetSize(kTableName, &size))
            failure = u8"のサイズ取得が出来ませんでした。";
        else if (!(data = AllocateBuffer(size)))
            failure = u8"の領域確保が出来ませんでした。";
        else if (!scripts->Read(kTableName, *data))
            failure = u8"が読み込めませんでした。";
    } else if (!platform::FileExists(kTableName)) {
        failure = u8"のサイズ取得が出来ませんでした。";
    } else if (!(data = platform::ReadWholeFile(kTableName))) {
        failure = u8"が読み込めませんでした。";
    }
    if (failure) {
        ShowError(kTableName + std::string(res::Sjis(failure)));
        return false;
    }
    // Starting from an empty table stops keys from an earlier load from lingering.
    table_ = CKeyValueFile{};
    table_.Parse(*data);
    return true;
}

bool CInstantChange::ReadFrames(std::string_view name, const CArchive* pictures) {
    frames.clear();
    const std::string prefix(name);
    const std::string& count = table_.Get(prefix + res::Sjis(u8"_枚数"));
    if (count.empty()) {
        DefinitionError(0);
        return false;
    }
    // A negative count reads as zero frames, which Start then rejects as empty.
    const std::int32_t total = std::max(AsciiToInt(count), 0);
    for (std::int32_t i = 0; i < total; ++i) {
        const std::string& entry = table_.Get(prefix + "_" + std::to_string(i));
        if (entry.empty()) {
            frames.clear();
            DefinitionError(2);
            return false;
        }
        const std::size_t comma = entry.find(',');
        Frame frame;
        // An entry is "picture,time": the name stops at the comma or after 31 characters, and a
        // missing or negative time counts as 0, so "bg01,120" gives bg01 ending at 120.
        frame.name = entry.substr(0, std::min(comma, kNameLimit));
        frame.time = static_cast<std::uint32_t>(std::max(
            comma == std::string::npos ? 0 : AsciiToInt(std::string_view(entry).substr(comma + 1)),
            0));
        frame.picture = std::make_unique<CDirectDrawSurface>();
        if (frame.picture->CreateFromFile(frame.name, pictures) != 0 ||
            !frame.picture->HasPixels()) {
            // Any bad entry clears the whole list, so no partial run is left.
            frames.clear();
            DefinitionError(1);
            return false;
        }
        frames.push_back(std::move(frame));
    }
    return true;
}

bool CInstantChange::Start(std::string_view name, std::int32_t runs, const CArchive* pictures,
                           CDirectDrawSurface* target, bool signalAtEnd) {
    if (!target || !ReadFrames(name, pictures) || frames.empty()) return false;
    repeats = runs;
    current = 0;
    rect = kWholeScreen;
    if (!Begin(target, nullptr, nullptr, signalAtEnd)) {
        frames.clear();
        return false;
    }
    Show(*frames[0].picture);
    return true;
}

void CInstantChange::DrawFrame() {
    const std::size_t shown = current;
    // Frame times are end times from the run's start. With times 100, 250 and 400, elapsed 300
    // passes frames 0 and 1 and stops on frame 2; at 450 the run ends, startTime moves on by 400,
    // and frame 0 shows again at elapsed 50.
    while (Now() - startTime > frames[current].time) {
        if (current + 1 < frames.size()) {
            ++current;
            continue;
        }
        // The end of a run uses up one repeat; the next run is timed from this run's end (a run
        // without length cannot repeat).
        const std::uint32_t runLength = frames[current].time;
        // repeats counts whole runs, so a value of 1 or less finishes at the end of the first run.
        if (--repeats <= 0 || runLength == 0) return Finish();
        startTime += runLength;
        current = 0;
    }
    // Show is called only when the frame changed, so a still frame is not redrawn.
    if (current != shown) Show(*frames[current].picture);
}

void CInstantChange::DrawFinal() {
    if (!frames.empty()) Show(*frames.back().picture);
}

}  // namespace effects
