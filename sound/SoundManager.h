#pragma once
// The sound device of the process: sets the primary format, turns file images into playable
// buffers, and keeps the list of streaming buffers so that they can be repaired when the
// program becomes active again.
#include <cstdint>

#include "platform/audio/Mixer.h"
#include "task/Task.h"

class CSoundBuffer;

class CSoundManager : public CEventListener {
  public:
    CSoundManager();
    ~CSoundManager() override;
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // 0 on success, else the device's error; 1 when already initialised.
    int Initialize(WindowId window);
    // Bit 0 of `kind`: static creation (its result). Bit 1: stream creation, registered on
    // success (0), 1 on failure. Neither: 0. 1 without a device.
    int CreateBuffer(CSoundBuffer& buffer, const std::uint8_t* data, std::uint32_t size, int kind);
    static void Register(CSoundBuffer* buffer);
    // 1 when found (the first entry is removed), else 0.
    static int Unregister(CSoundBuffer* buffer);
    // The number of registered streams.
    static int StreamCount();
    platform::Mixer* Device() const { return device; }
    void RepairStreams();
    // Repairs the streams when the program is activated; always 0.
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    // The initialised manager of the process (null before Initialize).
    static CSoundManager* Current();

  private:
    platform::Mixer* device = nullptr;
    std::int32_t initialised = 0;
};
