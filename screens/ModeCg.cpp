/*
 * Runs the CG gallery. Start sizes the pages, loads the thumbnail sheet and builds the nine cells
 * of page 1 before fading in. Mouse moves and keys go through PageInput with HitTest. A left click
 * on a page goes to PageClick, which turns the page, starts the dissolve back or opens an unlocked
 * slot. While Viewing, each left click shows the slot's next picture and goes back to the page
 * once none are left; a right click goes back at once.
 */
#include "screens/ModeCg.h"

#include <string>

#include "base/ErrorLog.h"
#include "effects/Transitions.h"
#include "platform/WinDefs.h"
#include "resource/Archive.h"
#include "resource/ExtraTables.h"

namespace {

using effects::kScreenHeight;
using effects::kScreenWidth;
constexpr std::int32_t kPanDissolveMs = 1000;
constexpr int kThumbColumns[] = {121, 341, 561};  // left edges; each 119 wide
constexpr int kThumbRows[] = {149, 309, 469};     // top edges; each 89 high

}  // namespace

CModeCg::CModeCg(CExtraHost& host) : CPagedMode(host, "CModeCg::EventProc", "CModeCg") {
    SetProc(0, &CModeCg::EventProc);
}

std::int32_t CModeCg::HitTest(int x, int y, std::int32_t page, std::int32_t pages) {
    const std::int32_t item = GridItemAt(x, y, kThumbColumns, kThumbRows);
    return item != kHoverNone ? item : PageButtonAt(x, y, page, pages);
}

std::int32_t CModeCg::SlotCount() {
    return static_cast<std::int32_t>(host_.ExtraTables().cg.size());
}

void CModeCg::Start(CDirectDrawSurface& screen, std::int32_t mode) {
    // The page count is computed before Open, and the page resets to 1; for example, 10 slots give
    // 10 / 9 + 1 = 2 pages.
    pages = PageCount(SlotCount(), kSlotsPerPage);
    Open(screen, mode, "mode_cg.bmp");
    state = CgState::First;
    page = 1;
    slot = 0;
    returnRequested = false;
    LoadPicture(thumbnailSheet, "cg_parts.bmp");
    BuildPage();
    FadeToPage();
    EnablePageCommands();
}

void CModeCg::ReleasePictures() {
    for (CDirectDrawSurface& thumbnail : thumbnails) thumbnail.Release();
    thumbnailSheet.Release();
    picture.Release();
    CExtraMode::ReleasePictures();
}

// A slot opens as soon as any one of its pictures has a nonzero seen flag at its archive index.
// Empty names, names the archive lacks, and indexes past the flags are passed over.
bool CModeCg::IsUnlocked(std::int32_t s) {
    if (s < 0 || s >= SlotCount()) return false;
    const CgSlot& entry = host_.ExtraTables().cg[static_cast<std::size_t>(s)];
    const std::span<const std::uint32_t> seen = host_.SeenPictures();
    for (std::int32_t i = 0; i < entry.count; ++i) {
        const std::string& file = entry.pictures[static_cast<std::size_t>(i)].name;
        if (file.empty()) continue;
        const std::int32_t position = host_.PictureArchive().Position(file + ".bmp");
        if (position >= 0 && static_cast<std::size_t>(position) < seen.size() &&
            seen[static_cast<std::size_t>(position)] != 0) {
            return true;
        }
    }
    return false;
}

void CModeCg::ReportMissing(std::int32_t s) {
    const CgSlot& entry = host_.ExtraTables().cg[static_cast<std::size_t>(s)];
    for (std::int32_t i = 0; i < entry.count; ++i) {
        const std::string file = entry.pictures[static_cast<std::size_t>(i)].name + ".bmp";
        if (host_.PictureArchive().Position(file) < 0)
            ErrorLog().Log("CModeCg: slot %d names %s, which is not in the picture archive", s,
                           file.c_str());
    }
}

void CModeCg::BuildPage() {
    for (int j = 0; j < kSlotsPerPage; ++j) {
        const std::int32_t s = kSlotsPerPage * (page - 1) + j;
        CDirectDrawSurface& thumbnail = thumbnails[static_cast<std::size_t>(j)];
        thumbnail.Release();
        thumbnail.Create(kThumbWidth, kThumbHeight);
        if (s < SlotCount()) {
            thumbnail.FillRect(0, 0, kThumbWidth, kThumbHeight, 0, 0, 255);
            // The sheet holds one row of nine 120 x 90 thumbnails per page, read at column j and
            // row page - 1; for example, page 2, cell 4 is slot 13 and reads x 480, y 90.
            // ReportMissing runs on every rebuild, so its log lines repeat with each page turn.
            thumbnail.Blt(0, 0, kThumbWidth, kThumbHeight, thumbnailSheet, kThumbWidth * j,
                          kThumbHeight * (page - 1), BlendCopy);
            ReportMissing(s);
        } else {
            thumbnail.FillRect(0, 0, kThumbWidth, kThumbHeight, 0, 0, 0);
        }
    }
}

