#pragma once
// The CG gallery: pages of nine thumbnails, one per slot of "extra_cg.csv". A slot opens once
// the story has shown one of its pictures; clicking an open slot shows its pictures one click
// after another (dissolved in, or dissolved in and then panned), and returns to the page after
// the last one.
#include <array>
#include <cstdint>

#include "screens/ExtraMode.h"

// The gallery's steps, by their numbers.
enum class CgState : std::int32_t {
    Off = 0,
    First = 1,     // the first frame after the start
    Page = 2,      // the page takes clicks
    Viewing = 3,   // a slot's pictures are shown
    FadeBack = 5,  // dissolve back to the picture the gallery began on
    End = 6,
};

class CModeCg : public CPagedMode {
  public:
    static constexpr std::int32_t kSlotsPerPage = 9;
    static constexpr int kThumbWidth = 120;
    static constexpr int kThumbHeight = 90;

    explicit CModeCg(CExtraHost& host);

    // Fades in page 1 over `picture`; `mode` 1 fades back to it at the end.
    void Start(CDirectDrawSurface& picture, std::int32_t mode);
    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    // The hover code at (x, y): a thumbnail (4-12, row-major) or a page button.
    static std::int32_t HitTest(int x, int y, std::int32_t page, std::int32_t pages);
    // True when the slot exists and one of its pictures is in the picture archive and was shown.
    bool IsUnlocked(std::int32_t slot);

    CgState state = CgState::Off;
    std::int32_t slot = 0;
    std::int32_t pictureIndex = 0;
    std::int32_t panPhase = 0;  // 1: a panorama was dissolved in and pans on the next click
    std::array<CDirectDrawSurface, kSlotsPerPage> thumbnails;
    CDirectDrawSurface thumbnailSheet;  // "cg_parts.bmp"
    CDirectDrawSurface picture;         // the picture being viewed

  private:
    void DrawPage(CDirectDrawSurface& target) override;
    void ReleasePictures() override;
    std::int32_t SlotCount();
    void BuildPage();
    // Logs the pictures of `s` that the picture archive lacks.
    void ReportMissing(std::int32_t s);
    // Shows the slot's next picture; false when it has none left.
    bool ShowPicture(std::int32_t s);
    // Dissolves back to the page (the gallery goes on drawing meanwhile).
    void BackToPage();
    std::int32_t PageClick();
};
