/*
 * Carries out one parsed script command on the scene layers, message windows, sound channels and
 * the main task's flags. CSceneExecutor::Run reports missing files first. It then builds a
 * short-lived Executor that holds references to the services, the engine's play state and the
 * flags, and dispatches on the command id. Most scene commands edit nextScene; "UpDate" commits it
 * to currentScene and may animate the change. Window and text commands change the current window's
 * page or the object layers and set redrawWindow for the main task. The free functions at the end
 * build a window's text format and push pages into the backlog.
 */
#include "script/SceneExecutor.h"

#include <algorithm>
#include <string>

#include "base/ErrorLog.h"
#include "base/FrameTimer.h"
#include "base/SjisText.h"
#include "effects/Transitions.h"
#include "graphics/SceneRenderer.h"
#include "graphics/TextRenderer.h"
#include "message/History.h"
#include "message/MesWinDraw.h"
#include "persist/SoundSettings.h"
#include "persist/SystemDataRecord.h"
#include "res/Text.h"
#include "resource/Archive.h"
#include "script/CommandTable.h"
#include "script/FileDiagnostics.h"
#include "script/ScriptEngine.h"
#include "script/WeatherCommands.h"

namespace script {
namespace {

// The executor sees the command name and the first 20 arguments.
constexpr std::size_t kSeenArguments = 20;
// Character slots 0..4 are nextScene layers 1..5; layer 0 is the background.
constexpr int kCharacterSlots = 5;

// One command's run: the services, the play state and the parse buffers it reads.
class Executor {
  public:
    // Holds references only and lives for a single Run. The play state comes from the engine's
    // State() at the moment the command runs.
    Executor(const StoryServices& t, scene::CSceneRenderer* scene)
        : t_(t), e_(t.engine), s_(e_.State()), scene_(scene), flags_(t.flags) {}

    void Run(const CommandInfo* command);

  private:
    // Arguments numbered past kSeenArguments read as empty text.
    std::string_view Arg(std::size_t n) const {
        return n <= kSeenArguments ? e_.Parsed().Argument(n) : std::string_view{};
    }
    std::int32_t Value(std::size_t n) const { return e_.Variables().ArgumentValue(Arg(n)); }
    // The arguments as the transitions, effects and weather read them.
    effects::ChangeArguments Arguments() const {
        // Both lambdas capture this, so the returned arguments must not outlive the Executor.
        return {[this](std::size_t n) { return Arg(n); },
                [this](std::size_t n) { return Value(n); }};
    }
    bool Is(std::size_t n, std::string_view word) const { return base::EqualsNoCase(Arg(n), word); }
    bool Skipping() const { return flags_.skipMode; }
    // Either skip mode or the skipEffects setting makes changes show at once and stops effects
    // from starting.
    bool SkipsEffects() const { return Skipping() || t_.settings.skipEffects != 0; }
    // An out-of-range slot gives null, so a command with a bad slot number does nothing instead of
    // indexing past the character layers.
    scene::SceneLayer* Character(std::int32_t slot) {
        if (slot < 0 || slot >= kCharacterSlots) return nullptr;
        return &s_.nextScene.layers[static_cast<std::size_t>(slot) + 1];
    }
    MessageWindowState& Window() { return s_.CurrentWindow(); }
    int WindowIndex() const { return s_.currentWindow; }
    void SortObjects() { scene::SortLayers(s_.objects.layers, s_.objects.drawOrder); }

    void Append(std::string_view text);
    void MessageLine();
    void NameLine();
    void Layer(CommandId id);
    // The picture archive's entry of that name counts as shown (the gallery's flag).
    void MarkSeen(std::string_view picture);
    void Update();
    bool StartTransition();
    void Effect();
    void Weather(CommandId id);
    void Sound(CommandId id);
    void OpenDate();
    void OpenTraining(bool showChanges);
    void PlaySound(int channel, ChannelRecord& record);
    void StartFadeWait(std::int32_t ms);
    void GiveGroupVolume(int channel);
    void WindowCommand(CommandId id);
    void ClearWindow();

