#pragma once
// The training screen of the story's "PlayStart" and "PlayEnd": over the scene it shows the day,
// a character's stamina and six parameters and up to ten training commands with an end button.
// After "PlayStart" the player picks a command (the story reads it from "SEL_PID"); after
// "PlayEnd" the change of every value blinks twice and the screen closes by itself, or at a click.
// The story waits for it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "screens/StoryScreen.h"
#include "script/StoryScreens.h"

// The screen's steps, by their numbers.
enum class TrainingState : std::int32_t {
    Compose = 1,
    DissolveIn = 2,
    Blinking = 3,  // "PlayEnd": blank, change, blank, change, blank
    Choosing = 4,
    DissolveOut = 5,
    Answer = 6,
};

class CTrainingScreen : public CAppTask {
  public:
    static constexpr std::uint32_t kDissolveMs = 500;
    static constexpr std::uint32_t kBlinkMs = 300;
    static constexpr int kEndButton = 12;  // the hover code of the end button
    // The hover code of the command or button at (x, y): k + 1 for command row k, kEndButton,
    // or 0.
    static int HitTest(int x, int y,
                       const std::array<std::int32_t, script::kTrainingCommands>& shown,
                       bool endButtonShown);
    // What "SEL_PID" gets for a hover code of 1-12; -1 for others.
    static std::int32_t CommandNumber(int hover);
    // The three characters a value shows: "%3d" of the value held to -99...999.
    static std::string ValueText(std::int64_t value);

    explicit CTrainingScreen(const screens::StoryScreenServices& services);

    // Starts the screen with the request's date, picture, values and commands and makes
    // `waiter` wait until it has ended. False when its pictures cannot be made.
    bool Open(const script::TrainingRequest& request, CWaitToken& waiter);

    void Start();
    void SetDate(std::int32_t month, std::int32_t day, std::int32_t weekday);
    void SetBackground(CDirectDrawSurface& picture);

    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    CDirectDrawSurface background;  // the picture the screen is shown over
    CDirectDrawSurface composed;    // the screen without the values and the commands
    CDirectDrawSurface workOld;
    CDirectDrawSurface workNew;
    CDirectDrawSurface parameterPanel;    // "パラメータ.BMP"
    CDirectDrawSurface commandLabels;     // "コマンドA.BMP"
    CDirectDrawSurface pressedLabels;     // "コマンドB.BMP"
    CDirectDrawSurface commandPanel;      // "コマンドC.BMP"
    CDirectDrawSurface staminaPanel;      // "白羽体力.BMP"
    CDirectDrawSurface datePanel;         // "日付.BMP"
    CDirectDrawSurface endButton;         // "調教終了A.BMP"
    CDirectDrawSurface endButtonPressed;  // "調教終了B.BMP"

    TrainingState state = TrainingState::Compose;
    std::int32_t hover = 0;
    std::array<std::int32_t, script::kTrainingCommands> commandShown{};
    bool endButtonShown = false;
    bool pressed = false;  // the left button is down
    bool decided = false;
    std::array<std::int32_t, script::kTrainingValues> previousValues{};
    std::array<std::int32_t, script::kTrainingValues> values{};
    bool showChanges = false;
    std::int32_t blinkCount = 0;
    std::uint32_t blinkTime = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t weekday = 0;
    bool skipRequest = false;
    std::function<void(std::int32_t)> answer;  // receives the chosen command's number

  private:
    bool SkipsEffects() const;
    void ComposeScreen();
    // The values (their changes while blinking) and the commands over `target`, after their
    // regions were restored from `composed`.
    void DrawPanel(CDirectDrawSurface& target, bool blink);
    void DrawValues(CDirectDrawSurface& target, bool blink);
    void DrawCommands(CDirectDrawSurface& target);
    void Blink();
    void DissolveTo(CDirectDrawSurface& picture);
    void End();
    std::array<CDirectDrawSurface*, 4> Screens();
    std::array<CDirectDrawSurface*, 8> Pictures();

    screens::StoryScreenServices services_;
    CTextRenderer text_;
};
