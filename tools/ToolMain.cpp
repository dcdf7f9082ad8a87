// vesperine-tool: the companion tool (installer, headless runner, ...).
#include <cstdio>
#include <string_view>

#include "tools/ToolCommand.h"

namespace {

// One row of the dispatch table: the name matched against argv[1], the function run with the
// remaining arguments, and its usage line.
struct Subcommand {
    std::string_view name;
    int (*run)(const ToolArgs&);
    std::string_view summary;
};

constexpr Subcommand kSubcommands[] = {
    {"setup", SetupCommand, "setup DIR | --show | --remove    record an installed game"},
    {"headless", HeadlessCommand,
     "headless [options]                run the game without a display"},
    {"script", ScriptCommand,
     "script lex FILE | check [--install DIR] [FILE...] | commands  inspect scripts"},
    {"demo", DemoCommand, "demo OUTDIR | --preview DIR       build the sample game"},
    {"arc", ArcCommand, "arc pack|list|extract ...         write, list and unpack archives"},
    {"new", NewGameCommand, "new DIR                           write a small game to start from"},
    {"pict", PictCommand, "pict import IN.png OUT.bmp | export IN.bmp OUT.png  convert pictures"},
    {"icon", IconCommand, "icon OUT.png                      write the program's icon"},
};

void PrintUsage() {
    std::fputs("usage: vesperine-tool COMMAND ...\n", stderr);
    // Printing `summary.data()` with %s needs each summary to stay a string literal, whose storage
    // ends in a null character.
    for (const auto& sub : kSubcommands) std::fprintf(stderr, "  %s\n", sub.summary.data());
}

}  // namespace

int main(int argc, char** argv) {
    // A missing or unknown subcommand prints the table and exits with 2, the same status
    // UsageError gives.
    if (argc < 2) {
        PrintUsage();
        return 2;
    }
    const std::string_view name = argv[1];
    for (const auto& sub : kSubcommands) {
        // The first row whose name matches runs, and it gets argv[2] onward, without the tool's or
        // the subcommand's name.
        if (sub.name == name) return sub.run(ToolArgs(argv + 2, argv + argc));
    }
    PrintUsage();
    return 2;
}
