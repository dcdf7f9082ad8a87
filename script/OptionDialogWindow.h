#pragma once
// The option dialog over the game's picture: the dialog's logic (persist::COptionDialog) with its
// Dear ImGui face drawn into the frame (platform::InFrameUi), modal while it is open, and the font
// preview drawn by the game's own text renderer. "更新" gives the settings back to the system
// data and lets the application apply them at once.
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/DIB.h"
#include "graphics/DirectDrawSurface.h"
#include "graphics/TextRenderer.h"
#include "persist/OptionDialog.h"
#include "platform/InFrameUi.h"
#include "platform/OptionDialogUi.h"
#include "task/AppTask.h"

class CDraw;

class COptionDialogWindow : public CAppTask {
  public:
    COptionDialogWindow(CDraw* draw, persist::SystemData& settings);

    // Opens over the frame as it stands on `page` (1 font, 2 message, 3 sound); `waiter`, when
    // given, waits until the dialog closes. False when it is open already or cannot draw.
    bool Open(int page, CAppTask* waiter);
    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;
    // The return to the title closes the dialog as "取り消し" does.
    void MenuCommand(std::uint32_t id) override;

    // Called after "更新" copied the settings back: true when the field at offset 10736 changed.
    std::function<void(bool voiceSwitchChanged)> onUpdate;
    persist::COptionDialog dialog;

  private:
    void ShowView();
    void Present();
    void DrawPreview();
    void Act(const platform::OptionDialogAction& action);
    void Close(bool update);

    CDraw* draw_;
    persist::SystemData& settings_;
    platform::InFrameUi ui_;
    platform::OptionDialogView view_;
    bool shift_ = false;
    std::vector<std::uint32_t> base_;  // the frame when the dialog opened
    std::vector<std::uint32_t> work_;
    CDIB frame_;
    CDirectDrawSurface preview_;
    CTextRenderer text_;
};
