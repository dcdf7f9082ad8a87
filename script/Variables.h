#pragma once
// The script's named integer variables, declared in "num.csv". Names that begin with "G_" (in any
// case) are system variables shared by every play; all others are game variables.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "persist/SystemVariables.h"
#include "resource/CsvTables.h"

namespace script {

struct Variable {
    std::string name;
    std::int32_t value = 0;
    std::int32_t initial = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
};

// True for the name of a system variable.
bool IsSystemVariableName(std::string_view name);

class CVariableTable : public persist::CSystemVariables {
  public:
    static constexpr std::size_t kCapacity = 2000;
    static constexpr std::size_t kMaxNameBytes = 19;

    void Clear();
    // The declarations of "num.csv", in file order; those beyond kCapacity are ignored.
    void Load(const VariableTable& declarations);
    // Appends a declaration (the name cut to kMaxNameBytes); false when the table is full.
    bool Declare(std::string_view name, std::int32_t initial, std::int32_t minimum,
                 std::int32_t maximum);

    // The index of the last entry with exactly that name, or -1.
    int Find(std::string_view name) const;
    // The value of the last entry with that name, or -1.
    std::int32_t GetVariable(std::string_view name) const;
    // Writes the clamped value to the last entry with that name; nothing when there is none.
    void SetVariable(std::string_view name, std::int32_t value);
    // Writes the clamped value to an entry; indices outside the table are ignored.
    void SetVariableAt(std::size_t index, std::int32_t value);
    // Every game variable gets its initial value back; system variables keep theirs.
    void ResetGameVariables();
    // The values of the system variables by index, as the system data keeps them.
    void StoreSystemVariables(std::span<std::int32_t> stored) const override;
    void RestoreSystemVariables(std::span<const std::int32_t> stored) override;
    // How every numeric argument is read: a variable's value, else a decimal integer, else -1.
    std::int32_t ArgumentValue(std::string_view text) const;

    std::span<const Variable> Entries() const { return entries_; }

  private:
    std::vector<Variable> entries_;
    std::map<std::string, int, std::less<>> lastIndex_;
};

// The generator behind "Rnd": a linear congruential generator giving 0 to 32767.
class CRandom {
  public:
    void Seed(std::uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

  private:
    std::uint32_t state_ = 1;
};

}  // namespace script
