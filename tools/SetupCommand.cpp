// vesperine-tool setup: the installer's role.
#include <cstdio>
#include <cstdlib>

#include "app/GameApp.h"
#include "tools/InstallKey.h"
#include "tools/ToolCommand.h"

// "--show" and "--remove" count only as the sole argument; with anything else beside them they
// fall into the option loop below, where they end as a usage error. Exit status is 1 when the key
// cannot be shown or written, 2 for bad arguments and 0 otherwise.
int SetupCommand(const ToolArgs& args) {
    if (args.size() == 1 && args[0] == "--show") {
        auto key = platform::ReadRegistryKey(kRegistryKey);
        if (!key) {
            std::fprintf(stderr, "vesperine-tool: no game is recorded (%s)\n",
                         platform::RegistryFilePath(kRegistryKey).c_str());
            return 1;
        }
        std::fputs(platform::FormatRegistryKey(*key).c_str(), stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--remove") {
        platform::DeleteRegistryKey(kRegistryKey);
        return 0;
    }
    InstallChoices choices;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the option's operand so the loop skips it next time round; on the last
        // argument it returns null and leaves `i` where it is.
        auto value = [&]() -> const std::string* {
            return i + 1 < args.size() ? &args[++i] : nullptr;
        };
        // The archive field this option fills, or null when the option names no archive.
        std::optional<std::string>* archive = a == "--script"  ? &choices.script
                                              : a == "--pict"  ? &choices.pict
                                              : a == "--bgm"   ? &choices.bgm
                                              : a == "--se"    ? &choices.se
                                              : a == "--voice" ? &choices.voice
                                                               : nullptr;
        if (archive) {
            const std::string* v = value();
            if (!v) return UsageError(a + " needs a path");
            *archive = *v;
        } else if (a == "--install-type") {
            const std::string* v = value();
            if (!v) return UsageError("--install-type needs a number");
            // strtoul with base 0 takes decimal, "0x" hexadecimal or leading-zero octal, so "0x10"
            // gives 16; text it cannot read gives 0 with no error.
            choices.installType = static_cast<std::uint32_t>(std::strtoul(v->c_str(), nullptr, 0));
        } else if (a == "--media-type") {
            const std::string* v = value();
            if (!v) return UsageError("--media-type needs a text");
            choices.mediaType = *v;
        } else if (a.starts_with("--") || !choices.directory.empty()) {
            return UsageError(
                "usage: setup DIR [--script|--pict|--bgm|--se|--voice PATH] "
                "[--install-type N] [--media-type T] | setup --show | setup --remove");
        } else {
            choices.directory = a;
        }
    }
    if (choices.directory.empty()) return UsageError("setup needs the game's directory");
    // The key is built and written only after every argument has been read, so a usage error
    // leaves the record untouched.
    if (!platform::WriteRegistryKey(kRegistryKey, BuildInstallKey(choices))) {
        std::fprintf(stderr, "vesperine-tool: cannot write %s\n",
                     platform::RegistryFilePath(kRegistryKey).c_str());
        return 1;
    }
    return 0;
}
