// The game's process entry: the player's backend, then the game.
#include <string>

#include "app/GameApp.h"
#include "platform/sdl/SdlSystem.h"

int main(int argc, char** argv) {
    auto system = platform::CreateSdlSystem();
    if (!system) return 1;
    platform::InstallSystem(std::move(system));
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    const int result = GameMain(commandLine);
    platform::RemoveSystem();
    return result;
}
