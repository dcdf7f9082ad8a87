#pragma once
// Speech synthesis for self-voicing: a text is spoken at once, and a new text or a stop cuts off
// whatever is still being spoken.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Speech {
  public:
    virtual ~Speech() = default;
    // Stops what is being spoken and speaks `utf8`; false when the service refused it.
    virtual bool Say(std::string_view utf8) = 0;
    virtual void Stop() = 0;
};

// A connection to the speech-dispatcher service; null, with the reason in `error`, when no
// service answers.
std::unique_ptr<Speech> ConnectSpeechDispatcher(std::string* error);

}  // namespace platform
