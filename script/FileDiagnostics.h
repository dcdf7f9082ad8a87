#pragma once
// Logs, with the line's place, the pictures and sounds a command names that the game's archives
// do not have (the command then shows or plays nothing).
#include "script/SceneExecutor.h"

namespace script {

void DiagnoseMissingFiles(const StoryServices& services, const CommandInfo* command);

}  // namespace script
