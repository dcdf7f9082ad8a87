#include "platform/sdl/X11Window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>

namespace platform {
namespace {

struct XWindow {
    Display* display;
    Window window;
};

std::optional<XWindow> XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return XWindow{info.info.x11.display, info.info.x11.window};
}

// Errors of requests made while one of these lives are counted instead of ending the process.
class CatchErrors {
  public:
    explicit CatchErrors(Display* display) : display_(display) {
        XSync(display_, False);
        errors_ = 0;
        previous_ = XSetErrorHandler(&CatchErrors::Count);
    }
    ~CatchErrors() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    CatchErrors(const CatchErrors&) = delete;
    CatchErrors& operator=(const CatchErrors&) = delete;
    bool Failed() {
        XSync(display_, False);
        return errors_ != 0;
    }

  private:
    static int Count(Display*, XErrorEvent*) {
        ++errors_;
        return 0;
    }
    static inline int errors_ = 0;
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// The window named by the _NET_SUPPORTING_WM_CHECK property of `of`; 0 when it has none.
Window SupportingWindow(Display* display, Window of, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return found;
}

}  // namespace

bool OnXWithoutWindowManager(SDL_Window* window) {
    const std::optional<XWindow> x = XWindowOf(window);
    if (!x) return false;
    const Atom check = XInternAtom(x->display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    // A window manager that ended leaves its property on the root window; the window it names is
    // gone then, and asking it fails.
    CatchErrors errors(x->display);
    const Window supporting = SupportingWindow(x->display, DefaultRootWindow(x->display), check);
    if (supporting == 0) return true;
    const Window confirmed = SupportingWindow(x->display, supporting, check);
    return errors.Failed() || confirmed != supporting;
}

void CoverArea(SDL_Window* window, const SDL_Rect& area) {
    const std::optional<XWindow> x = XWindowOf(window);
    if (!x) return;
    XMoveResizeWindow(x->display, x->window, area.x, area.y, static_cast<unsigned>(area.w),
                      static_cast<unsigned>(area.h));
    XRaiseWindow(x->display, x->window);
    XFlush(x->display);
}

}  // namespace platform
