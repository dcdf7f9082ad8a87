#pragma once
// The subcommands of vesperine-tool. Each takes its own arguments (after the subcommand name)
// and returns the process exit status.
#include <string>
#include <vector>

using ToolArgs = std::vector<std::string>;

int SetupCommand(const ToolArgs& args);
int HeadlessCommand(const ToolArgs& args);
int ScriptCommand(const ToolArgs& args);
int DemoCommand(const ToolArgs& args);
int ArcCommand(const ToolArgs& args);
int PictCommand(const ToolArgs& args);
int NewGameCommand(const ToolArgs& args);
int IconCommand(const ToolArgs& args);

// Prints "vesperine-tool: MESSAGE" on stderr and returns 2 (bad arguments).
int UsageError(const std::string& message);
