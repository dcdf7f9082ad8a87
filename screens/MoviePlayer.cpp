/*
 * Runs the opening movie in one of two players over a CMovieStream. Play opens the movie through
 * the subclass's Open, marks it skippable and sets the waiter waiting. StartPlaying adds the task
 * and sets the display's movieActive flag; EndPlaying clears that flag and ends the task. On each
 * frame, EventProc updates the stream and presents its picture. The DxShow player ends at the
 * movie's length or on a skip and keeps the last picture in the back buffer, while the Mci player
 * ends only after skip input.
 */
#include "screens/MoviePlayer.h"

#include <cstring>
#include <string>
#include <string_view>

#include "graphics/DIB.h"
#include "platform/Sjis.h"
#include "platform/System.h"
#include "res/Menu.h"
#include "res/Text.h"
#include "task/TaskHost.h"

namespace {

void ShowOpenError(std::string_view textSjis, const char* caption) {
    platform::Sys().MessageBox(HostWindow(), textSjis, caption,
                               platform::MB_OK | platform::MB_ICONERROR);
}

// The message names the movie's file, without the folders before it (a Shift-JIS path: a
// character's second byte may be a backslash).
std::string MissingText(std::string_view moviePath) {
    // Ends as the index just past the last separator, or 0 when there is none: "movie\op.mpg"
    // gives 6, so the message names "op.mpg". The loop steps by whole characters, so a trail byte
    // equal to a backslash is never tested.
    std::size_t name = 0;
    for (std::size_t i = 0; i < moviePath.size(); i += platform::SjisCharLength(moviePath, i)) {
        if (moviePath[i] == '\\' || moviePath[i] == '/') name = i + 1;
    }
    return res::NamingFile(res::Sjis(u8"ムービーファイルが見当たりません。"),
                           moviePath.substr(name));
}

const char* InitErrorText() {
    return res::Sjis(u8"ムービー再生で初期化エラーが発生しました。");
}

}  // namespace

bool CMoviePlayer::Play(std::string_view moviePath, CWaitToken& waiter) {
    if (!Open(moviePath)) return false;
    SetSkippable(1);
    token.SetNotify(&waiter);
    waiter.SetWaiting(true);
    return true;
}

void CMoviePlayer::MenuCommand(std::uint32_t id) {
    if (id == kCommandExit) End();
}

void CMoviePlayer::ShowPicture() {
    if (const platform::Picture* picture = stream.Picture())
        platform::Sys().Present(*picture, 0, 0, picture->width, picture->height);
}

void CMoviePlayer::StartPlaying() {
    StartTask(PriorityNormal);
    host_.Display().movieActive = true;
}

void CMoviePlayer::EndPlaying() {
    host_.Display().movieActive = false;
    // Clearing the notify target before EndTask keeps the waiter from being signalled when
    // signalOnEnd is off.
    if (!signalOnEnd) token.SetNotify(nullptr);
    EndTask();
}

bool CMoviePlayer::IsRunning() const {
    return InTaskList(*this);
}

CMovieStream::OpenResult CMoviePlayer::OpenStream(std::string_view moviePath) {
    return stream.Open(moviePath, host_.Display().gameWidth, host_.Display().gameHeight);
}

bool CMoviePlayer::IsSkipInput(std::uint32_t message, std::uint32_t wParam) {
    return message == platform::WM_LBUTTONUP ||
           (message == platform::WM_KEYUP && wParam == platform::VK_RETURN);
}

CMovieDxShow::CMovieDxShow(CMovieHost& host) : CMoviePlayer(host) {
    name = "CMovieDxShow::EventProc";
    listenerName = "CMovieDxShow";
    SetProc(0, &CMovieDxShow::EventProc);
}

bool CMovieDxShow::Open(std::string_view moviePath) {
    const auto opened = OpenStream(moviePath);
    if (opened == CMovieStream::OpenResult::kNotReadable) {
        ShowOpenError(MissingText(moviePath), "ERROR");
        return false;
    }
    // Any result other than kOpened, or a first picture that cannot be decoded, releases the
    // stream and reports an initialisation error.
    if (opened != CMovieStream::OpenResult::kOpened || !RunStream()) {
        stream.Stop();
        ShowOpenError(InitErrorText(), "ERROR.DxShow");
        return false;
    }
    StartPlaying();
    // Pointer moves do not reach the game while the movie plays.
    host_.SwallowMessage(platform::WM_MOUSEMOVE);
    // Keeps at most the first 259 characters of the path.
    path.assign(moviePath.substr(0, 259));
    skipped = false;
    return true;
}

