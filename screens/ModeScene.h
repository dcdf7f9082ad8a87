#pragma once
// The scene replay: pages of six scenes of "extra_mem.csv". A scene opens when its variable is 1;
// clicking an open scene fades to black and plays its script as a replay, which comes back to
// the same page when the script ends.
#include <array>
#include <cstdint>
#include <string_view>

#include "screens/ExtraMode.h"

// The replay's steps, by their numbers.
enum class SceneState : std::int32_t {
    Off = 0,
    First = 1,     // the first frame after the start
    Page = 2,      // the page takes clicks
    FadeBack = 3,  // dissolve back to the picture the replay began on
    End = 4,
    FadeToReplay = 5,  // dissolve to black before the scene
    StartReplay = 6,
};

class CModeScene : public CPagedMode {
  public:
    static constexpr std::int32_t kScenesPerPage = 6;
    static constexpr int kItemWidth = 127;
    static constexpr int kItemHeight = 140;

    explicit CModeScene(CExtraHost& host);

    // Fades in page 1 over `picture`; `mode` 1 fades back to it at the end.
    void Start(CDirectDrawSurface& picture, std::int32_t mode);
    // Back from a replayed scene: as Start, on the page the replay was started from.
    void Resume(CDirectDrawSurface& picture, std::int32_t mode);
    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    // The hover code at (x, y): a scene (4-9, row-major) or a page button.
    static std::int32_t HitTest(int x, int y, std::int32_t page, std::int32_t pages);
    // True when scene `i` exists, its script is there and its variable is 1.
    bool IsOpen(std::int32_t i);

    SceneState state = SceneState::Off;
    std::int32_t selected = 0;  // the scene clicked last
    std::array<CDirectDrawSurface, kScenesPerPage> items;
    std::array<bool, kScenesPerPage> enabled{};
    CDirectDrawSurface thumbnailSheet;  // "scene_parts.bmp"
    CDirectDrawSurface titleSheet;      // "s_parts.bmp"

  private:
    void Begin(CDirectDrawSurface& picture, std::int32_t mode);
    void DrawPage(CDirectDrawSurface& target) override;
    void ReleasePictures() override;
    std::int32_t SceneCount();
    void BuildPage();
    void BuildItem(int j, std::int32_t i);
    // Logs what scene `i` names and does not exist.
    void ReportMissing(std::int32_t i);
    std::int32_t Click();
    void TurnPage(std::int32_t by);
    void StartSelectedScene();
};
