#pragma once
// The system data object: the system data record in memory, loaded from and saved to
// "sys\system.dat" in the data directory, with the "G_" script variables carried through it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persist/SystemDataRecord.h"

namespace persist {

// The script variables as the system data sees them: entries by index, "G_" ones stored.
class SystemVariableTable {
  public:
    virtual ~SystemVariableTable() = default;
    virtual std::size_t Count() const = 0;
    virtual std::string_view NameAt(std::size_t index) const = 0;
    virtual std::int32_t ValueAt(std::size_t index) const = 0;
    // Writes the value clamped to the entry's range.
    virtual void SetVariableAt(std::size_t index, std::int32_t value) = 0;
};

// A system variable's name begins with "G_" in either case.
bool IsSystemVariableName(std::string_view name);

class CSystemData {
  public:
    // The install directory, ending with a separator; "sys\" lies in it.
    void SetDataDirectory(std::string directory) { dataDirectory_ = std::move(directory); }
    // The speaker table the defaults take names and colours from.
    void SetSpeakers(SpeakerTable speakers) { speakers_ = std::move(speakers); }
    // The variable table whose "G_" entries are stored; borrowed, may be null.
    void SetVariables(SystemVariableTable* variables) { variables_ = variables; }

    // Reads "system.dat" (the defaults when it is missing; a file of the wrong size is kept
    // beside as "system.dat.bad" and the defaults apply), then restores the "G_" variables.
    // Always 1.
    int LoadSystemData();
    // Stores the "G_" variables into the record and writes "system.dat" (atomically). 1 written,
    // 0 when the file cannot be written.
    int SaveSystemData();
    // The defaults; keepProgress 1 keeps the extra-mode flags, the save dialog's direction and
    // last slot and the stored variables, 0 clears them.
    void ResetSystemData(int keepProgress);

    std::string SystemDirectory() const { return dataDirectory_ + "sys\\"; }
    std::string FilePath() const { return SystemDirectory() + "system.dat"; }

    SystemData record;

  private:
    void RestoreSystemVariables();
    void StoreSystemVariables();

    std::string dataDirectory_;
    SpeakerTable speakers_;
    SystemVariableTable* variables_ = nullptr;
};

}  // namespace persist
