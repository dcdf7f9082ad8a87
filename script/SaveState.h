#pragma once
// The state block of a saved game: the play state record, then the 2000 variable values by
// index. Before a loaded block replaces anything it is checked: a block with a value outside its
// range (call depth, page counts, pool slots, choice counts, window numbers, unterminated names)
// is refused whole.
#include <cstdint>
#include <span>

#include "persist/SaveFile.h"
#include "script/PlayState.h"
#include "script/Variables.h"

namespace script {

static_assert(persist::kSavedPlayStateSize == kPlayStateSize);

void WriteSaveState(const PlayState& state, const CVariableTable& variables,
                    std::span<std::uint8_t, persist::kSaveStateSize> out);
// True when every checked value of the stored play state lies in its range.
bool PlayStateInRange(std::span<const std::uint8_t, kPlayStateSize> bytes);
// The stored values of every variable whose name does not begin with "G_" (those live in the
// system data and keep their values); each is limited to its variable's range.
void RestoreGameVariables(std::span<const std::uint8_t, persist::kSaveStateSize> block,
                          CVariableTable& variables);
// Checks the block and reads its play state; false (nothing changed) when it is refused.
bool ReadSaveState(std::span<const std::uint8_t, persist::kSaveStateSize> block, PlayState* state);

}  // namespace script
