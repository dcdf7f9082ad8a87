#pragma once
// Logs, with the line's place, the pictures and sounds a line names that the game's archives do
// not have (the command then shows or plays nothing, the icon is left out).
#include "script/SceneExecutor.h"

namespace script {

void DiagnoseMissingFiles(const StoryServices& services, const CommandInfo* command);
// The same for the picture of an icon a message line shows (its index in "iconlist.csv").
void DiagnoseIconPicture(const StoryServices& services, int icon);

}  // namespace script
