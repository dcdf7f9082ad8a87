#pragma once
// The save dialog (dialog 114): every slot as a list of up to ten pages, sorted by number, date,
// importance or colour (the key and direction kept in the system data), the selected slot's
// thumbnail and comment, its colour and importance, delete, and saving or loading the selected
// slot. It is drawn with Dear ImGui into the game's frame (platform::InFrameUi) and opened from
// the save/load screen, which waits for it.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/DIB.h"
#include "graphics/DirectDrawSurface.h"
#include "persist/SaveSlots.h"
#include "platform/InFrameUi.h"
#include "platform/SaveDialogUi.h"
#include "task/AppTask.h"

class CDraw;
class CGameMain;
namespace persist {
struct SystemData;
}

enum class SaveLoadMode { Save, Load };

class CSaveDialog : public CAppTask {
  public:
    enum class Outcome { None, Saved, Loaded };

    CSaveDialog(CGameMain& game, CDraw* draw, persist::SystemData& settings);

    // Opens over the frame as it stands; `waiter` waits until the dialog closes.
    void Open(SaveLoadMode mode, CAppTask& waiter);
    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;
    // The return to the title closes the dialog.
    void MenuCommand(std::uint32_t id) override;

    // What the last opening did.
    Outcome outcome = Outcome::None;
    // The slot rows in list order and the page shown.
    std::vector<persist::SlotRow> rows;
    int page = 0;
    int selected = -1;  // an index of rows, or -1

  private:
    void Reload();
    void Sort();
    void ShowView();
    void Present();
    void Act(const platform::SaveDialogAction& action);
    void Select(int index);
    void ToggleImportance(int index);
    void StoreComment();
    void StoreColour(std::uint32_t colour);
    void Delete();
    void Confirm();
    void Close(Outcome how);
    persist::SlotRow* Selected();
    bool StoreHead(persist::SlotRow& row);

    CGameMain& game_;
    CDraw* draw_;
    persist::SystemData& settings_;
    SaveLoadMode mode_ = SaveLoadMode::Save;
    platform::InFrameUi ui_;
    platform::SaveDialogView view_;
    std::vector<std::uint32_t> base_;  // the frame when the dialog opened
    std::vector<std::uint32_t> work_;
    CDIB frame_;
    CDirectDrawSurface thumbnail_;
};
