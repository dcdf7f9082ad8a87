#pragma once
// Which arguments of a command line name a file of the game, and of which kind: the pictures of
// the scene and its transitions, the sounds of each channel group, the movies. The checker looks
// them up before a run, the story when the line runs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "script/CommandLine.h"
#include "script/CommandTable.h"

enum class ResourceKind { Picture, Music, Effect, Voice, Movie };

// Where files of that kind are kept, for messages: "the picture archive", ...
std::string_view ResourcePlace(ResourceKind kind);

struct NamedFile {
    ResourceKind kind;
    std::string_view name;  // an argument of the line, or a name the command implies
};

// The value of a numeric argument (from 1) where it is known: the story's value when the line
// runs, a constant's for the checker.
using ArgumentValue = std::function<std::optional<std::int32_t>(std::size_t)>;

// The files the line names: its non-empty arguments that name files ("SndPlay ch,BUF" names
// none), and the pictures a weather that the line starts reads ("Snow ON" the flake picture,
// "Leaf ON" the three pictures of its kind).
std::vector<NamedFile> NamedFiles(script::CommandId id, const script::ParseBuffers& parsed,
                                  const ArgumentValue& value);

// The arguments a transition of "UpDate" reads after its name, in the letters of the command
// table, with "p" for a picture of the picture archive.
struct TransitionShape {
    std::string_view name;
    std::string_view arguments;
};
// The transition of that name (without regard to ASCII case), or null.
const TransitionShape* FindTransition(std::string_view name);