void CMovieDxShow::EventProc() {
    // Nothing is decoded or presented while the token still waits.
    if (token.StillWaiting()) return;
    stream.Update();
    ShowPicture();
    // After SeekToEnd, CurrentTime returns Duration, so either a skip or the clock reaching the
    // end passes this test.
    if (stream.CurrentTime() < stream.Duration() && !skipped) return;
    KeepLastPicture();
    End();
}

void CMovieDxShow::KeepLastPicture() {
    const platform::Picture* picture = stream.Picture();
    CDIB copy;
    // When there is no picture or the blank DIB cannot be made, nothing is copied and the back
    // buffer keeps what it had.
    if (!picture || copy.CreateBlank(picture->width, picture->height) != 0) return;
    for (int y = 0; y < picture->height; ++y) {
        // Each row copies width × 3 bytes from a source row that starts pitch bytes after the
        // previous one, so any padding beyond the pixels is skipped.
        std::memcpy(copy.Row(y), picture->bits + static_cast<std::ptrdiff_t>(y) * picture->pitch,
                    static_cast<std::size_t>(picture->width) * 3);
    }
    host_.Display().backBuffer.CopyFromDib(copy);
}

void CMovieDxShow::End() {
    // The guard makes a second End, for example from the exit command after the movie has already
    // ended, do nothing.
    if (!IsRunning()) return;
    // A value of 0 lets every message through again, which undoes the filter that Open set.
    host_.SwallowMessage(0);
    stream.Stop();
    EndPlaying();
}

std::int32_t CMovieDxShow::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                                   std::int32_t) {
    if (token.IsWaiting()) return 0;
    if (IsSkipInput(message, wParam)) {
        // Skip input is consumed even when skipping is not allowed.
        if (skippable) {
            stream.SeekToEnd();
            skipped = true;
        }
        return 0;
    }
    switch (message) {
        case platform::WM_SYSCOLORCHANGE:
        case platform::WM_DEVMODECHANGE:
        case platform::WM_DISPLAYCHANGE:
        case platform::WM_QUERYNEWPALETTE:
        case platform::WM_PALETTEISCHANGING:
        case platform::WM_PALETTECHANGED:
            // Display and palette changes redraw the current picture.
            ShowPicture();
            return 0;
        default:
            return 0;
    }
}

CMovieMci::CMovieMci(CMovieHost& host) : CMoviePlayer(host) {
    name = "CMovieMci::EventProc";
    listenerName = "CMovieMci";
    SetProc(0, &CMovieMci::EventProc);
}

bool CMovieMci::Open(std::string_view moviePath) {
    using Result = CMovieStream::OpenResult;
    const Result opened = OpenStream(moviePath);
    // The device's steps as the captions number them: open, time format in milliseconds, the
    // device itself, play.
    const char* caption = nullptr;
    switch (opened) {
        case Result::kNotReadable:
            ShowOpenError(MissingText(moviePath), "ERROR.Mci");
            return false;
        case Result::kNotAMovie:
            caption = "ERROR.Mci.0x00";
            break;
        case Result::kNoLength:
            caption = "ERROR.Mci.0x01";
            break;
        case Result::kNoPicture:
            caption = "ERROR.Mci.0x02";
            break;
        case Result::kOpened:
            // With kOpened, the caption stays null unless the stream fails to run.
            if (!RunStream()) caption = "ERROR.Mci.0x03";
            break;
    }
    if (caption) {
        stream.Stop();
        ShowOpenError(InitErrorText(), caption);
        return false;
    }
    StartPlaying();
    finished = false;
    ShowPicture();
    return true;
}

// The movie device plays by itself: each frame shows the picture due, and after the movie's
// end the last one stays until the player skips.
void CMovieMci::EventProc() {
    if (token.StillWaiting()) return;
    stream.Update();
    ShowPicture();
    // Only a skip in WndProc sets finished, so the last picture stays on screen until then.
    if (finished) End();
}

// Also from the exit request: the device is closed there too, so that no sound goes on behind
// the question.
void CMovieMci::End() {
    if (!IsRunning()) return;
    stream.Stop();
    finished = false;
    EndPlaying();
}

std::int32_t CMovieMci::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                                std::int32_t) {
    if (token.IsWaiting()) return 0;
    // A nonzero wParam means the window was activated, so the picture is shown again.
    if (message == platform::WM_ACTIVATE && wParam != 0) {
        ShowPicture();
    } else if (IsSkipInput(message, wParam) && skippable) {
        finished = true;
    }
    return 0;
}
