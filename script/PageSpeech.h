#pragma once
// Self-voicing: each page read out as it shows, the speaker first; a new page cuts off the last
// one. Off by default; switching it on connects to the speech service and says clearly when
// none runs.
#include <functional>
#include <memory>
#include <string>

#include "platform/Speech.h"
#include "script/PageText.h"

namespace script {

// Connects to a speech service: null, with the reason, when none answers.
using SpeechConnector = std::function<std::unique_ptr<platform::Speech>(std::string* error)>;

class CPageSpeech {
  public:
    explicit CPageSpeech(SpeechConnector connect) : connect_(std::move(connect)) {}

    // Connects when switched on; false (and off, after a message box saying why) when no speech
    // service answers. Switching off stops what is being said.
    bool SetOn(bool on);
    bool IsOn() const { return speech_ != nullptr; }
    void Show(const ShownPage& page);
    // The story left its pages (it ended, or went back to the title).
    void Stop();

    // What is said for a page: the speaker, then the text, its line breaks joined.
    static std::string Utterance(const ShownPage& page);

  private:
    SpeechConnector connect_;
    std::unique_ptr<platform::Speech> speech_;
};

}  // namespace script
