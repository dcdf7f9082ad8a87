#pragma once
// The scene-command executor: carries out the command the parser left in the parse buffers on
// the layers, the message windows, the main task's timers and switches, and the tasks that show
// transitions, effects, weather, movies and the story's own screens. Message text lines, "CR",
// "WinNumber" and "WinRubi" add to the current window's page here.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "message/MessageWindow.h"
#include "resource/CsvTables.h"
#include "script/PlayState.h"

class CArchive;
class CDirectDrawSurface;
class CWaitToken;
class CScriptEngine;
class CTextRenderer;

namespace scene {
class CSceneRenderer;
}
namespace message {
class CMesWinDraw;
}
namespace effects {
class CTransitions;
}

namespace script {

// A one-shot timer of the main task: started with a duration, expires once.
struct OneShotTimer {
    std::int32_t on = 0;
    std::uint32_t start = 0;
    std::uint32_t duration = 0;
    void Start(std::uint32_t now, std::uint32_t ms) {
        on = 1;
        start = now;
        duration = ms;
    }
};

// The main task's state the executor reads and writes.
struct MainTaskFlags {
    OneShotTimer waitTimer;     // "TW" and "FADES"
    std::int32_t skipMode = 0;  // transitions, effects and timed waits are skipped
    std::int32_t titleReturn = 0;
    std::int32_t redrawWindow = 0;   // one-shot: redraw the message window this frame
    std::int32_t revealRestart = 0;  // "WinClear": the reveal starts again from the first character
};

// The settings (system data) the executor uses.
struct ExecutorSettings {
    bool skipEffects = false;
    int bgmVolume = 0;  // 0 loudest .. 100
    int seVolume = 0;
    int voiceVolume = 0;
    message::TextOptions text;
};

// Everything the executor acts on; owned by the in-game main task.
struct SceneCommandTarget {
    CScriptEngine* engine = nullptr;
    scene::CSceneRenderer* scene = nullptr;
    MainTaskFlags* flags = nullptr;
    const ExecutorSettings* settings = nullptr;
    const CArchive* pictures = nullptr;  // null reads loose files
    CTextRenderer* text = nullptr;
    message::CIconPictures* icons = nullptr;
    message::CMesWinDraw* drawer = nullptr;
    const NamePlateTable* namePlates = nullptr;
    const HighlightTable* highlights = nullptr;
    // One flag per entry of the picture archive, set when "BgSet" shows that entry (the gallery).
    std::vector<std::uint8_t>* seenPictures = nullptr;
    // Sets a sound channel's volume in hundredths of a decibel.
    std::function<void(int channel, int attenuation)> setChannelVolume;
    std::function<std::uint32_t()> now;
    // "UpDate" runs its transition from these: the transitions, the main task's token (it waits
    // for the transition) and the presented surface. Without them every change shows at once.
    effects::CTransitions* transitions = nullptr;
    CWaitToken* waiter = nullptr;
    CDirectDrawSurface* backBuffer = nullptr;
};

// Runs the command in the parse buffers (an empty command name is a message text line, whose text
// is the line just read).
void ExecuteCommand(SceneCommandTarget& target);

// The window's text format: its cell size and origin, and the speaker's colour when the window
// has a speaker of "name.csv", else its own text colour.
message::TextFormat WindowTextFormat(const MessageWindowState& window,
                                     const SpeakerTable& speakers);

// The weekday the date window shows for "日付" = month x 100 + day.
int Weekday(std::int32_t date);

}  // namespace script