    const StoryServices& t_;
    CScriptEngine& e_;
    PlayState& s_;
    scene::CSceneRenderer* scene_;
    MainTaskFlags& flags_;
};

void Executor::Append(std::string_view text) {
    // Lets "{icon}" names in the text resolve to the icon pictures as the text is appended.
    const message::IconLookup icons = [this](std::string_view name) { return t_.icons.Find(name); };
    message::AppendText(Window().page, WindowTextFormat(Window(), e_.Speakers()), text, icons);
}

void Executor::MessageLine() {
    // The text comes from lineIndex - 1, the line just before lineIndex.
    const ScriptLine* line = e_.LineAt(s_.lineIndex - 1);
    if (!line || line->text.empty()) return;
    const std::string_view text = line->text;
    // Command lines, "#" lines and name lines are not message text and add nothing to the page.
    if (text[0] == '<' || text[0] == '#' || text.starts_with(kNameLineOpen)) return;
    Append(text);
}

// A name line (the stepper took the speaker): the speaker's name plate.
void Executor::NameLine() {
    // The plate is drawn into the object layers through the scene's pool, so nothing is drawn
    // without a scene.
    if (!scene_) return;
    // Static empty tables are passed when the services give none, since DrawNamePlate takes
    // references.
    static const NamePlateTable kNoPlates;
    static const HighlightTable kNoHighlights;
    message::DrawNamePlate(scene_->pool, s_.objects, WindowIndex(), Window().speakerName.View(),
                           t_.namePlates ? *t_.namePlates : kNoPlates,
                           t_.highlights ? *t_.highlights : kNoHighlights, t_.pictures, t_.text,
                           TextOptionsOf(t_.settings));
    // The plate changes the object layers, so the draw order is rebuilt before the window redraws.
    SortObjects();
    flags_.redrawWindow = true;
}

void Executor::Layer(CommandId id) {
    scene::SceneState& next = s_.nextScene;
    scene::ImagePool& pool = scene_->pool;
    switch (id) {
        case CommandId::BgSet:
            scene::SetLayerPicture(pool, next.layers[0], Arg(1), t_.pictures);
            // Only the background marks the gallery flag; character pictures are not recorded.
            MarkSeen(Arg(1));
            break;
        case CommandId::ChrSet:
            if (scene::SceneLayer* layer = Character(Value(1)))
                scene::SetLayerPicture(pool, *layer, Arg(2), t_.pictures);
            break;
        case CommandId::BgSetColor:
            // The fill covers the whole screen and is fully opaque. Each component is clamped, so
            // 300 gives 255 and -5 gives 0.
            scene::SetLayerColour(pool, next.layers[0], scene::kScreenWidth, scene::kScreenHeight,
                                  std::clamp(Value(1), 0, 255), std::clamp(Value(2), 0, 255),
                                  std::clamp(Value(3), 0, 255), 255);
            break;
        case CommandId::BgSetXY:
            next.scrollX = Value(1);
            next.scrollY = Value(2);
            break;
        case CommandId::ChrSetXY:
            if (scene::SceneLayer* layer = Character(Value(1))) {
                layer->x = Value(2);
                layer->y = Value(3);
                // An omitted fourth argument gives rate 100, while an explicit "0" stays 0.
                layer->rate = Arg(4).empty() ? 100 : Value(4);
            }
            break;
        case CommandId::BgSetRate:
            next.layers[0].rate = Is(1, "Def") ? 100 : Value(1);
            break;
        case CommandId::ChrSetPry:
            // Every slot first drops to priority -1, then each listed slot gets its argument
            // position. For example, "ChrSetPry 2,0" gives slot 2 priority 1 and slot 0 priority
            // 2, and the other slots stay at -1.
            for (int slot = 0; slot < kCharacterSlots; ++slot) Character(slot)->priority = -1;
            for (std::size_t k = 1; k <= kCharacterSlots; ++k) {
                if (scene::SceneLayer* layer = Character(Value(k)))
                    layer->priority = static_cast<std::int32_t>(k);
            }
            break;
        case CommandId::ChrDel:
            for (int slot = 0; slot < kCharacterSlots; ++slot) {
                // "ALL" clears all five slots; otherwise only the slot equal to the first
                // argument's value is cleared.
                if (Is(1, "ALL") || slot == Value(1)) scene::ClearLayer(pool, *Character(slot));
            }
            break;
        default:  // "BgSetARGB", "ChrSetARGB", "ChrSetParts", "ChrMove"
            break;
    }
}

void Executor::MarkSeen(std::string_view picture) {
    if (!t_.pictures) return;
    // Position gives the archive entry's index. A negative index, or one past the flags span, sets
    // nothing.
    const std::int32_t entry = t_.pictures->Position(picture);
    if (entry >= 0 && static_cast<std::size_t>(entry) < t_.seenPictures.size())
        t_.seenPictures[static_cast<std::size_t>(entry)] = 1;
}

void Executor::Update() {
    const std::string_view transition = Arg(1);
    // For "Scroll" and "Scroll2", arguments 4 and 5 give the final scroll offset, written into
    // nextScene before the commit.
    const bool scroll =
        base::EqualsNoCase(transition, "Scroll") || base::EqualsNoCase(transition, "Scroll2");
    const bool atOnce = effects::CTransitions::ShowsAtOnce(transition) || SkipsEffects();
    // Without the scrolling animation the scroll lands on its end offset at once.
    if (scroll) {
        s_.nextScene.scrollX = Value(4);
        s_.nextScene.scrollY = Value(5);
    }
    // The commit comes before the transition starts, so the new scene is current whether or not
    // the transition runs.
    scene_->Commit(s_.nextScene, s_.currentScene);
    // The result is not needed: when the transition does not start, the committed scene simply
    // shows at once.
    if (!atOnce) StartTransition();
    flags_.redrawWindow = true;
}

// The transition runs from the previous scene to the new one, both with the window objects over
// them as the screen shows them. False when it did not start: the new scene shows at once.
bool Executor::StartTransition() {
    if (!t_.transitions || !t_.backBuffer) return false;
    const bool windowShown = t_.drawer.windowShown != 0;
    // previousPicture gets the window objects drawn over it, and BuildFrame then makes
    // framePicture for the new scene. The transition reads both pictures.
    scene_->DrawObjects(scene_->previousPicture, s_.objects, windowShown);
    scene_->BuildFrame(s_.objects, windowShown);
    const effects::ChangeArguments args = Arguments();
    // The pans move over the background's own picture.
    const effects::ChangePictures pictures{t_.backBuffer, &scene_->previousPicture,
                                           &scene_->framePicture,
                                           scene_->pool.Surface(s_.currentScene.layers[0].image)};
    return t_.transitions->Start(args, pictures, t_.waiter);
}

// The effect runs over the scene as the screen shows it, with the window objects; one that does
// not start leaves the picture and the script goes on.
void Executor::Effect() {
    // The scene picture is recomposed even when effects are skipped, so it always matches
    // currentScene.
    scene_->Compose(scene_->scenePicture, s_.currentScene);
    if (SkipsEffects() || !t_.transitions || !t_.backBuffer) return;
    scene_->BuildFrame(s_.objects, t_.drawer.windowShown != 0);
    t_.transitions->screenEffects.Start(Arguments(), t_.backBuffer, &scene_->framePicture,
                                        t_.waiter);
    flags_.redrawWindow = true;
}

void Executor::Weather(CommandId id) {
    if (!t_.weather || !scene_) return;
    RunWeatherCommand(id, Arguments(), s_.weather,
                      {*t_.weather, &scene_->scenePicture, t_.pictures});
}

void Executor::Sound(CommandId id) {
    // An unknown channel name makes the whole command do nothing.
    const int channel = ChannelIndex(Arg(1));
    if (channel < 0) return;
    ChannelRecord& record = s_.channels[static_cast<std::size_t>(channel)];
    CSoundChannel& sound = t_.channels[static_cast<std::size_t>(channel)];
    switch (id) {
        case CommandId::SndLoad:
            // The file name is stored in the play state's channel record as well as loaded into
            // the channel.
            record.file.Assign(Arg(2));
            SndLoad(sound, Arg(2));
            return;
        case CommandId::SndPlay:
            return PlaySound(channel, record);
        case CommandId::SndStop:
            record.playing = 0;
            // Both fade words fade the sound out over argument 3. "FADES" also makes the script
            // wait, and with no fade word the channel's volume goes back to its group level.
            SndStop(sound, Is(2, "FADE") || Is(2, "FADES"), Value(3));
            if (Is(2, "FADES")) return StartFadeWait(Value(3));
            if (!Is(2, "FADE")) GiveGroupVolume(channel);
            return;
        case CommandId::SndPlayIs:
            // The playing state is stored into the variable named by argument 2.
            e_.Variables().SetVariable(Arg(2), SndPlayIs(sound));
            return;
        default:
            return;
    }
}

// "SndPlay channel, file, loop, , fade word, time". A voice is kept with the page (replays play
// it); while skipping it is held back, and plays if skip stops at the page.
void Executor::PlaySound(int channel, ChannelRecord& record) {
    const std::string_view file = Arg(2);
    // Voice channels map to the window's voice slots starting at 0. The file is kept with the page
    // even when skipping, because the assignment comes before the early return.
    if (channel >= kFirstVoiceChannel) {
        Window().voices[static_cast<std::size_t>(channel - kFirstVoiceChannel)].Assign(file);
        if (Skipping()) return;
    }
    const bool fade = Is(5, "FADE") || Is(5, "FADES");
    record.loop = Is(3, "loop") ? 1 : 0;
    record.playing = 1;
    // With "BUF" the record keeps the file name it already has, such as the one "SndLoad" stored.
    if (!base::EqualsNoCase(file, "BUF")) record.file.Assign(file);
    SndPlay(t_.channels[static_cast<std::size_t>(channel)], file, record.loop, fade, Value(6));
    if (Is(5, "FADES")) return StartFadeWait(Value(6));
    if (!fade) GiveGroupVolume(channel);
}

// "FADES": the script waits for the fade; skip mode does not wait.
void Executor::StartFadeWait(std::int32_t ms) {
    // A negative time is clamped to 0 ms.
    if (!Skipping()) flags_.waitTimer.Start(::Now(), static_cast<std::uint32_t>(std::max(ms, 0)));
}

// Without a fade word a sound command gives the channel its group's volume of the settings.
void Executor::GiveGroupVolume(int channel) {
    // The settings give one level per channel, indexed like the channel array.
    const auto levels = persist::ChannelSoundSettings(t_.settings);
    SetChannelVolume(t_.channels[static_cast<std::size_t>(channel)],
                     levels[static_cast<std::size_t>(channel)].volume);
}

void Executor::ClearWindow() {
    Window().speakerName.Clear();
    Window().speakerIndex = -1;
    flags_.revealRestart = true;
    flags_.redrawWindow = true;
    message::ClearPage(Window().page);
    if (!scene_) return;
    s_.objects.layers[message::kNamePlateObject].visible = 0;  // the speaker went with the page
    const scene::SceneLayer& text =
        s_.objects.layers[static_cast<std::size_t>(message::TextObject(WindowIndex()))];
    // The window's text picture is filled with black at zero alpha so no old glyphs show; a layer
    // with no surface is skipped.
    if (CDirectDrawSurface* picture = scene_->pool.Surface(text.image)) {
        picture->FillRect(0, 0, picture->Width(), picture->Height(), 0, 0, 0);
        picture->alpha.Fill(0);
    }
}

void Executor::WindowCommand(CommandId id) {
    const int w = WindowIndex();
    switch (id) {
        case CommandId::WinFrame:
            Window().frame = Is(1, "ON") ? 1 : 0;
            message::SetWindowFrame(s_.objects, w, Is(1, "ON"));
            break;
        case CommandId::WinClear:
            ClearWindow();
            break;
        case CommandId::WinPos: {
            // The position counts as given by the script only when neither coordinate is "Def".
            // For example, "WinPos Def,300" uses the default X and Y 300 but stores 0.
            const bool defaultX = Is(1, "Def"), defaultY = Is(2, "Def");
            message::PlaceWindow(s_.objects, w, defaultX ? message::kDefaultFrameX : Value(1),
                                 defaultY ? message::kDefaultFrameY : Value(2));
            s_.windowPositionGiven = !defaultX && !defaultY ? 1 : 0;
            break;
        }
        case CommandId::WinSetPry: {
            int priorities[message::kWindows];
            for (std::size_t i = 0; i < message::kWindows; ++i) {
                // Each window's priority comes from argument i + 1, cut to 8 bits, so 257 becomes
                // 1.
                s_.windows[i].priority = static_cast<std::uint8_t>(Value(i + 1));
                priorities[i] = s_.windows[i].priority;
            }
            message::SetWindowPriorities(s_.objects, priorities);
            break;
        }
        case CommandId::WinImage:
            Window().picture.Assign(Arg(1));
            if (scene_)
                message::SetWindowImage(scene_->pool, s_.objects, w, Window().picture.View(),
                                        t_.pictures);
            break;
        case CommandId::WinDisplay:
            s_.windowDisplay = Is(1, "ON") ? 1 : 0;
            // Only mirrors the switch into the drawer, so it returns before the re-sort and redraw
            // below.
            t_.drawer.windowDisplay = s_.windowDisplay;
            return;
        default:
            return;
    }
    // Every command that breaks out of the switch has changed the window objects, so the draw
    // order is rebuilt and the window redrawn.
    SortObjects();
    flags_.redrawWindow = true;
}

// The story's token waits for the screens; one that cannot open is left out.
void Executor::OpenDate() {
    if (t_.openDate && t_.waiter)
        t_.openDate(ReadDateRequest(e_.Variables(), Is(1, "W")), *t_.waiter);
}

// "PlayStart" shows the screen over the scene without the windows, "PlayEnd" over the screen.
void Executor::OpenTraining(bool showChanges) {
    if (!t_.openTraining || !t_.waiter) return;
    TrainingRequest request = ReadTrainingRequest(e_.Variables(), showChanges);
    // "PlayStart" is given the scene picture as its background; "PlayEnd" is not given one here.
    if (!showChanges && scene_) request.background = &scene_->scenePicture;
    t_.openTraining(request, *t_.waiter);
}

void Executor::Run(const CommandInfo* command) {
    if (!command) {
        const std::string_view name = e_.Parsed().name;
        if (name.empty()) return MessageLine();
        // The name-line word, stored in Shift-JIS, goes to NameLine. Any other name without a
        // command entry does nothing.
        if (name == res::Sjis(u8"名前")) return NameLine();
        return;
    }
    const CommandId id = command->id;
    // Without a scene, layer-step commands stop here; "UpDate" and "Effect" check scene_ again
    // below.
    if (!scene_ && command->stepCode == StepCode::Layer) return;
    // Weather commands are recognised before the switch and never reach it.
    if (IsWeatherCommand(id)) return Weather(id);
    switch (id) {
        case CommandId::BgSet:
        case CommandId::BgSetXY:
        case CommandId::BgSetColor:
        case CommandId::BgSetRate:
        case CommandId::BgSetARGB:
        case CommandId::ChrSet:
        case CommandId::ChrSetXY:
        case CommandId::ChrSetPry:
        case CommandId::ChrSetParts:
        case CommandId::ChrDel:
        case CommandId::ChrSetARGB:
        case CommandId::ChrMove:
            return Layer(id);
        case CommandId::UpDate:
            if (scene_) Update();
            return;
        case CommandId::Effect:
            if (scene_) Effect();
            return;
        case CommandId::VelkoEffect:
            // Turning the overlay off also clears its name, so a later "ON" without a name leaves
            // it empty.
            s_.nextScene.overlayOn = Is(1, "ON") ? 1 : 0;
            if (s_.nextScene.overlayOn) {
                s_.nextScene.overlayName.Assign(Arg(2));
            } else {
                s_.nextScene.overlayName.Clear();
            }
            return;
        case CommandId::Reversal:
            s_.nextScene.negative = Is(1, "ON") ? 1 : 0;
            return;
        case CommandId::SndLoad:
        case CommandId::SndPlay:
        case CommandId::SndStop:
        case CommandId::SndPlayIs:
            return Sound(id);
        case CommandId::WinFrame:
        case CommandId::WinClear:
        case CommandId::WinPos:
        case CommandId::WinSetPry:
        case CommandId::WinImage:
        case CommandId::WinDisplay:
            return WindowCommand(id);
        case CommandId::CR:
            return Append("\n");
        case CommandId::WinNumber:
            return Append(message::FormatNumber(Value(1), Is(2, "Full"), Is(3, "Comma")));
        case CommandId::WinRubi: {
            const message::IconLookup icons = [this](std::string_view name) {
                return t_.icons.Find(name);
            };
            message::AppendRuby(Window().page, WindowTextFormat(Window(), e_.Speakers()), Arg(1),
                                Arg(2), icons);
            return;
        }
        case CommandId::KW:
            // With a backlog, PushPage stores the page. Without one, the pushed mark moves
            // straight to the page's current count.
            if (t_.history) return PushPage(*t_.history, s_, e_.Speakers());
            Window().page.pushed = Window().page.count;
            return;
        case CommandId::TW:
            // An empty time argument means no wait, and skip mode never waits.
            if (!Arg(1).empty() && !Skipping())
                flags_.waitTimer.Start(::Now(), static_cast<std::uint32_t>(std::max(Value(1), 0)));
            return;
        case CommandId::MoviePlay:
            // The story's token waits for the movie; one that cannot play is left out.
            if (t_.playMovie && t_.waiter) t_.playMovie(Arg(1), *t_.waiter);
            return;
        case CommandId::SystemIcon:
            s_.systemIcon = Is(1, "ON") ? 1 : 0;
            flags_.redrawWindow = true;
            return;
        case CommandId::TitleReturn:
            flags_.titleReturn = true;
            return;
        case CommandId::Date:
            return OpenDate();
        case CommandId::PlayStart:
        case CommandId::PlayEnd:
            // Skip mode ends before the training screen opens.
            flags_.skipMode = false;
            return OpenTraining(id == CommandId::PlayEnd);
        default:  // finished by the parser, or nothing to do
            return;
    }
}

}  // namespace

message::TextFormat WindowTextFormat(const MessageWindowState& window,
                                     const SpeakerTable& speakers) {
    message::TextFormat f;
    f.charWidth = window.settings.charWidth;
    f.charHeight = window.settings.charHeight;
    f.originX = window.settings.originX;
    f.originY = window.settings.originY;
    f.red = window.settings.red;
    f.green = window.settings.green;
    f.blue = window.settings.blue;
    // An index of -1, or one past the speaker table, keeps the window's own colour.
    if (window.speakerIndex >= 0 &&
        static_cast<std::size_t>(window.speakerIndex) < speakers.size()) {
        // The colour packs red in bits 0-7, green in 8-15 and blue in 16-23. For example,
        // 0x0000FF80 gives red 0x80, green 0xFF and blue 0.
        const std::uint32_t c = speakers[static_cast<std::size_t>(window.speakerIndex)].colour;
        f.red = static_cast<std::uint8_t>(c);
        f.green = static_cast<std::uint8_t>(c >> 8);
        f.blue = static_cast<std::uint8_t>(c >> 16);
    }
    return f;
}

void PushPage(message::CHistory& history, PlayState& state, const SpeakerTable& speakers) {
    MessageWindowState& window = state.CurrentWindow();
    // The entry carries the window number, format, speaker and the three voice files kept with the
    // page, so a replay can use them.
    history.PushPage(
        {.window = state.currentWindow,
         .format = WindowTextFormat(window, speakers),
         .speaker = window.speakerName.View(),
         .speakerIndex = window.speakerIndex,
         .voices = {window.voices[0].View(), window.voices[1].View(), window.voices[2].View()}},
        window.page);
}

message::TextOptions TextOptionsOf(const persist::SystemData& settings) {
    // The last option is left empty here.
    return {std::string(persist::FieldText(settings.fontName)),
            settings.antialias != 0,
            settings.bold != 0,
            settings.shadow != 0,
            settings.outline != 0,
            std::nullopt};
}

void CSceneExecutor::Run(const CommandInfo* command) {
    // Missing-file diagnostics run before the command, and each call builds a new Executor over
    // the current services and scene.
    DiagnoseMissingFiles(services_, command);
    Executor(services_, scene_).Run(command);
}

}  // namespace script
