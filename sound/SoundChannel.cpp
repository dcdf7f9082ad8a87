/*
 * Runs one channel's loads, plays, stops and fades on its CSoundBuffer. StartFade links the
 * channel into the task list. Each frame FadeStep gets the step size from fadeTarget and fadeTime
 * through ComputeRate and moves the volume. This goes on until EndFade marks the task for removal
 * and, when fadeWait is 1, signals its token. StopNow, PauseToggle and PlayNow call StopFadeTask
 * first and CancelFade last, so a fade cut short leaves the buffer at fadeTarget rather than at a
 * level partway through.
 */
#include "sound/SoundChannel.h"

#include <algorithm>
#include <vector>

#include "base/FrameTimer.h"
#include "resource/Archive.h"
#include "sound/SoundManager.h"
#include "task/TaskHost.h"

namespace {
constexpr std::size_t kMaxName = 259;
}

CSoundChannel::CSoundChannel() {
    name = "CSoundChannel::EventProc";
    listenerName = "CSoundChannel";
    SetProc(0, &CSoundChannel::FadeStep);
    // Held set until StartTask clears it, so FadeStep does nothing before a fade starts.
    token.waiting = 1;
}

CSoundChannel::~CSoundChannel() {
    // A channel destroyed mid-fade (at shutdown) leaves the task list at once.
    if (InTaskList(*this)) {
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
    removeRequested = 1;
}

bool CSoundChannel::IsFading() const {
    return InTaskList(*this) && !killed;
}

void CSoundChannel::CancelFade() {
    // StopFadeTask only marks the task and leaves it linked, so a fade stopped just before still
    // gets its end volume here.
    if (InTaskList(*this)) buffer.SetVolume(fadeTarget);
}

void CSoundChannel::StopFadeTask() {
    killed = 1;
    removeRequested = 1;
    token.waiting = 1;
}

void CSoundChannel::EndFade() {
    if (fadeWait == 1) token.Signal();
    StopFadeTask();
}

int CSoundChannel::LoadFile(int loadKind, std::string_view fileNameToLoad) {
    kind = loadKind;
    fileName.assign(fileNameToLoad.substr(0, kMaxName));
    if (!source) return 0;
    std::uint32_t bytes = 0;
    // A missing or empty file returns 0, which LoadAndPlay passes on as success with nothing
    // played.
    if (!source->GetSize(fileName, &bytes) || bytes == 0) {
        source->ReportMissing(fileName);
        return 0;
    }
    std::vector<std::uint8_t> data(bytes);
    if (!source->Read(fileName, data)) return 0;
    CSoundManager* manager = CSoundManager::Current();
    if (!manager) return -1;
    // A sound too short to stream (a short MP3 effect, a brief WAVE) plays from a static buffer.
    const int create = loadKind == kLoadStream && !CSoundBuffer::CanStream(data.data(), bytes)
                           ? kLoadStatic
                           : loadKind;
    return manager->CreateBuffer(buffer, data.data(), bytes, create) == 0 ? 1 : -1;
}

void CSoundChannel::Load(int loadKind, std::string_view fileNameToLoad) {
    CancelFade();
    LoadFile(loadKind, fileNameToLoad);
}

int CSoundChannel::LoadAndPlay(int loadKind, std::string_view fileNameToLoad, int withLoop) {
    loop = withLoop;
    const int loaded = LoadFile(loadKind, fileNameToLoad);
    if (loaded == 0) return 0;
    if (loaded < 0) return -2;
    // Only withLoop 1 loops here; Replay passes its value through unchanged.
    return buffer.Play(withLoop == 1 ? 1 : 0) == 0 ? 0 : -3;
}

int CSoundChannel::PlayNow(int loadKind, std::string_view fileNameToLoad, int withLoop) {
    StopFadeTask();
    const int result = LoadAndPlay(loadKind, fileNameToLoad, withLoop);
    CancelFade();
    return result;
}

int CSoundChannel::Replay(int withLoop) {
    return buffer.Play(withLoop) == 0 ? 0 : -1;
}

void CSoundChannel::ComputeRate() {
    // A channel at the floor or below (only when muted) fades in one step instead of dividing by 0.
    fadeSpan = std::max(fadeTarget - kFadeFloor, 1);
    // Example: fadeTarget 0 gives fadeSpan 5000. A fadeTime of 1000 gives 1 ms and 5 units per
    // step, while 10000 gives 2 ms and 1 unit; either way 5000 units are covered over the whole
    // time.
    msPerStep = std::max(fadeTime / fadeSpan, 1);
    unitsPerStep = std::max(fadeSpan / fadeTime, 1);
}

void CSoundChannel::StartFade(int mode, int wait, int time) {
    fadeWait = wait;
    fadeMode = mode;
    // The task may still be linked, marked by a fade that ended earlier in this frame.
    killed = 0;
    removeRequested = 0;
    StartTask(PriorityNormal);
    fadeStart = Now();
    fadeTime = time > 0 ? time : 1;
    ComputeRate();
}

int CSoundChannel::PlayFadeIn(int loadKind, std::string_view fileNameToLoad, int withLoop, int wait,
                              int time) {
    CancelFade();
    fadeTarget = volume;
    // An unmuted channel at or below the floor has no range to fade over and plays at once; a
    // muted one still fades, with fadeSpan clamped to 1.
    if (fadeTarget <= kFadeFloor && !buffer.IsMuted()) {
        return fileNameToLoad.empty() ? Replay(withLoop)
                                      : PlayNow(loadKind, fileNameToLoad, withLoop);
    }
    // The play goes through LoadAndPlay, not PlayNow, whose closing CancelFade would put a linked
    // channel back at fadeTarget.
    buffer.SetVolume(kFadeFloor);
    const int result =
        fileNameToLoad.empty() ? Replay(withLoop) : LoadAndPlay(loadKind, fileNameToLoad, withLoop);
    if (result != 0) {
        buffer.SetVolume(fadeTarget);
        StopFadeTask();
        return result;
    }
    StartFade(0, wait, time);
    buffer.SetVolume(kFadeFloor);
    return 0;
}

void CSoundChannel::StopFadeOut(int wait, int time) {
    CancelFade();
    fadeTarget = volume;
    if (fadeTarget <= kFadeFloor && !buffer.IsMuted()) {
        StopNow();
        return;
    }
    StartFade(1, wait, time);
}

void CSoundChannel::FadeStep() {
    if (token.signalled == 1) {
        token.waiting = 0;
        token.signalled = 0;
    }
    if (token.waiting == 1 || fileName.empty()) return;
    const std::uint32_t elapsed = Now() - fadeStart;
    // Recomputed each frame because SetChannelVolume may move fadeTarget during a fade.
    ComputeRate();
    const std::int64_t steps = elapsed / static_cast<std::uint32_t>(msPerStep);
    if (steps == 0) return;
    const std::int64_t progress = unitsPerStep * steps;
    if (fadeMode == 0) {
        // Fade in at 5 units per ms toward 0: at 400 ms progress is 2000 and the level is -3000.
        // At 1000 ms progress reaches 5000, the level becomes fadeTarget and the fade ends.
        const std::int32_t level =
            progress < fadeSpan ? static_cast<std::int32_t>(progress) + kFadeFloor : fadeTarget;
        buffer.SetVolume(level);
        if (level >= fadeTarget) EndFade();
        return;
    }
    const std::int32_t level =
        static_cast<std::int32_t>(std::max<std::int64_t>(fadeTarget - progress, kFadeFloor));
    buffer.SetVolume(level);
    if (level > kFadeFloor) return;
    // At the floor the sound pauses and its file is forgotten, and the buffer takes fadeTarget
    // back so that a later Replay does not stay at the floor.
    fileName.clear();
    buffer.Pause();
    buffer.SetVolume(fadeTarget);
    EndFade();
}

void CSoundChannel::StopNow() {
    StopFadeTask();
    if (!fileName.empty()) {
        fileName.clear();
        // A pause, not a release: the buffer keeps the sound, so SndPlay's "BUF" can continue it.
        buffer.Pause();
    }
    CancelFade();
}

void CSoundChannel::PauseToggle() {
    StopFadeTask();
    if (!fileName.empty()) {
        if (buffer.IsPaused()) {
            buffer.Play(buffer.Loop());
        } else {
            buffer.Pause();
        }
    }
    CancelFade();
}

void CSoundChannel::Close() {
    if (!fileName.empty()) {
        fileName.clear();
        buffer.Pause();
    }
    buffer.Release();
}

bool CSoundChannel::IsPlaying() {
    return buffer.IsPlaying();
}
