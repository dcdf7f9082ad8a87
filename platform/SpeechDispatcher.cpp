// Self-voicing through speech-dispatcher's client library.
#include <libspeechd.h>

#include <cstdlib>

#include "platform/Speech.h"

namespace platform {
namespace {

class SpeechDispatcher final : public Speech {
  public:
    explicit SpeechDispatcher(SPDConnection* connection) : connection_(connection) {
        // Asks the service for Japanese on this connection; the result is not checked.
        spd_set_language(connection_, "ja");
    }
    ~SpeechDispatcher() override { spd_close(connection_); }
    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

    bool Say(std::string_view utf8) override {
        // Cancelling first makes the new text cut off the one still being spoken.
        Stop();
        // spd_say takes a NUL-terminated string, which a string_view does not promise.
        const std::string text(utf8);
        return spd_say(connection_, SPD_TEXT, text.c_str()) >= 0;
    }
    void Stop() override { spd_cancel(connection_); }

  private:
    SPDConnection* connection_;
};

}  // namespace

std::unique_ptr<Speech> ConnectSpeechDispatcher(std::string* error) {
    char* reason = nullptr;
    // The service is started when installed and not yet running, as desktop programs do.
    SPDConnection* connection =
        spd_open2("vesperine", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &reason);
    if (!connection) {
        // The reason is copied into `error` before it is freed.
        if (error) *error = reason ? reason : "no answer from speech-dispatcher";
        std::free(reason);
        return nullptr;
    }
    // Freed on this path too; free does nothing when it is still null.
    std::free(reason);
    return std::make_unique<SpeechDispatcher>(connection);
}

}  // namespace platform
