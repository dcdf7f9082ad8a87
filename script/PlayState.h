#pragma once
// The play state: the record of one running story, written whole into a save file. Its byte
// layout is the table kPlayStateLayout below (with the layouts of its sub-records beside it);
// WritePlayState and ReadPlayState serialise it field by field, little-endian.
//
// Ranges whose contents belong to other subsystems (the message pages, the sound channels' files,
// the scenes, objects and picture pool) are carried as reserved bytes at their offsets until those
// subsystems give them fields.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/FixedText.h"
#include "graphics/SceneRecords.h"
#include "message/MessagePage.h"

namespace script {

inline constexpr std::size_t kPlayStateSize = 66536;

enum class PlayField : std::uint8_t {
    ScriptName,
    LineIndex,
    CallDepth,
    CallStack,
    ChoiceMode,
    TextChoices,
    TextChoiceShown,
    ChoiceRunning,
    MaskChoices,
    MaskPicture,
    MaskChoiceCount,
    SceneName,
    WaitIcon,
    SysLock,
    WindowDisplay,
    SystemIcon,
    WindowPositionGiven,
    SyncStart,
    ReadBefore,
    CurrentWindow,
    Windows,
    Channels,
    CurrentScene,
    NextScene,
    Objects,
    ObjectDrawOrder,
    ImagePool,
    WeatherRain,
    WeatherSnow,
    WeatherLeaf,
    WeatherCamera,
    WeatherMask,
    WeatherSpare,
    Spare,
    Count,
};

struct FieldSpan {
    std::size_t offset;
    std::size_t size;
};

// Offsets and sizes in bytes, in the order of PlayField.
inline constexpr FieldSpan kPlayStateLayout[] = {
    {0, 32},         // ScriptName: current script file, 31 bytes and a NUL
    {32, 4},         // LineIndex: the next logical line to read
    {36, 4},         // CallDepth: frames in use, 0 to 99
    {40, 26400},     // CallStack: 100 frames of kCallFrameSize
    {26440, 4},      // ChoiceMode: 0 none, 1 text choice, 2 picture choice
    {26444, 920},    // TextChoices: 5 entries of kTextChoiceSize
    {27364, 4},      // TextChoiceShown: choices shown by the running text choice
    {27368, 4},      // ChoiceRunning: "SltRun" / "SltMaskRun" marked a choice as running
    {27372, 592},    // MaskChoices: 16 entries of kMaskChoiceSize
    {27964, 32},     // MaskPicture: "SltMaskSet"
    {27996, 4},      // MaskChoiceCount: registered picture-choice areas
    {28000, 32},     // SceneName: "SceneSet"
    {28032, 4},      // WaitIcon: "WaitIcon"
    {28036, 4},      // SysLock: "SysLock"
    {28040, 4},      // WindowDisplay: "WinDisplay"
    {28044, 4},      // SystemIcon: "SystemIcon"
    {28048, 4},      // WindowPositionGiven: "WinPos" gave both coordinates
    {28052, 4},      // SyncStart: millisecond time of "SyncStart"
    {28056, 4},      // ReadBefore: the line of the last "KW" had been read before
    {28060, 4},      // CurrentWindow: "WinCurrent", 0 to 2
    {28064, 23040},  // Windows: 3 message windows of kWindowSize
    {51104, 320},    // Channels: 8 sound channel records of kChannelSize
    {51424, 804},    // CurrentScene: the scene on screen
    {52228, 804},    // NextScene: the scene being edited
    {53032, 608},    // Objects: 8 object layers
    {53640, 32},     // ObjectDrawOrder
    {53672, 4800},   // ImagePool: 100 picture-pool headers
    {58472, 8},      // WeatherRain: on, count
    {58480, 44},     // WeatherSnow: on, count, period, picture (32 bytes)
    {58524, 16},     // WeatherLeaf: on, count, kind, mask depth (float)
    {58540, 36},     // WeatherCamera: position, direction (degrees), wind: 3 floats each
    {58576, 32},     // WeatherMask: the mask picture, empty without one
    {58608, 120},    // WeatherSpare: zero
    {58728, 7808},   // Spare: zero
};

constexpr FieldSpan Layout(PlayField field) {
    return kPlayStateLayout[static_cast<int>(field)];
}

// Call frame: file name at 0 (260 bytes), line index at 260.
inline constexpr std::size_t kCallFrameSize = 264;
// Text choice: kind at 0, number at 1, label at 2 (32 bytes), text at 34 (150 bytes).
inline constexpr std::size_t kTextChoiceSize = 184;
// Picture choice: kind at 0, number at 1, label at 2 (32 bytes), red, green, blue at 34, 35, 36.
inline constexpr std::size_t kMaskChoiceSize = 37;
// Sound channel: file name at 0 (32 bytes), playing at 32, loop at 36.
inline constexpr std::size_t kChannelSize = 40;
// Message window: settings, state, speaker and voices at kWindow* offsets, then the page.
inline constexpr std::size_t kWindowSize = 7680;
inline constexpr std::size_t kWindowColor = 0;  // red, green, blue, pad
inline constexpr std::size_t kWindowOriginX = 4;
inline constexpr std::size_t kWindowOriginY = 8;
inline constexpr std::size_t kWindowCharWidth = 12;
inline constexpr std::size_t kWindowCharHeight = 16;
inline constexpr std::size_t kWindowFontFace = 20;  // 32 bytes
inline constexpr std::size_t kWindowFlags = 52;     // three bytes, pad
inline constexpr std::size_t kWindowFrame = 56;
inline constexpr std::size_t kWindowPicture = 60;      // 32 bytes
inline constexpr std::size_t kWindowPriority = 92;     // one byte, pad
inline constexpr std::size_t kWindowSpeakerName = 96;  // 32 bytes
inline constexpr std::size_t kWindowSpeakerIndex = 128;
inline constexpr std::size_t kWindowVoices = 132;  // 3 x 32 bytes
inline constexpr std::size_t kWindowPage = 228;    // the page
inline constexpr std::size_t kWindowPageSize = kWindowSize - kWindowPage;

inline constexpr std::size_t kCallStackFrames = 100;
inline constexpr std::size_t kTextChoiceCount = 5;
inline constexpr std::size_t kMaskChoiceCount = 16;
inline constexpr std::size_t kWindowCount = 3;
inline constexpr std::size_t kChannelCount = 8;

struct CallFrame {
    base::FixedText<260> file;
    std::int32_t line = 0;
};

struct TextChoice {
    std::uint8_t kind = 0;
    std::uint8_t number = 0;
    base::FixedText<32> label;
    base::FixedText<150> text;
};

struct MaskChoice {
    std::uint8_t kind = 0;  // 1 once registered
    std::uint8_t number = 0;
    base::FixedText<32> label;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct WindowSettings {
    WindowSettings();
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t charWidth = 18;
    std::int32_t charHeight = 18;
    base::FixedText<32> fontFace;
    std::array<std::uint8_t, 3> flags{};
};

struct MessageWindowState {
    WindowSettings settings;
    std::int32_t frame = 0;
    base::FixedText<32> picture;
    std::uint8_t priority = 0;
    base::FixedText<32> speakerName;
    std::int32_t speakerIndex = -1;
    std::array<base::FixedText<32>, 3> voices;
    message::Page page;
};

struct ChannelRecord {
    base::FixedText<32> file;
    std::int32_t playing = 0;
    std::int32_t loop = 0;
};

// The weather as the script left it: what runs, with which parameters, so that a loaded game
// starts it again.
struct WeatherState {
    std::int32_t rainOn = 0;
    std::int32_t rainCount = 0;
    std::int32_t snowOn = 0;
    std::int32_t snowCount = 0;
    std::int32_t snowPeriod = 32;
    base::FixedText<32> snowPicture;
    std::int32_t leafOn = 0;
    std::int32_t leafCount = 0;
    std::int32_t leafKind = 0;
    float leafMaskDepth = 0.0f;
    std::array<float, 3> cameraPosition{0.0f, 0.0f, -2.0f};
    std::array<float, 3> cameraDirection{};  // degrees
    std::array<float, 3> wind{};
    base::FixedText<32> mask;
};

struct PlayState {
    base::FixedText<32> scriptName;
    std::int32_t lineIndex = 0;
    std::int32_t callDepth = 0;
    std::array<CallFrame, kCallStackFrames> callStack;
    std::int32_t choiceMode = 0;
    std::array<TextChoice, kTextChoiceCount> textChoices;
    std::int32_t textChoiceShown = 0;
    std::int32_t choiceRunning = 0;
    std::array<MaskChoice, kMaskChoiceCount> maskChoices;
    base::FixedText<32> maskPicture;
    std::int32_t maskChoiceCount = 0;
    base::FixedText<32> sceneName;
    std::int32_t waitIcon = 0;
    std::int32_t sysLock = 0;
    std::int32_t windowDisplay = 0;
    std::int32_t systemIcon = 0;
    std::int32_t windowPositionGiven = 0;
    std::uint32_t syncStart = 0;
    std::int32_t readBefore = 0;
    std::int32_t currentWindow = 0;
    std::array<MessageWindowState, kWindowCount> windows;
    std::array<ChannelRecord, kChannelCount> channels;
    scene::SceneState currentScene;
    scene::SceneState nextScene;
    scene::ObjectLayers objects;  // the records and their drawing order
    scene::PoolHeaders imagePool{};
    WeatherState weather;

    MessageWindowState& CurrentWindow() { return windows[static_cast<std::size_t>(currentWindow)]; }
};

void WritePlayState(const PlayState& state, std::span<std::uint8_t, kPlayStateSize> out);
// Every value read back is made safe to use: depths, counts and indices are brought into range.
void ReadPlayState(std::span<const std::uint8_t, kPlayStateSize> in, PlayState* state);

}  // namespace script
