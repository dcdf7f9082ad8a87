#pragma once
// The system data object: the system data record in memory, loaded from and saved to
// "sys\system.dat" in the data directory, with the "G_" script variables carried through it.
#include <string>

#include "persist/SystemDataRecord.h"
#include "persist/SystemVariables.h"

namespace persist {

class CSystemData {
  public:
    // The install directory, ending with a separator; "sys\" lies in it.
    void SetDataDirectory(std::string directory) { dataDirectory_ = std::move(directory); }
    // The speaker table the defaults take names and colours from.
    void SetSpeakers(SpeakerTable speakers) { speakers_ = std::move(speakers); }
    // The variable table whose "G_" entries are stored; borrowed, may be null.
    void SetVariables(CSystemVariables* variables) { variables_ = variables; }

    // Reads "system.dat" (the defaults when it is missing; a file of the wrong size is kept
    // beside as "system.dat.bad" and the defaults apply), then restores the "G_" variables.
    // Always true.
    bool LoadSystemData();
    // Stores the "G_" variables into the record and writes "system.dat" (atomically). False when
    // the file cannot be written or no record was loaded or reset yet (a start-up that stopped
    // early must not replace the player's file with an empty record).
    bool SaveSystemData();
    // The defaults; keepProgress keeps the extra-mode flags, the save dialog's direction and last
    // slot and the stored variables, else they are cleared too.
    void ResetSystemData(bool keepProgress);

    std::string SystemDirectory() const { return dataDirectory_ + "sys\\"; }
    std::string FilePath() const { return SystemDirectory() + "system.dat"; }

    SystemData record;
    // Set when the title starts a new story; it lives with the run and is not part of the record.
    std::int32_t newStory = 0;

  private:
    std::string dataDirectory_;
    SpeakerTable speakers_;
    CSystemVariables* variables_ = nullptr;
    bool hasRecord_ = false;
};

}  // namespace persist
