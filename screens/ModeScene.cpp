/*
 * Runs the scene replay: pages of items, each a thumbnail with its title beneath. A scene opens
 * when its story variable equals 1 and its script exists. BuildPage caches that test in `enabled`,
 * so a scene's openness changes only when the page is rebuilt. A left click on an open item leads
 * to FadeToReplay; EventProc then dissolves to black and hands the script to the host, leaving
 * without signaling the task that waits for the mode. Both a failed start and the replay's return
 * come back through Resume, which keeps the current page.
 */
#include "screens/ModeScene.h"

#include <string>

#include "base/ErrorLog.h"
#include "effects/Transitions.h"
#include "platform/WinDefs.h"
#include "res/Menu.h"
#include "resource/ExtraTables.h"

namespace {

using effects::kScreenHeight;
using effects::kScreenWidth;
constexpr int kItemColumns[] = {111, 341, 571};  // left edges; each 119 wide
constexpr int kItemRows[] = {199, 389};          // top edges; each 89 high
constexpr int kThumbWidth = 120;
constexpr int kThumbHeight = 90;
constexpr int kTitleWidth = 126;
constexpr int kTitleHeight = 21;
constexpr int kTitlesPerColumn = 29;  // "s_parts.bmp" holds the titles in columns of 29

std::string ScriptFile(std::string_view script) {
    return std::string(script) + ".txt";
}

}  // namespace

CModeScene::CModeScene(CExtraHost& host) : CPagedMode(host, "CModeScene::EventProc", "CModeScene") {
    SetProc(0, &CModeScene::EventProc);
}

std::int32_t CModeScene::HitTest(int x, int y, std::int32_t page, std::int32_t pages) {
    const std::int32_t item = GridItemAt(x, y, kItemColumns, kItemRows);
    return item != kHoverNone ? item : PageButtonAt(x, y, page, pages);
}

std::int32_t CModeScene::SceneCount() {
    return static_cast<std::int32_t>(host_.ExtraTables().scenes.size());
}

bool CModeScene::IsOpen(std::int32_t i) {
    if (i < 0 || i >= SceneCount()) return false;
    const ReplayScene& scene = host_.ExtraTables().scenes[static_cast<std::size_t>(i)];
    // A missing variable gives an empty optional, which never equals 1.
    return host_.VariableValue(scene.variable) == 1 && host_.HasScript(ScriptFile(scene.script));
}

void CModeScene::Start(CDirectDrawSurface& picture, std::int32_t mode) {
    // Only Start recomputes the page count and goes back to page 1; Resume keeps both.
    pages = PageCount(SceneCount(), kScenesPerPage);
    page = 1;
    Begin(picture, mode);
}

void CModeScene::Resume(CDirectDrawSurface& picture, std::int32_t mode) {
    Begin(picture, mode);
}

void CModeScene::Begin(CDirectDrawSurface& picture, std::int32_t mode) {
    Open(picture, mode, "mode_scene.bmp");
    state = SceneState::First;
    returnRequested = false;
    LoadPicture(thumbnailSheet, "scene_parts.bmp");
    LoadPicture(titleSheet, "s_parts.bmp");
    BuildPage();
    FadeToPage();
    EnablePageCommands();
}

void CModeScene::ReleasePictures() {
    for (CDirectDrawSurface& item : items) item.Release();
    thumbnailSheet.Release();
    titleSheet.Release();
    CExtraMode::ReleasePictures();
}

void CModeScene::ReportMissing(std::int32_t i) {
    const ReplayScene& scene = host_.ExtraTables().scenes[static_cast<std::size_t>(i)];
    // Only a variable that does not exist is logged; an existing variable with a value other than
    // 1 stays silent.
    if (!host_.VariableValue(scene.variable)) {
        ErrorLog().Log("CModeScene: scene %d opens by %s, which is not a variable", i,
                       scene.variable.c_str());
    }
    if (!host_.HasScript(ScriptFile(scene.script))) {
        ErrorLog().Log("CModeScene: scene %d plays %s, which is not in the script archive", i,
                       ScriptFile(scene.script).c_str());
    }
}

void CModeScene::BuildPage() {
    for (int j = 0; j < kScenesPerPage; ++j) {
        const std::int32_t i = kScenesPerPage * (page - 1) + j;
        BuildItem(j, i);
        // `enabled` is refreshed only here, so DrawPage does not query the host on every frame.
        enabled[static_cast<std::size_t>(j)] = IsOpen(i);
    }
}

