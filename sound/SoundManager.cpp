/*
 * Sets up the process's mixer with a Pcm16Format(2, 44100) primary format and turns file images
 * into static or stream buffers. It also keeps a registry of the stream buffers. Streams register
 * in CreateBuffer, and RepairStreams restores each one when WndProc sees the program activated.
 * The registry is a function-local static behind its own lock, and Current() returns the last
 * manager that initialised.
 */
#include "sound/SoundManager.h"

#include <algorithm>
#include <list>
#include <vector>

#include "platform/System.h"
#include "sound/CriticalSection.h"
#include "sound/SoundBuffer.h"

namespace {

// The process-wide stream list and its lock.
struct StreamRegistry {
    CCriticalSection lock;
    std::list<CSoundBuffer*> streams;
    // Kept equal to the list's size; both change only under the lock.
    int registered = 0;
};

StreamRegistry& Registry() {
    // Built on first use, so registration does not depend on any manager existing.
    static StreamRegistry registry;
    return registry;
}

CSoundManager* current = nullptr;

}  // namespace

CSoundManager::CSoundManager() {
    listenerName = "CSoundManager";
}

CSoundManager::~CSoundManager() {
    if (current == this) current = nullptr;
    device = nullptr;
}

CSoundManager* CSoundManager::Current() {
    return current;
}

int CSoundManager::Initialize(WindowId window) {
    if (initialised) return 1;
    platform::Mixer& mixer = platform::Sys().Audio();
    if (const std::int32_t hr = mixer.SetCooperativeLevel(window, platform::DSSCL_PRIORITY);
        hr != platform::DS_OK) {
        return hr;
    }
    platform::BufferDesc desc;
    desc.size = 36;
    desc.flags = platform::DSBCAPS_PRIMARYBUFFER;
    std::unique_ptr<platform::MixerBuffer> primary;
    if (const std::int32_t hr = mixer.CreateSoundBuffer(desc, &primary); hr != platform::DS_OK)
        return hr;
    if (const std::int32_t hr = primary->SetFormat(platform::Pcm16Format(2, 44100));
        hr != platform::DS_OK) {
        return hr;
    }
    // The primary buffer only served to set the format. An earlier failure returns before
    // initialised and current are set.
    primary.reset();
    device = &mixer;
    initialised = 1;
    current = this;
    return 0;
}

int CSoundManager::CreateBuffer(CSoundBuffer& buffer, const std::uint8_t* data, std::uint32_t size,
                                int kind) {
    if (!initialised) return 1;
    // Bit 0 is checked first, so kind 3 makes a static buffer that is never registered.
    if (kind & 1) return buffer.CreateStatic(device, data, size);
    if (!(kind & 2)) return 0;
    // A stream error of any value becomes 1, and the buffer is not registered.
    if (buffer.CreateStream(device, data, size) != 0) return 1;
    // A buffer created as a stream twice is listed twice; each Unregister call removes one entry.
    Register(&buffer);
    return 0;
}

void CSoundManager::Register(CSoundBuffer* buffer) {
    StreamRegistry& r = Registry();
    CLockGuard guard(r.lock);
    r.streams.push_back(buffer);
    ++r.registered;
}

int CSoundManager::Unregister(CSoundBuffer* buffer) {
    StreamRegistry& r = Registry();
    CLockGuard guard(r.lock);
    const auto it = std::find(r.streams.begin(), r.streams.end(), buffer);
    if (it == r.streams.end()) return 0;
    r.streams.erase(it);
    --r.registered;
    return 1;
}

int CSoundManager::StreamCount() {
    StreamRegistry& r = Registry();
    CLockGuard guard(r.lock);
    return static_cast<int>(r.streams.size());
}

// The list is copied under its lock and walked without it: a restore takes the buffer's lock,
// which comes before the list's lock everywhere else. Streams are created and released on this
// same thread, so every copied entry is still alive.
void CSoundManager::RepairStreams() {
    std::vector<CSoundBuffer*> streams;
    {
        StreamRegistry& r = Registry();
        CLockGuard guard(r.lock);
        streams.assign(r.streams.begin(), r.streams.end());
    }
    // Restore's result is ignored; a stream that fails stays listed and is tried again at the next
    // activation.
    for (CSoundBuffer* buffer : streams) buffer->Restore();
}

std::int32_t CSoundManager::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                                    std::int32_t) {
    // A nonzero wParam means the program is being activated, not deactivated.
    if (message == platform::WM_ACTIVATEAPP && wParam != 0) RepairStreams();
    return 0;
}
