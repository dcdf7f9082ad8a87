#pragma once
// The music room: the first twenty tracks of "extra_bgm.csv" as labels. A click selects a track,
// plays it on the room's own channel, pauses it and resumes it; leaving stops it.
#include <cstdint>

#include "screens/ExtraMode.h"
#include "sound/SoundChannel.h"

// The music room's steps, by their numbers.
enum class BgmState : std::int32_t {
    Off = 0,
    First = 1,     // the first frame after the start
    Page = 2,      // the labels take clicks
    FadeBack = 3,  // dissolve back to the picture the room began on
    End = 4,
};

class CModeBgm : public CExtraMode {
  public:
    static constexpr std::int32_t kTracks = 20;

    explicit CModeBgm(CExtraHost& host);

    // Fades the room in over `picture`; `mode` 1 fades back to it at the end.
    void Start(CDirectDrawSurface& picture, std::int32_t mode);
    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    // The hover code at (x, y): a track's label (4-23) or the return button.
    static std::int32_t HitTest(int x, int y);

    BgmState state = BgmState::Off;
    std::int32_t selected = kHoverFirstItem;  // hover code of the selected track
    CSoundChannel channel;
    CDirectDrawSurface labels;  // "sound_parts.bmp"

  private:
    void DrawPage(CDirectDrawSurface& target) override;
    void ReleasePictures() override;
    std::int32_t TrackCount();
    // Plays (or has paused) a track.
    bool Sounding();
    void ClickTrack(std::int32_t code);
    void Play(std::int32_t code);
    void StopChannel();
    void End();
};
