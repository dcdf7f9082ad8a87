#pragma once
// What the three extra modes (CG gallery, scene replay, music room) share: the services the
// application gives them, the screen's buttons and page digits, and the dissolves in and out.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "graphics/DirectDrawSurface.h"
#include "task/AppTask.h"
#include "task/KeyNavigation.h"

class CArchive;
class CExtraTables;
namespace effects {
class CTransitions;
class CTransition;
}  // namespace effects

// What the extra modes ask of the application.
class CExtraHost {
  public:
    virtual ~CExtraHost() = default;
    virtual CDirectDrawSurface& BackBuffer() = 0;
    virtual const CArchive& PictureArchive() = 0;
    virtual const CArchive& MusicArchive() = 0;
    virtual const CExtraTables& ExtraTables() = 0;
    // The extra-mode flags: entry k of the picture archive's index was shown in a story.
    virtual std::span<const std::uint32_t> SeenPictures() = 0;
    // A story variable's value; nothing when no variable has that name.
    virtual std::optional<std::int32_t> VariableValue(std::string_view name) = 0;
    // True when the script archive holds `file`.
    virtual bool HasScript(std::string_view file) = 0;
    virtual effects::CTransitions& Transitions() = 0;
    virtual void MenuEnable(std::uint32_t id, bool on) = 0;
    // Asks whether to return to the title; true when the player confirmed.
    virtual bool ConfirmReturnToTitle() = 0;
    // Plays on the first music channel: a name that plays already goes on unless `restart`.
    virtual void PlayMusic(std::string_view name, bool loop, bool restart) = 0;
    virtual void StopMusic() = 0;
    // Starts the story at `script` as a scene replay; false when it cannot be loaded.
    virtual bool StartSceneReplay(std::string_view script) = 0;
};

// The hover codes every mode shares; items start at kHoverFirstItem.
inline constexpr std::int32_t kHoverNone = 0;
inline constexpr std::int32_t kHoverNextPage = 1;
inline constexpr std::int32_t kHoverPreviousPage = 2;
inline constexpr std::int32_t kHoverReturn = 3;
inline constexpr std::int32_t kHoverFirstItem = 4;

// The hover code of the grid cell at (x, y), row-major from kHoverFirstItem: cells 119 x 89
// pixels (edges included) with the given left and top edges; kHoverNone outside them.
std::int32_t GridItemAt(int x, int y, std::span<const int> lefts, std::span<const int> tops);
// Pages for `count` entries of `perPage`: count / perPage + 1, 1 when there are none.
std::int32_t PageCount(std::int32_t count, std::int32_t perPage);
// The page buttons at the screen's right edge: next page (only before the last page), previous
// page (only after the first) and return; kHoverNone elsewhere.
std::int32_t PageButtonAt(int x, int y, std::int32_t page, std::int32_t pages);

class CExtraMode : public CAppTask {
  public:
    static constexpr std::uint32_t kFadeMs = 500;

    CExtraMode(CExtraHost& host, const char* eventProcName, const char* className);

    std::int32_t hover = kHoverNone;
    std::int32_t returnMode = 1;  // 1: fade back to the picture the mode began on
    CDirectDrawSurface previousScreen;
    CDirectDrawSurface workOld;
    CDirectDrawSurface workNew;
    CDirectDrawSurface background;
    CDirectDrawSurface parts;  // "parts.bmp": buttons and digits

  protected:
    // Joins the task list and the dispatcher, keeps `picture` as the screen to return to and
    // loads the background and the parts.
    void Open(CDirectDrawSurface& picture, std::int32_t mode, const char* backgroundName);
    // Leaves the task list; signals the task that waits for the mode when `signal`.
    void Leave(bool signal);
    // Draws the screen the mode shows now.
    virtual void DrawPage(CDirectDrawSurface& target) = 0;
    // Frees every picture the mode loaded.
    virtual void ReleasePictures();
    // 500 ms "Cross" from the screen to the page.
    void FadeToPage();
    // 500 ms "Cross" from the screen to `to`; the mode waits for it when `wait`.
    void FadeTo(CDirectDrawSurface& to, bool skippable, bool wait);
    // Makes this mode wait for `transition` when it started.
    void Await(bool started, effects::CTransition& transition, bool skippable = true);
    // Loads a picture of the picture archive; a missing one leaves `target` empty and is logged.
    void LoadPicture(CDirectDrawSurface& target, std::string_view name);
    // The page number and count, and the three buttons.
    void DrawPageControls(CDirectDrawSurface& target, std::int32_t page, std::int32_t pages);
    // Draws the whole `item` at (x, y) with `blendMode`, or half-way to white while hovered.
    void DrawItem(CDirectDrawSurface& target, int x, int y, CDirectDrawSurface& item, bool hovered,
                  int blendMode);
    // The keyboard on a page: the arrows move the pointer over what `hitTest` reaches, Enter
    // clicks where it stands and Escape right-clicks; what the mode's window procedure answers.
    std::int32_t KeyUp(WindowId window, std::uint32_t key, const HitTest& hitTest);
    static int PointerX(std::int32_t lParam);
    static int PointerY(std::int32_t lParam);

    CExtraHost& host_;
};

// The gallery and the replay: pages of items and the question that returns to the title.
class CPagedMode : public CExtraMode {
  public:
    using CExtraMode::CExtraMode;

    // Asks the return question while the mode runs; false (nothing asked) otherwise.
    bool ReturnToTitle();
    void MenuCommand(std::uint32_t id) override;

    std::int32_t page = 1;
    std::int32_t pages = 1;
    bool returnRequested = false;
    bool returnConfirmed = false;

  protected:
    // Takes the answer to the return question: true when the mode must end, false when it goes
    // back to its page. The modes run from the title only, never beside a story, so there is no
    // story to end with them.
    bool TakeReturnAnswer();
    // The story's commands while the mode shows its pages: return to title only.
    void EnablePageCommands();
    // The title's commands after the mode.
    void EnableTitleCommands();
    // A frame's step that both modes take, on the mode's own steps (State has Off, First, Page,
    // FadeBack and End): the answer to the return question, the first frame, the page drawn,
    // the dissolve back, and the end, after which `endMusic` plays. False when `state` is a step
    // of the mode's own.
    template <class State>
    bool SharedStep(State& state, std::string_view endMusic);
    // The mode's hover code at (x, y) on a page of `pages`.
    using PageHitTest = std::int32_t (*)(int x, int y, std::int32_t page, std::int32_t pages);
    // The pointer's moves and the keys on the current page, through the mode's `hitTest`;
    // nothing for other messages.
    std::optional<std::int32_t> PageInput(WindowId window, std::uint32_t message,
                                          std::uint32_t wParam, std::int32_t lParam,
                                          PageHitTest hitTest);

  private:
    // Leaves for the title, which plays `music`.
    void End(std::string_view music);
};

template <class State>
bool CPagedMode::SharedStep(State& state, std::string_view endMusic) {
    if (returnRequested) {
        state = TakeReturnAnswer() ? State::End : State::Page;
        return true;
    }
    switch (state) {
        case State::First:
            state = State::Page;
            return true;
        case State::Page:
            DrawPage(host_.BackBuffer());
            return true;
        case State::FadeBack:
            state = State::End;
            FadeTo(previousScreen, true, true);
            return true;
        case State::End:
            state = State::Off;
            End(endMusic);
            return true;
        default:
            return false;
    }
}
