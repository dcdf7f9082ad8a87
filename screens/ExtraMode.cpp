/*
 * Holds what the extras screens share. That covers hit tests for an item grid and for the page
 * buttons, and drawing the page numbers and buttons from "parts.bmp". It also covers cross-fades
 * through the host's transitions and the menu and return-to-title state of paged modes. Open
 * starts the task and prepares the work surfaces, the saved screen and the two pictures; Leave
 * releases them and signals the token. CPagedMode routes mouse moves and key-ups through a page
 * hit test bound to the current page and page count, and leaves every other message to the caller.
 */
#include "screens/ExtraMode.h"

#include <algorithm>
#include <string>

#include "base/ErrorLog.h"
#include "effects/Transitions.h"
#include "platform/WinDefs.h"
#include "res/Menu.h"
#include "task/Mouse.h"
#include "task/TaskHost.h"

namespace {

using effects::kScreenHeight;
using effects::kScreenWidth;
constexpr int kButtonX = 722;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 27;
constexpr int kDigitX = 70;  // the digits' column in "parts.bmp"
constexpr int kDigitWidth = 12;
constexpr int kDigitHeight = 20;
constexpr int kDigitY = 79;
constexpr std::int32_t kTintOpacity = 128;

// A page button: where it stands, and its picture in "parts.bmp" lit and plain.
struct PageButton {
    std::int32_t hover;
    int y;
    int litSource;
    int plainSource;
};
// PageButtonAt tests the rows 17–42, 47–72 and 77–102, one pixel inside these 27-pixel pictures.
constexpr PageButton kPreviousButton = {kHoverPreviousPage, 16, 0, 81};
constexpr PageButton kNextButton = {kHoverNextPage, 46, 27, 108};
constexpr PageButton kReturnButton = {kHoverReturn, 76, 54, 135};

bool Within(int v, int low, int high) {
    return v >= low && v <= high;
}

}  // namespace

std::int32_t GridItemAt(int x, int y, std::span<const int> lefts, std::span<const int> tops) {
    // Finds the first edge whose span [e, e + extent] holds v, both ends included, so a value on a
    // shared border belongs to the earlier cell.
    auto cell = [](std::span<const int> edges, int v, int extent) {
        const auto it =
            std::ranges::find_if(edges, [&](int e) { return Within(v, e, e + extent); });
        return it == edges.end() ? -1 : static_cast<int>(it - edges.begin());
    };
    const int column = cell(lefts, x, 118);
    const int row = cell(tops, y, 88);
    if (column < 0 || row < 0) return kHoverNone;
    // Items count left to right, then top to bottom: with four lefts, column 1 of row 2 gives
    // kHoverFirstItem + 9.
    return kHoverFirstItem + row * static_cast<int>(lefts.size()) + column;
}

std::int32_t PageCount(std::int32_t count, std::int32_t perPage) {
    // A zero or negative count still gives one page; otherwise the result is count / perPage + 1,
    // so 25 items at 12 per page give 3.
    return count <= 0 ? 1 : count / perPage + 1;
}

std::int32_t PageButtonAt(int x, int y, std::int32_t page, std::int32_t pages) {
    if (!Within(x, 723, 791)) return kHoverNone;
    // Pages are numbered from 1: next is offered only before the last page, and previous only from
    // page 2.
    if (Within(y, 47, 72) && page < pages) return kHoverNextPage;
    if (Within(y, 17, 42) && page >= 2) return kHoverPreviousPage;
    if (Within(y, 77, 102)) return kHoverReturn;
    return kHoverNone;
}

std::int32_t CExtraMode::KeyUp(WindowId window, std::uint32_t key, const HitTest& hitTest) {
    // A key that MovePointerByKey handles stops here.
    if (MovePointerByKey(window, hitTest, kScreenWidth, kScreenHeight, kHoverNone, key)) return 1;
    const std::int32_t at = platform::MakeLParam(Mouse().x, Mouse().y);
    // Enter and Escape are replayed as a left or right button release at the pointer's current
    // position.
    if (key == platform::VK_RETURN) return WndProc(window, platform::WM_LBUTTONUP, 0, at);
    if (key == platform::VK_ESCAPE) return WndProc(window, platform::WM_RBUTTONUP, 0, at);
    return 0;
}

CExtraMode::CExtraMode(CExtraHost& host, const char* eventProcName, const char* className)
    : host_(host) {
    name = eventProcName;
    listenerName = className;
}

void CExtraMode::Open(CDirectDrawSurface& picture, std::int32_t mode, const char* backgroundName) {
    StartTask(PriorityTitle);
    returnMode = mode;
    hover = kHoverNone;
    // Releasing first drops any surfaces left by an earlier opening before the new ones are made.
    ReleasePictures();
    for (CDirectDrawSurface* work : {&previousScreen, &workOld, &workNew})
        work->Create(kScreenWidth, kScreenHeight);
    LoadPicture(background, backgroundName);
    LoadPicture(parts, "parts.bmp");
    // The screen shown before the mode opened is kept in previousScreen.
    previousScreen.Blt(0, 0, kScreenWidth, kScreenHeight, picture, 0, 0, BlendCopy);
}

void CExtraMode::Leave(bool signal) {
    ReleasePictures();
    killed = true;
    removeRequested = true;
    // The token is set waiting before the optional Signal.
    token.SetWaiting(true);
    if (signal) token.Signal();
}

void CExtraMode::ReleasePictures() {
    for (CDirectDrawSurface* s : {&previousScreen, &workOld, &workNew, &background, &parts})
        s->Release();
}

void CExtraMode::FadeToPage() {
    DrawPage(workNew);
    FadeTo(workNew, true, true);
}

