/*
 * Builds the application frame. Open makes the window, then the display and sound, and adds each
 * of them and the mouse to the window's dispatcher. Run then handles at most one message and one
 * frame of the task list per turn until the quit message arrives. theApp is published once the
 * window exists, and the destructor clears it only while it still points here.
 */
#include "app/TKSApp.h"

#include "base/ErrorLog.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "task/Mouse.h"

CTKSApp* theApp = nullptr;

CTKSApp::CTKSApp() {
    listenerName = "CTKSApp";
    base::Host<CTaskHost>::Register(this);
    base::Host<effects::CTransitionHost>::Register(this);
}

CTKSApp::~CTKSApp() {
    window.DestroyMainWindow();
    tasks.Clear();
    // Clearing only when the global names this object keeps a published, different instance in
    // place.
    if (theApp == this) theApp = nullptr;
    base::Host<CTaskHost>::Leave(this);
    base::Host<effects::CTransitionHost>::Leave(this);
}

std::int32_t CTKSApp::WndProc(WindowId, std::uint32_t message, std::uint32_t, std::int32_t) {
    if (message == platform::WM_DESTROY) platform::Sys().PostQuitMessage(0);
    return 0;
}

void CTKSApp::Run() {
    while (PumpOne()) RunFrame();
}

bool CTKSApp::Create(int wide, int high, int surfaceMemory, bool dibMode, const char* titleSjis) {
    if (!Open(wide, high, surfaceMemory, dibMode, titleSjis)) return false;
    Run();
    window.DestroyMainWindow();
    return true;
}

bool CTKSApp::Open(int wide, int high, int surfaceMemory, bool dibMode, const char* titleSjis) {
    startDirectory = platform::CurrentDirectory();
    ErrorLog().SetDirectory(startDirectory);
    width = wide;
    height = high;
    ErrorLog().Log("CreateWindow");
    if (!window.CreateMainWindow(titleSjis)) {
        platform::Sys().MessageBox(0, "Create Window error.", "err", platform::MB_OK);
        return false;
    }
    ErrorLog().Log("CreateWindow done");
    theApp = this;
    window.dispatcher.Add(this, true);
    ErrorLog().Log("CDraw Initializing");
    // A surface memory of 0 selects system memory; any other value is passed on as the
    // capabilities.
    const std::uint32_t caps =
        surfaceMemory == 0 ? kSystemMemory : static_cast<std::uint32_t>(surfaceMemory);
    if (!draw.Initialize(window.window, width, height, false, caps, dibMode)) return false;
    ErrorLog().Log("CDraw Initalized");
    window.dispatcher.Add(&draw, true);
    sound.Initialize(window.window);
    window.dispatcher.Add(&sound, true);
    window.dispatcher.Add(&MouseListener(), true);
    window.SetClientSize(width, height);
    platform::Sys().ShowMainWindow(window.window);
    return true;
}

bool CTKSApp::PumpOne() {
    platform::Message message;
    // With nothing queued this returns at once, so a frame runs without waiting for a message. The
    // second peek removes the message the first one only looked at.
    if (!platform::Sys().PeekMessage(&message, false)) return true;
    platform::Sys().PeekMessage(&message, true);
    if (message.message == platform::WM_QUIT) return false;
    platform::Sys().DispatchMessage(message);
    return true;
}

void CTKSApp::RunFrame() {
    tasks.Run(0);
    tasks.Run(1);
    tasks.EndFrame();
}
