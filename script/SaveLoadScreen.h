#pragma once
// The in-game save/load screen: five slots a page over the darkened game screen, each with its
// thumbnail, scene name, date and comment. A click on a slot asks, then saves or loads; the list
// button opens the save dialog over it (every slot, sorting, comments, colours, protection); the
// page buttons, Left/Right and Page Up/Down turn the pages; a right click, Esc or the back button
// close it. While it is open every screen, game and effect task is paused and their listeners
// are disabled; closing resumes them.
#include <array>
#include <cstdint>
#include <optional>

#include "graphics/DirectDrawSurface.h"
#include "graphics/TextRenderer.h"
#include "persist/SaveFile.h"
#include "script/SaveDialog.h"
#include "task/AppTask.h"

class CDraw;
class CGameMain;
namespace persist {
struct SystemData;
}

// What a click on the screen reaches besides the slots.
enum class SaveLoadButton { None, List, Previous, Next, Back };

// The thumbnail of a file as a 128 x 96 picture.
void DrawThumbnail(const persist::SaveHead& head, CDirectDrawSurface& surface);

class CSaveLoadScreen : public CAppTask {
  public:
    static constexpr int kSlotsPerPage = 5;
    static constexpr int kPages = persist::kSaveSlots / kSlotsPerPage;
    static constexpr int kSlotWidth = 330;
    static constexpr int kSlotHeight = 84;

    CSaveLoadScreen(CGameMain& game, CDraw* draw, persist::SystemData& settings);

    // Opens over the screen as it stands; `waiter` waits until the screen closes.
    void Open(SaveLoadMode mode, CAppTask& waiter);
    // The title's load screen: the automatic save kept when the game last closed during a story
    // is offered first, and loaded at once when the player takes it.
    void OpenFromTitle(CAppTask& waiter);
    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;
    void MenuCommand(std::uint32_t id) override;

    // The slot place on the page (0 to 4) at the point, or -1.
    static int SlotAt(int x, int y);
    static SaveLoadButton ButtonAt(int x, int y);
    // The slot number of a place on page `page`.
    static int SlotNumber(int page, int place) { return page * kSlotsPerPage + place + 1; }

    SaveLoadMode mode = SaveLoadMode::Save;
    int page = 0;
    int hover = -1;       // the slot place under the pointer
    bool loaded = false;  // the last opening loaded a game

  private:
    void ShowPage(int newPage);
    void DrawPage();
    void DrawSlot(int place);
    void DrawButtons();
    void Choose(int place);
    void Close();
    void Click(int x, int y);
    void AfterDialog();
    bool Ask(const char8_t* question) const;

    CGameMain& game_;
    CDraw* draw_;
    CSaveDialog dialog_;  // the list of every slot, opened by the list button
    bool dialogOpen_ = false;
    CTextRenderer text_;
    CDirectDrawSurface screen_;   // the screen as it stood at the opening
    CDirectDrawSurface picture_;  // the page: darkened screen, slots, buttons
    CDirectDrawSurface thumbnail_;
    std::array<std::optional<persist::SaveHead>, kSlotsPerPage> heads_;
};
