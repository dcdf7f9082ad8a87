#include "persist/SystemData.h"

#include <algorithm>

#include "base/ErrorLog.h"
#include "platform/Files.h"

namespace persist {

int CSystemData::LoadSystemData() {
    const std::string path = FilePath();
    auto bytes = platform::ReadWholeFile(path);
    std::optional<SystemData> loaded;
    if (bytes) loaded = DecodeSystemData(*bytes);
    if (loaded) {
        record = *loaded;
        hasRecord_ = true;
    } else {
        if (bytes) {
            // Loading a record of another size would shift every field: keep it for the player.
            const bool kept = platform::WriteFileAtomic(path + ".bad", *bytes);
            ErrorLog().Log("system.dat: %zu bytes instead of %zu; defaults applied%s",
                           bytes->size(), kSystemDataSize,
                           kept ? ", the file kept as system.dat.bad" : "");
        }
        ResetSystemData(0);
    }
    RestoreSystemVariables();
    return 1;
}

int CSystemData::SaveSystemData() {
    if (!hasRecord_) return 0;
    StoreSystemVariables();
    if (!platform::DirectoryExists(SystemDirectory())) platform::CreateDirectory(SystemDirectory());
    return platform::WriteFileAtomic(FilePath(), EncodeSystemData(record)) ? 1 : 0;
}

void CSystemData::ResetSystemData(int keepProgress) {
    hasRecord_ = true;
    ApplySystemDataDefaults(record, keepProgress != 0, speakers_);
}

void CSystemData::RestoreSystemVariables() {
    if (!variables_) return;
    const auto entries = variables_->Entries();
    for (std::size_t i = 0; i < std::min(entries.size(), kStoredVariableCount); ++i) {
        if (script::IsSystemVariableName(entries[i].name)) {
            variables_->SetVariableAt(i, record.variables[i]);
        }
    }
}

void CSystemData::StoreSystemVariables() {
    if (!variables_) return;
    const auto entries = variables_->Entries();
    for (std::size_t i = 0; i < std::min(entries.size(), kStoredVariableCount); ++i) {
        if (script::IsSystemVariableName(entries[i].name)) record.variables[i] = entries[i].value;
    }
}

}  // namespace persist
