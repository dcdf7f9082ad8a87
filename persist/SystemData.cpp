/*
 * Moves the system data between "system.dat" and memory. hasRecord_ records whether the record has
 * been loaded or reset, and SaveSystemData requires it before writing.
 */
#include "persist/SystemData.h"

#include <algorithm>

#include "base/ErrorLog.h"
#include "platform/Files.h"

namespace persist {

bool CSystemData::LoadSystemData() {
    const std::string path = FilePath();
    auto bytes = platform::ReadWholeFile(path);
    std::optional<SystemData> loaded;
    if (bytes) loaded = DecodeSystemData(*bytes);
    if (loaded) {
        record = *loaded;
        hasRecord_ = true;
    } else {
        // No bytes means a missing or unreadable file; the defaults then apply without a log
        // entry.
        if (bytes) {
            // Loading a record of another size would shift every field: keep it for the player.
            const bool kept = platform::WriteFileAtomic(path + ".bad", *bytes);
            ErrorLog().Log("system.dat: %zu bytes instead of %zu; defaults applied%s",
                           bytes->size(), kSystemDataSize,
                           kept ? ", the file kept as system.dat.bad" : "");
        }
        // False clears the progress fields too, since none of the file's values are taken.
        ResetSystemData(false);
    }
    // Runs on either path, so the variables take either the file's values or the cleared defaults.
    if (variables_) variables_->RestoreSystemVariables(record.variables);
    return true;
}

bool CSystemData::SaveSystemData() {
    if (!hasRecord_) return false;
    // Copied before encoding so that the file holds the variables' current values.
    if (variables_) variables_->StoreSystemVariables(record.variables);
    if (!platform::DirectoryExists(SystemDirectory())) platform::CreateDirectory(SystemDirectory());
    if (platform::WriteFileAtomic(FilePath(), EncodeSystemData(record))) return true;
    ErrorLog().Log("system.dat could not be written; the previous file is kept");
    return false;
}

void CSystemData::ResetSystemData(bool keepProgress) {
    hasRecord_ = true;
    ApplySystemDataDefaults(record, keepProgress, speakers_);
}

}  // namespace persist
