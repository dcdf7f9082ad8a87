#pragma once
// The scene-command executor: carries out the command the parser left in the parse buffers on
// the layers, the message windows, the sound channels, the main task's timers and switches, and
// the tasks that show transitions, effects, weather, movies and the story's own screens. Message
// text lines, "CR", "WinNumber" and "WinRubi" add to the current window's page here.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "message/MessageWindow.h"
#include "resource/CsvTables.h"
#include "script/CommandTable.h"
#include "script/PlayState.h"
#include "script/StoryScreens.h"
#include "sound/SoundChannels.h"

class CArchive;
class CDirectDrawSurface;
class CWaitToken;
class CScriptEngine;
class CTextRenderer;

namespace scene {
class CSceneRenderer;
}
namespace message {
class CHistory;
class CMesWinDraw;
}  // namespace message
namespace effects {
class CTransitions;
}
namespace persist {
struct SystemData;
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

// The main task's switches the executor reads and writes.
struct MainTaskFlags {
    OneShotTimer waitTimer;  // "TW" and "FADES"
    bool skipMode = false;   // transitions, effects, timed waits and voices are skipped
    bool titleReturn = false;
    bool redrawWindow = false;   // one-shot: redraw the message window this frame
    bool revealRestart = false;  // "WinClear": the reveal starts again from the first character
};

// Plays a movie of the game's "Movie\" directory, named as the script names it, and lets the
// player skip it: true when it started, `waiter` then waiting until it ends; false when it could
// not start (the player said why in a message box), and the story goes on.
using MoviePlayback = std::function<bool(std::string_view file, CWaitToken& waiter)>;

// The long-lived objects a story's commands act on, given once by the story's task.
struct StoryServices {
    CScriptEngine& engine;
    MainTaskFlags& flags;
    // Read at every command, so a setting changed mid-story applies at once.
    const persist::SystemData& settings;
    std::span<CSoundChannel, kSoundChannels> channels;
    CTextRenderer& text;
    message::CIconPictures& icons;
    message::CMesWinDraw& drawer;
    const CArchive* pictures = nullptr;  // null reads loose files
    const NamePlateTable* namePlates = nullptr;
    const HighlightTable* highlights = nullptr;
    // The extra-mode flags of the system data: the flag at an entry's position in the picture
    // archive is set when "BgSet" shows that entry (the gallery opens its slots by them).
    std::span<std::uint32_t> seenPictures{};
    // "MoviePlay"; without it the command does nothing.
    MoviePlayback playMovie{};
    // "Date", "PlayStart" and "PlayEnd"; without them the commands do nothing.
    DateWindowOpener openDate{};
    TrainingOpener openTraining{};
    // "UpDate" runs its transition on these, and the main task's token waits for it. Without
    // them every change shows at once.
    effects::CTransitions* transitions = nullptr;
    CWaitToken* waiter = nullptr;
    CDirectDrawSurface* backBuffer = nullptr;
    message::CHistory* history = nullptr;  // "KW" pushes the page there
};

// The player's text options of the settings.
message::TextOptions TextOptionsOf(const persist::SystemData& settings);

// Carries out the scene, window and sound commands of the lines the stepper reads: every command
// that changes what is seen or heard. Commands that only change script state (variables, flow,
// choice lists, window fields) are the stepper's own and are ignored here.
class CSceneExecutor {
  public:
    explicit CSceneExecutor(const StoryServices& services) : services_(services) {}

    // The running story's scene pictures; without them only the sound and page commands run.
    void SetScene(scene::CSceneRenderer* scene) { scene_ = scene; }
    // Runs the command the stepper just read (`command` null: a message text line, a name line
    // or nothing).
    void Run(const CommandInfo* command);

  private:
    StoryServices services_;
    scene::CSceneRenderer* scene_ = nullptr;
};

// The window's text format: its cell size and origin, and the speaker's colour when the window
// has a speaker of "name.csv", else its own text colour.
message::TextFormat WindowTextFormat(const MessageWindowState& window,
                                     const SpeakerTable& speakers);

// The current window's page, from its first character not pushed yet, into the backlog.
void PushPage(message::CHistory& history, PlayState& state, const SpeakerTable& speakers);

}  // namespace script
