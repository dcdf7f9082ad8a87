#pragma once
// The script variables as the system data carries them: the values of the system variables, kept
// in the record by their index in the variable table. The variable table implements it.
#include <cstdint>
#include <span>

namespace persist {

class CSystemVariables {
  public:
    virtual ~CSystemVariables() = default;
    // Copies the value of every system variable to stored[index]; the other entries stay.
    virtual void StoreSystemVariables(std::span<std::int32_t> stored) const = 0;
    // Sets every system variable to stored[index].
    virtual void RestoreSystemVariables(std::span<const std::int32_t> stored) = 0;
};

}  // namespace persist
