/*
 * Runs the music room: up to twenty labels from the music table in two columns of ten, plus a
 * return button, all drawn over the room's background. The pointer sets `hover`, and a left click
 * on a label goes to ClickTrack, which selects, plays, pauses or resumes the track on the room's
 * own channel. Once the token stops waiting, EventProc moves through the steps: First becomes
 * Page, Page redraws every frame, FadeBack stops the channel and dissolves to the saved screen,
 * and End leaves the task list with "BGM10.ogg" playing.
 */
#include "screens/ModeBgm.h"

#include <algorithm>
#include <string>

#include "base/ErrorLog.h"
#include "effects/EffectTables.h"
#include "platform/WinDefs.h"
#include "resource/ExtraTables.h"

namespace {

using effects::kScreenHeight;
using effects::kScreenWidth;
constexpr int kLabelWidth = 332;
constexpr int kLabelHeight = 35;
constexpr int kTracksPerColumn = 10;

// Tracks 0-9 fill the left column and tracks 10-19 the right one; for example, track 13 sits at x
// 424, and LabelTop gives it y 139 + 40 * 3 = 259.
int LabelLeft(std::int32_t t) {
    return t < kTracksPerColumn ? 46 : 424;
}

int LabelTop(std::int32_t t) {
    return 139 + 40 * (t % kTracksPerColumn);
}

}  // namespace

CModeBgm::CModeBgm(CExtraHost& host) : CExtraMode(host, "CModeBgm::EventProc", "CModeBgm") {
    SetProc(0, &CModeBgm::EventProc);
}

std::int32_t CModeBgm::HitTest(int x, int y) {
    if (x > 722 && x < 792 && y >= 77 && y <= 102) return kHoverReturn;
    // All twenty label areas are hit-tested even when the table holds fewer tracks, and ClickTrack
    // drops the codes past TrackCount. The bounds are strict, so a label's edge pixels miss.
    for (std::int32_t t = 0; t < kTracks; ++t) {
        const int left = LabelLeft(t);
        const int top = LabelTop(t);
        if (x > left && y > top && x < left + kLabelWidth && y < top + kLabelHeight)
            return kHoverFirstItem + t;
    }
    return kHoverNone;
}

std::int32_t CModeBgm::TrackCount() {
    return std::min(static_cast<std::int32_t>(host_.ExtraTables().music.size()), kTracks);
}

void CModeBgm::Start(CDirectDrawSurface& picture, std::int32_t mode) {
    Open(picture, mode, "mode_sound.bmp");
    state = BgmState::First;
    selected = kHoverFirstItem;
    channel.Close();
    LoadPicture(labels, "sound_parts.bmp");
    FadeToPage();
}

void CModeBgm::ReleasePictures() {
    labels.Release();
    CExtraMode::ReleasePictures();
}

bool CModeBgm::Sounding() {
    // A paused track still counts as sounding, so clicking it again resumes it instead of
    // reloading it. An empty fileName means nothing was loaded.
    return channel.IsPlaying() || (!channel.fileName.empty() && channel.buffer.IsPaused());
}

void CModeBgm::DrawPage(CDirectDrawSurface& target) {
    target.Blt(0, 0, kScreenWidth, kScreenHeight, background, 0, 0, BlendCopy);
    if (hover == kHoverReturn) target.Blt(722, 76, 70, 27, parts, 0, 54, BlendCopy);
    const bool playing = channel.IsPlaying();
    for (std::int32_t t = 0; t < TrackCount(); ++t) {
        int source = 0;
        // The label sheet has three 332-pixel columns: plain at x 0, selected and playing at x
        // 332, and selected but silent at x 664. Each track reads its own row at 35 * t, so track
        // 2 reads y 70.
        if (kHoverFirstItem + t == selected) source = playing ? kLabelWidth : 2 * kLabelWidth;
        target.Blt(LabelLeft(t), LabelTop(t), kLabelWidth, kLabelHeight, labels, source,
                   kLabelHeight * t, BlendCopy);
    }
}

void CModeBgm::ClickTrack(std::int32_t code) {
    if (code - kHoverFirstItem >= TrackCount()) return;
    // Clicking another track switches the music only while something plays; otherwise it just
    // moves the selection, which is drawn in the silent style.
    if (code != selected) {
        if (channel.IsPlaying()) {
            Play(code);
        } else {
            selected = code;
        }
        return;
    }
    // A paused track resumes where it stopped; one that ended plays again.
    if (Sounding()) {
        channel.PauseToggle();
    } else {
        Play(code);
    }
}

void CModeBgm::Play(std::int32_t code) {
    selected = code;
    const MusicTrack& track =
        host_.ExtraTables().music[static_cast<std::size_t>(code - kHoverFirstItem)];
    const std::string file = track.name + ".ogg";
    channel.Close();
    channel.SetSource(&host_.MusicArchive());
    if (channel.PlayNow(CSoundChannel::kLoadStream, file, 0) != 0 || !channel.IsPlaying())
        ErrorLog().Log("CModeBgm: the track %s cannot be played", file.c_str());
}

void CModeBgm::StopChannel() {
    channel.StopNow();
    channel.Close();
}

std::int32_t CModeBgm::WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                               std::int32_t lParam) {
    if (token.IsWaiting()) return 0;
    switch (message) {
        case platform::WM_MOUSEMOVE:
            hover = HitTest(PointerX(lParam), PointerY(lParam));
            return 0;
        case platform::WM_LBUTTONUP:
            if (state != BgmState::Page) return 0;
            if (hover == kHoverReturn) state = BgmState::FadeBack;
            if (hover >= kHoverFirstItem) ClickTrack(hover);
            return 0;
        case platform::WM_RBUTTONUP:
            if (state != BgmState::Page) return 0;
            // A right click counts as handled. A returnMode other than 1 skips the dissolve, and
            // the room ends on the next frame.
            state = returnMode == 1 ? BgmState::FadeBack : BgmState::End;
            return 1;
        case platform::WM_KEYUP:
            return KeyUp(window, wParam, &CModeBgm::HitTest);
        default:
            return 0;
    }
}

void CModeBgm::EventProc() {
    if (token.StillWaiting()) return;
    switch (state) {
        case BgmState::First:
            state = BgmState::Page;
            return;
        case BgmState::Page:
            DrawPage(host_.BackBuffer());
            return;
        case BgmState::FadeBack:
            // The channel stops before the dissolve so no music runs under it. The state moves to
            // End before FadeTo because the dissolve makes the following frames wait.
            StopChannel();
            state = BgmState::End;
            FadeTo(previousScreen, true, true);
            return;
        case BgmState::End:
            state = BgmState::Off;
            End();
            return;
        default:
            return;
    }
}

void CModeBgm::End() {
    Leave(true);
    // Leave(true) signals the task waiting on the room. The channel is stopped again because the
    // right-click path reaches End without passing through FadeBack.
    StopChannel();
    host_.PlayMusic("BGM10.ogg", true, false);
}