void CModeCg::DrawPage(CDirectDrawSurface& target) {
    target.Blt(0, 0, kScreenWidth, kScreenHeight, background, 0, 0, BlendCopy);
    for (int j = 0; j < kSlotsPerPage; ++j) {
        const std::int32_t s = kSlotsPerPage * (page - 1) + j;
        // Locked slots are skipped, so the background shows through. Cells past the table are
        // drawn as black blanks. Each cell is drawn one pixel left of and above its hit area (120
        // against 121).
        if (s < SlotCount() && !IsUnlocked(s)) continue;
        DrawItem(target, 120 + 220 * (j % 3), 148 + 160 * (j / 3),
                 thumbnails[static_cast<std::size_t>(j)], hover == kHoverFirstItem + j, BlendCopy);
    }
    DrawPageControls(target, page, pages);
}

bool CModeCg::ShowPicture(std::int32_t s) {
    picture.Release();
    if (s < 0 || s >= SlotCount()) return false;
    const CgSlot& entry = host_.ExtraTables().cg[static_cast<std::size_t>(s)];
    if (pictureIndex >= entry.count) return false;
    const CgPicture& shown = entry.pictures[static_cast<std::size_t>(pictureIndex)];
    if (shown.name.empty()) return false;
    LoadPicture(picture, shown.name + ".bmp");
    CDirectDrawSurface& back = host_.BackBuffer();
    workOld.Blt(0, 0, kScreenWidth, kScreenHeight, back, 0, 0, BlendCopy);
    workNew.FillRect(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    // workOld keeps the current screen as the dissolve's start. workNew is cleared to black and
    // then takes the picture from (x, y).
    workNew.Blt(0, 0, kScreenWidth, kScreenHeight, picture, shown.x, shown.y, BlendCopy);
    effects::CTransitions& transitions = host_.Transitions();
    // Mode 0 dissolves over its own duration and advances to the next picture. Mode 1 takes two
    // clicks. With panPhase 0 it dissolves in over 1000 ms, sets panPhase to 1 and keeps
    // pictureIndex. On the next click it scrolls from (x, y) to (x2, y2) over its duration, then
    // clears panPhase and advances.
    if (shown.mode == 0 || (shown.mode == 1 && panPhase == 0)) {
        const std::int32_t ms = shown.mode == 0 ? shown.duration : kPanDissolveMs;
        Await(transitions.cross.Start(ms, &back, &workOld, &workNew, true), transitions.cross);
        panPhase = shown.mode;
        if (shown.mode == 0) ++pictureIndex;
    } else if (shown.mode == 1) {
        const effects::PanPath path{shown.x, shown.y, shown.x2, shown.y2};
        Await(transitions.scroll.Start(shown.duration, path, &back, &picture, nullptr, true),
              transitions.scroll);
        panPhase = 0;
        ++pictureIndex;
    }
    // Other modes show nothing and stay on this picture until a right click.
    return true;
}

void CModeCg::BackToPage() {
    state = CgState::Page;
    DrawPage(workNew);
    FadeTo(workNew, true, false);
}

std::int32_t CModeCg::PageClick() {
    // Every case except kHoverNone and an opened slot ends in FadeToPage and returns 1, so a page
    // button pressed at the first or last page still redraws the page through a dissolve.
    switch (hover) {
        case kHoverNone:
            return 0;
        case kHoverNextPage:
            if (page < pages) {
                ++page;
                BuildPage();
            }
            break;
        case kHoverPreviousPage:
            if (page >= 2) {
                --page;
                BuildPage();
            }
            break;
        case kHoverReturn:
            state = CgState::FadeBack;
            break;
        default:
            // pictureIndex and panPhase restart, so a slot always opens on its first picture. A
            // locked slot, or one past the table, falls through to the fade.
            slot = kSlotsPerPage * (page - 1) + hover - kHoverFirstItem;
            pictureIndex = 0;
            panPhase = 0;
            if (IsUnlocked(slot) && ShowPicture(slot)) {
                state = CgState::Viewing;
                return 1;
            }
            break;
    }
    FadeToPage();
    return 1;
}

std::int32_t CModeCg::WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                              std::int32_t lParam) {
    if (token.IsWaiting()) return 0;
    if (const auto handled = PageInput(window, message, wParam, lParam, &CModeCg::HitTest))
        return *handled;
    switch (message) {
        case platform::WM_LBUTTONUP:
            // In Viewing, a slot with no pictures left goes back to the page. In every other
            // state, left clicks are left unhandled.
            if (state == CgState::Page) return PageClick();
            if (state != CgState::Viewing) return 0;
            if (!ShowPicture(slot)) BackToPage();
            return 1;
        case platform::WM_RBUTTONUP:
            if (state == CgState::Page) {
                state = returnMode == 1 ? CgState::FadeBack : CgState::End;
                return 1;
            }
            if (state != CgState::Viewing) return 0;
            BackToPage();
            return 1;
        default:
            return 0;
    }
}

void CModeCg::EventProc() {
    if (token.StillWaiting()) return;
    // Viewing is not a shared step, so no page is drawn while a picture is shown.
    SharedStep(state, "BGM10.ogg");
}
