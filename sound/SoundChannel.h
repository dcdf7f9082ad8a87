#pragma once
// One named playback slot: loads files from its archive into its buffer, plays, stops, and fades
// in and out. While a fade runs the channel is a task in the task list; its per-frame procedure
// steps the volume.
#include <cstdint>
#include <string>
#include <string_view>

#include "sound/SoundBuffer.h"
#include "task/AppTask.h"

class CArchive;

class CSoundChannel : public CAppTask {
  public:
    static constexpr int kLoadStatic = 1;
    static constexpr int kLoadStream = 2;
    // The floor a fade starts from or ends at, in hundredths of a decibel.
    static constexpr std::int32_t kFadeFloor = -5000;

    CSoundChannel();
    ~CSoundChannel() override;

    void SetSource(const CArchive* archive) { source = archive; }
    // "SndLoad": loads without playing.
    void Load(int loadKind, std::string_view name);
    // 0 (also when the file cannot be read: nothing plays); -2 the buffer was not created; -3 play
    // failed.
    int PlayNow(int loadKind, std::string_view name, int withLoop);
    // 0, or -1 when play failed: plays what is in the buffer.
    int Replay(int withLoop);
    int PlayFadeIn(int loadKind, std::string_view name, int withLoop, int wait, int time);
    void StopFadeOut(int wait, int time);
    // Pauses (a later Replay continues there) and forgets the file.
    void StopNow();
    void PauseToggle();
    void Close();
    bool IsPlaying();
    bool IsFading() const;

    std::int32_t WndProc(WindowId, std::uint32_t, std::uint32_t, std::int32_t) override {
        return 0;
    }

    CSoundBuffer buffer;
    std::string fileName;  // empty when nothing is loaded
    int kind = 0;
    int loop = 0;
    const CArchive* source = nullptr;
    int fadeMode = 0;  // 0 in, 1 out
    int fadeWait = 0;
    std::int32_t fadeTime = 1;
    std::uint32_t fadeStart = 0;
    std::int32_t msPerStep = 1;
    std::int32_t unitsPerStep = 1;
    std::int32_t fadeTarget = 0;
    std::int32_t fadeSpan = 0;
    std::int32_t volume = 0;

  private:
    // The fade step: the task's phase-0 procedure.
    void FadeStep();
    // Applies the end volume of a fade that is in the task list.
    void CancelFade();
    // Takes the task out without signalling (a fade that was stopped).
    void StopFadeTask();
    void EndFade();
    void StartFade(int mode, int wait, int time);
    void ComputeRate();
    // Reads the file and creates the buffer: 1 created, 0 the file could not be read, -1 not
    // created.
    int LoadFile(int loadKind, std::string_view name);
    // PlayNow without its fade handling.
    int LoadAndPlay(int loadKind, std::string_view name, int withLoop);
};
