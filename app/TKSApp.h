#pragma once
// The reusable application frame: window, display, task list and the frame's main loop.
#include <string>

#include "app/TKSWindow.h"
#include "effects/Transition.h"
#include "graphics/Draw.h"
#include "sound/SoundManager.h"
#include "task/TaskHost.h"
#include "task/TaskList.h"

class CTKSApp : public CEventListener, public CTaskHost, public effects::CTransitionHost {
  public:
    CTKSApp();
    ~CTKSApp() override;
    CTKSApp(const CTKSApp&) = delete;
    CTKSApp& operator=(const CTKSApp&) = delete;

    // Posts the quit message on WM_DESTROY; otherwise 0.
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;
    // Start-up after the window exists, the main loop and shutdown.
    virtual void Run();
    // True when the run ended normally, false when start-up stopped early.
    virtual bool Create(int width, int height, int surfaceMemory, bool dibMode,
                        const char* titleSjis);
    // The part of Create before Run: the window, the display and the first listeners. False when
    // one of them could not be made.
    bool Open(int width, int height, int surfaceMemory, bool dibMode, const char* titleSjis);

    // Handles at most one queued window message: false when it was the quit message.
    static bool PumpOne();
    // One frame of the task list: phase 0, phase 1, then the release of ended tasks.
    void RunFrame();

    CTaskList& Tasks() override { return tasks; }
    CEventDispatcher& Dispatcher() override { return window.dispatcher; }
    WindowId Window() const override { return window.window; }
    void SetTransitionRunning(bool running) override { transitionRunning = running; }

    CDraw draw;
    int width = 0;
    int height = 0;
    CTaskList tasks;
    CSoundManager sound;
    CTKSWindow window;
    std::string startDirectory;      // with a trailing separator
    bool transitionRunning = false;  // while a transition or screen effect runs
};

// The application, published once the main window exists.
extern CTKSApp* theApp;
