#pragma once
// Which arguments of a command line name a file of the game, and of which kind: the pictures of
// the scene and its transitions, the sounds of each channel group, the movies. The checker looks
// them up before a run, the story when the line runs.
#include <cstddef>
#include <string_view>
#include <vector>

#include "script/CommandLine.h"
#include "script/CommandTable.h"

enum class ResourceKind { Picture, Music, Effect, Voice, Movie };

// Where files of that kind are kept, for messages: "the picture archive", ...
std::string_view ResourcePlace(ResourceKind kind);

struct NamedFile {
    ResourceKind kind;
    std::size_t argument;  // from 1
};

// The non-empty arguments of the line that name files ("SndPlay ch,BUF" names none).
std::vector<NamedFile> NamedFiles(script::CommandId id, const script::ParseBuffers& parsed);

// The arguments a transition of "UpDate" reads after its name, in the letters of the command
// table, with "p" for a picture of the picture archive.
struct TransitionShape {
    std::string_view name;
    std::string_view arguments;
};
// The transition of that name (without regard to ASCII case), or null.
const TransitionShape* FindTransition(std::string_view name);
