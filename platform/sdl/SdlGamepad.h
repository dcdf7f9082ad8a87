#pragma once
// Game controllers through SDL's game controller API: opened as they are plugged in, closed as
// they go, their buttons turned into the key messages they stand for and the left stick into
// pointer moves.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "platform/Gamepad.h"
#include "platform/System.h"

namespace platform {

class SdlGamepad {
  public:
    // `post` takes each message a button gives (WM_KEYDOWN or WM_KEYUP with its key).
    explicit SdlGamepad(std::function<void(std::uint32_t message, std::uint32_t key)> post);
    ~SdlGamepad();
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    // Takes a controller event; false for any other event.
    bool Handle(const SDL_Event& event);
    // The pointer's move since the last call, from the left stick.
    void PointerMove(std::uint32_t now, int* dx, int* dy);
    // The release of `button` gives no message (it was pressed for a box).
    void IgnoreRelease(std::uint8_t button) { ignoredReleases_.insert(button); }
    int Connected() const { return static_cast<int>(controllers_.size()); }

  private:
    void Open(int deviceIndex);
    void Close(SDL_JoystickID instance);

    std::function<void(std::uint32_t, std::uint32_t)> post_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    PadPointer pointer_;
    std::set<std::uint8_t> ignoredReleases_;
    int axisX_ = 0;
    int axisY_ = 0;
    std::uint32_t lastStep_ = 0;
};

// The button of SDL's numbering; nothing for one the game does not know.
std::optional<PadButton> PadButtonFromSdl(std::uint8_t button);

}  // namespace platform
