#pragma once
// Menu resource 115, the main window's menu, and the command ids its items post.
#include <cstdint>

#include "platform/System.h"

inline constexpr int kMainMenuResource = 115;

inline constexpr std::uint32_t kCommandReturnToTitle = 40088;
inline constexpr std::uint32_t kCommandSave = 40102;
inline constexpr std::uint32_t kCommandLoad = 40103;
inline constexpr std::uint32_t kCommandExit = 40047;
inline constexpr std::uint32_t kCommandWindow = 40015;
inline constexpr std::uint32_t kCommandFullScreen = 40016;
inline constexpr std::uint32_t kCommandSkipEffects = 40040;
inline constexpr std::uint32_t kCommandSkipUnread = 40041;
inline constexpr std::uint32_t kCommandChoiceMouseFollow = 40042;
inline constexpr std::uint32_t kCommandLowerMusicDuringVoice = 40082;
inline constexpr std::uint32_t kCommandShowMessageWindow = 40104;
inline constexpr std::uint32_t kCommandOtherSettings = 40087;
inline constexpr std::uint32_t kCommandMessageSkip = 40010;
inline constexpr std::uint32_t kCommandAutoMode = 40076;
inline constexpr std::uint32_t kCommandAbout = 40046;

namespace res {

// The menu resource `id` (only 115 exists); empty for any other id.
platform::Menu MenuResource(int id);

}  // namespace res