void CExtraMode::FadeTo(CDirectDrawSurface& to, bool skippable, bool wait) {
    CDirectDrawSurface& back = host_.BackBuffer();
    workOld.Blt(0, 0, kScreenWidth, kScreenHeight, back, 0, 0, BlendCopy);
    // The copy is skipped when `to` is workNew itself, as it is when FadeToPage has already drawn
    // into it.
    if (&to != &workNew) workNew.Blt(0, 0, kScreenWidth, kScreenHeight, to, 0, 0, BlendCopy);
    effects::CCross& cross = host_.Transitions().cross;
    const bool started =
        cross.Start(static_cast<std::int32_t>(kFadeMs), &back, &workOld, &workNew, wait);
    // Without waiting, the fade runs on its own and only its skippability is set.
    if (!wait) {
        cross.SetSkippable(skippable);
        return;
    }
    Await(started, cross, skippable);
}

void CExtraMode::Await(bool started, effects::CTransition& transition, bool skippable) {
    // A fade that did not start is not waited for.
    if (!started) return;
    transition.SetSkippable(skippable);
    WaitFor(transition);
}

void CExtraMode::LoadPicture(CDirectDrawSurface& target, std::string_view file) {
    target.Release();
    // A missing picture is only logged; the surface stays released and the mode carries on.
    if (target.CreateFromFile(file, &host_.PictureArchive()) != 0) {
        ErrorLog().Log("%s: the picture %.*s is missing", listenerName.c_str(),
                       static_cast<int>(file.size()), file.data());
    }
}

void CExtraMode::DrawPageControls(CDirectDrawSurface& target, std::int32_t page,
                                  std::int32_t pages) {
    // Two digits each for the page and the page count: page 7 of 12 draws 0, 7, 1, 2, each taken
    // from the digit's 20-pixel row in the digit column.
    const int digits[] = {page / 10 % 10, page % 10, pages / 10 % 10, pages % 10};
    const int digitX[] = {607, 619, 640, 652};
    for (int i = 0; i < 4; ++i) {
        target.Blt(digitX[i], kDigitY, kDigitWidth, kDigitHeight, parts, kDigitX,
                   kDigitHeight * digits[i], BlendCopy);
    }
    auto draw = [&](const PageButton& button) {
        const int source = hover == button.hover ? button.litSource : button.plainSource;
        target.Blt(kButtonX, button.y, kButtonWidth, kButtonHeight, parts, 0, source, BlendCopy);
    };
    // A button is drawn only when PageButtonAt would report it, under the same page rules.
    if (pages > page) draw(kNextButton);
    if (page > 1) draw(kPreviousButton);
    draw(kReturnButton);
}

void CExtraMode::DrawItem(CDirectDrawSurface& target, int x, int y, CDirectDrawSurface& item,
                          bool hovered, int blendMode) {
    const int w = item.Width();
    const int h = item.Height();
    // The hovered item goes through TintBlt with white at opacity 128 instead of being blended
    // with blendMode.
    if (hovered) {
        target.TintBlt(x, y, w, h, item, 0, 0, 255, 255, 255, kTintOpacity);
    } else {
        target.Blt(x, y, w, h, item, 0, 0, blendMode);
    }
}

int CExtraMode::PointerX(std::int32_t lParam) {
    // The pointer's x and y are the low and high 16-bit words of lParam.
    return static_cast<int>(platform::LowWord(static_cast<std::uint32_t>(lParam)));
}

int CExtraMode::PointerY(std::int32_t lParam) {
    return static_cast<int>(platform::HighWord(static_cast<std::uint32_t>(lParam)));
}

bool CPagedMode::ReturnToTitle() {
    // Only a task that is in the host's task list takes the request.
    if (!TaskHost()->Tasks().Contains(this)) return false;
    // The host's answer is stored here and read later through TakeReturnAnswer, which also clears
    // the request.
    returnConfirmed = host_.ConfirmReturnToTitle();
    returnRequested = true;
    return true;
}

void CPagedMode::MenuCommand(std::uint32_t id) {
    if (id == kCommandReturnToTitle) ReturnToTitle();
}

bool CPagedMode::TakeReturnAnswer() {
    returnRequested = false;
    return returnConfirmed;
}

void CPagedMode::EnablePageCommands() {
    host_.MenuEnable(kCommandReturnToTitle, true);
    // On the pages only return to title is offered; save, load and other settings are turned off.
    for (std::uint32_t id : {kCommandSave, kCommandLoad, kCommandOtherSettings})
        host_.MenuEnable(id, false);
}

void CPagedMode::EnableTitleCommands() {
    host_.MenuEnable(kCommandReturnToTitle, false);
    host_.MenuEnable(kCommandSave, false);
    host_.MenuEnable(kCommandLoad, true);
    host_.MenuEnable(kCommandOtherSettings, true);
}

std::optional<std::int32_t> CPagedMode::PageInput(WindowId window, std::uint32_t message,
                                                  std::uint32_t wParam, std::int32_t lParam,
                                                  PageHitTest hitTest) {
    switch (message) {
        case platform::WM_MOUSEMOVE:
            hover = hitTest(PointerX(lParam), PointerY(lParam), page, pages);
            // A mouse move only updates hover and counts as handled.
            return 0;
        case platform::WM_KEYUP:
            return KeyUp(window, wParam,
                         [this, hitTest](int x, int y) { return hitTest(x, y, page, pages); });
        default:
            // nullopt tells the caller that the message is not a paging one.
            return std::nullopt;
    }
}

void CPagedMode::End(std::string_view music) {
    // Leave(true) signals the token before the title's commands and music are restored.
    Leave(true);
    EnableTitleCommands();
    host_.PlayMusic(music, true, false);
}
