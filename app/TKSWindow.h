#pragma once
// The main window: routes every window message to its dispatcher's listeners.
#include "platform/System.h"
#include "task/EventDispatcher.h"

class CTKSWindow : public CEventListener {
  public:
    CTKSWindow() { listenerName = "CTKSWindow"; }
    ~CTKSWindow() override;

    // True when the window exists.
    bool CreateMainWindow(const char* titleSjis);
    void DestroyMainWindow();
    void SetClientSize(int width, int height);
    // Attaches the menu bar (null removes it); the client area keeps the application's size.
    void SetMainMenu(const platform::Menu* menu);
    std::int32_t WndProc(WindowId, std::uint32_t, std::uint32_t, std::int32_t) override {
        return 0;
    }

    // The procedure the platform calls for every message of a window of this class.
    static std::int32_t WindowProcedure(WindowId window, std::uint32_t message,
                                        std::uint32_t wParam, std::int32_t lParam);

    std::uint32_t swallowedMessage = 0;
    CEventDispatcher dispatcher;
    WindowId window = 0;
};
