/*
 * Owns the main window and routes its messages through one static procedure. A map from window id
 * to object is filled at creation and emptied on destruction or WM_DESTROY. The procedure uses it
 * to find the object whose dispatcher gets the message. The window is added as a listener of its
 * own dispatcher when it is created.
 */
#include "app/TKSWindow.h"

#include <map>

#include "app/TKSApp.h"
#include "platform/System.h"
#include "res/Icon.h"

namespace {
// The "TKS_CLASS" window property: which object owns which window.
std::map<WindowId, CTKSWindow*>& WindowObjects() {
    static std::map<WindowId, CTKSWindow*> objects;
    return objects;
}
}  // namespace

CTKSWindow::~CTKSWindow() {
    DestroyMainWindow();
}

bool CTKSWindow::CreateMainWindow(const char* titleSjis) {
    window = platform::Sys().CreateMainWindow(titleSjis, &CTKSWindow::WindowProcedure);
    if (!window) return false;
    dispatcher.Add(this, true);
    WindowObjects()[window] = this;
    const res::IconImage icon = res::IconResource(kMainIconResource);
    platform::Sys().SetIcon(window, icon.argb.data(), icon.width, icon.height);
    return true;
}

void CTKSWindow::DestroyMainWindow() {
    if (!window) return;
    const WindowId closing = window;
    platform::Sys().DestroyMainWindow(closing);
    WindowObjects().erase(closing);
    // Setting the id to 0 last makes a second call return at once.
    window = 0;
}

void CTKSWindow::SetClientSize(int width, int height) {
    if (window) platform::Sys().SetClientSize(window, width, height);
}

void CTKSWindow::SetMainMenu(const platform::Menu* menu) {
    if (!window) return;
    platform::Sys().SetMenu(window, menu);
    if (theApp) SetClientSize(theApp->width, theApp->height);
}

std::int32_t CTKSWindow::WindowProcedure(WindowId window, std::uint32_t message,
                                         std::uint32_t wParam, std::int32_t lParam) {
    auto it = WindowObjects().find(window);
    if (it == WindowObjects().end()) {
        // Messages for a window not in the map go to the default procedure. These include messages
        // the platform sends while CreateMainWindow is still running, before its entry is added.
        return platform::Sys().DefWindowProc(platform::Message{window, message, wParam, lParam});
    }
    CTKSWindow* object = it->second;
    // A swallowedMessage of 0 swallows nothing. Otherwise that one message returns 0 without
    // reaching any listener.
    if (object->swallowedMessage != 0 && message == object->swallowedMessage) return 0;
    const std::int32_t result = object->dispatcher.Dispatch(window, message, wParam, lParam);
    if (message == platform::WM_DESTROY) WindowObjects().erase(window);
    return result;
}