void CModeScene::BuildItem(int j, std::int32_t i) {
    CDirectDrawSurface& item = items[static_cast<std::size_t>(j)];
    item.Release();
    item.Create(kItemWidth, kItemHeight);
    // The whole item is filled green first. The thumbnail is placed 3 pixels in from the left, and
    // the title band sits at y 118.
    item.FillRect(0, 0, kItemWidth, kItemHeight, 0, 255, 0);
    if (i >= SceneCount()) {
        item.FillRect(3, 0, kThumbWidth, kThumbHeight, 0, 0, 0);
        return;
    }
    item.Blt(3, 0, kThumbWidth, kThumbHeight, thumbnailSheet, kThumbWidth * j,
             kThumbHeight * (page - 1), BlendCopy);
    item.FillRect(0, 118, kTitleWidth, kTitleHeight, 0, 0, 0);
    // Titles are stacked 29 to a column; for example, scene 30 reads column 1, row 1, which is x
    // 126, y 21.
    item.Blt(0, 118, kTitleWidth, kTitleHeight, titleSheet, kTitleWidth * (i / kTitlesPerColumn),
             kTitleHeight * (i % kTitlesPerColumn), BlendCopy);
    ReportMissing(i);
}

void CModeScene::DrawPage(CDirectDrawSurface& target) {
    target.Blt(0, 0, kScreenWidth, kScreenHeight, background, 0, 0, BlendCopy);
    for (int j = 0; j < kScenesPerPage; ++j) {
        const std::int32_t i = kScenesPerPage * (page - 1) + j;
        // Closed scenes are skipped, while cells past the table still draw their black
        // placeholder, with the color key.
        if (i < SceneCount() && !enabled[static_cast<std::size_t>(j)]) continue;
        DrawItem(target, 107 + 230 * (j % 3), 198 + 190 * (j / 3),
                 items[static_cast<std::size_t>(j)], hover == kHoverFirstItem + j, BlendColorKey);
    }
    DrawPageControls(target, page, pages);
}

void CModeScene::TurnPage(std::int32_t by) {
    page += by;
    BuildPage();
    FadeToPage();
}

std::int32_t CModeScene::Click() {
    switch (hover) {
        case kHoverNone:
            return 0;
        case kHoverNextPage:
            // A page button pressed at the first or last page still returns 1, but it neither
            // rebuilds nor fades.
            if (page < pages) TurnPage(1);
            return 1;
        case kHoverPreviousPage:
            if (page >= 2) TurnPage(-1);
            return 1;
        case kHoverReturn:
            state = SceneState::FadeBack;
            return 1;
        default:
            if (hover >= kHoverFirstItem + kScenesPerPage) return 1;
            selected = kScenesPerPage * (page - 1) + hover - kHoverFirstItem;
            // A closed scene returns 0, so the click goes unhandled.
            if (!IsOpen(selected)) return 0;
            state = SceneState::FadeToReplay;
            return 1;
    }
}

std::int32_t CModeScene::WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                                 std::int32_t lParam) {
    if (token.IsWaiting()) return 0;
    if (const auto handled = PageInput(window, message, wParam, lParam, &CModeScene::HitTest))
        return *handled;
    switch (message) {
        case platform::WM_LBUTTONUP:
            return Click();
        case platform::WM_RBUTTONUP:
            if (state != SceneState::Page) return 0;
            state = returnMode == 1 ? SceneState::FadeBack : SceneState::End;
            return 1;
        default:
            return 0;
    }
}

void CModeScene::EventProc() {
    // SharedStep runs first and returns true for each shared step, so the switch below sees only
    // the replay's own steps.
    if (token.StillWaiting() || SharedStep(state, "BGM23.ogg")) return;
    switch (state) {
        case SceneState::FadeToReplay:
            // The state moves before FadeTo because the mode waits on the dissolve. The dissolve
            // cannot be skipped, and workNew is black, so the screen is black before the script
            // starts.
            state = SceneState::StartReplay;
            workNew.FillRect(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
            FadeTo(workNew, false, true);
            return;
        case SceneState::StartReplay:
            state = SceneState::Off;
            StartSelectedScene();
            return;
        default:
            return;
    }
}

void CModeScene::StartSelectedScene() {
    // The title keeps waiting: the replay comes back through Resume.
    Leave(false);
    // During the replay, return to title and other settings stay available, while save and load
    // are turned off.
    host_.MenuEnable(kCommandReturnToTitle, true);
    host_.MenuEnable(kCommandOtherSettings, true);
    host_.MenuEnable(kCommandSave, false);
    host_.MenuEnable(kCommandLoad, false);
    const ReplayScene& scene = host_.ExtraTables().scenes[static_cast<std::size_t>(selected)];
    if (host_.StartSceneReplay(ScriptFile(scene.script))) return;
    // If the script cannot be started, the list reopens over the current back buffer with mode 0,
    // on the same page.
    Resume(host_.BackBuffer(), 0);
}
