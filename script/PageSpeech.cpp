/*
 * Switching on asks the connector for a speech object once and keeps it, and switching off stops
 * any speech and drops it, so IsOn follows whether one is held. Show speaks each page's utterance
 * only while connected, and Utterance builds that text from the speaker and the page.
 */
#include "script/PageSpeech.h"

#include "base/ErrorLog.h"
#include "platform/Sjis.h"
#include "platform/System.h"
#include "res/Text.h"

namespace script {

bool CPageSpeech::SetOn(bool on) {
    if (!on) {
        Stop();
        speech_.reset();
        return true;
    }
    // A second switch-on keeps the existing connection rather than calling the connector again.
    if (speech_) return true;
    std::string why;
    speech_ = connect_(&why);
    if (speech_) return true;
    // The library's reason is UTF-8; the logger takes Shift-JIS.
    ErrorLog().Log("CPageSpeech: no speech service: %s",
                   platform::Utf8ToSjis(why).value_or("(no reason given)").c_str());
    platform::Sys().MessageBox(
        0,
        res::Sjis(u8"音声読み上げサービス（speech-dispatcher）に接続できないため、"
                  u8"読み上げは使えません。speech-dispatcher を入れて起動してから、"
                  u8"もう一度選んでください。"),
        res::Sjis(u8"読み上げ"), platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

void CPageSpeech::Show(const ShownPage& page) {
    if (speech_) speech_->Say(Utterance(page));
}

void CPageSpeech::Stop() {
    if (speech_) speech_->Stop();
}

// For speaker "A" and text "x\ny" the result is "A。x y": the speaker is followed by 。 and each
// line break becomes a space.
std::string CPageSpeech::Utterance(const ShownPage& page) {
    std::string text = page.speaker.empty() ? std::string() : page.speaker + "。";
    for (const char c : page.text) text += c == '\n' ? ' ' : c;
    return text;
}

}  // namespace script
