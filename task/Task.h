#pragma once
// The task framework: per-frame procedures (CTask), window-message receivers (CEventListener)
// and the completion token by which one task waits for another (CWaitToken).
#include <array>
#include <cstdint>
#include <string>

#include "platform/WinDefs.h"

using WindowId = platform::WindowId;

// Task priorities: smaller runs earlier in a frame.
inline constexpr std::uint32_t PriorityTitle = 0x70000000;
inline constexpr std::uint32_t PriorityNormal = 0x80000000;
inline constexpr std::uint32_t PriorityWeather = 0x90000000;
inline constexpr std::uint32_t PriorityMessageWindow = 0xA0000000;
inline constexpr std::uint32_t PriorityPresent = 0xFFFFFFFE;

class CTask {
  public:
    using Proc = void (CTask::*)();
    static constexpr int kPhases = 16;

    CTask();
    virtual void Exec(int phase);
    virtual ~CTask() = default;

    // Installs a member procedure of a derived class for a phase.
    template <class T>
    void SetProc(int phase, void (T::*proc)()) {
        procs[phase] = static_cast<Proc>(proc);
    }

    bool paused = false;
    bool killed = false;
    bool autoDelete = false;  // the task list destroys the task once it has ended
    std::string name = "DefaultName";
    std::array<Proc, kPhases> procs;
    std::uint32_t priority = 0;
    CTask* next = nullptr;
    CTask* prev = nullptr;

  private:
    void EmptyProc() {}
};

class CEventListener {
  public:
    virtual ~CEventListener() = default;
    // 0 means "not handled": the message goes on to the next listener.
    virtual std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                                 std::int32_t lParam) = 0;

    std::string listenerName = "Default Name";
    bool removeRequested = false;
    bool disabled = false;
    bool persistent = false;  // stays enabled when its group is disabled
    std::uint32_t group = 0x80000000;
};

class CWaitToken {
  public:
    void SetNotify(CWaitToken* token) { notify = token; }
    void SetWaiting(bool b) { waiting = b; }
    bool IsWaiting() const { return waiting; }
    void SetSignalled(bool b) { signalled = b; }
    bool IsSignalled() const { return signalled; }
    // Tells the token in `notify` that this task has ended, once.
    void Signal();
    // The start of a waiting task's frame: consumes a signal; true while still waiting.
    bool StillWaiting();

    CWaitToken* notify = nullptr;
    bool waiting = false;
    bool signalled = false;
};
