#include "persist/SystemData.h"

#include <algorithm>

#include "app/ErrorLog.h"
#include "platform/Files.h"

namespace persist {

bool IsSystemVariableName(std::string_view name) {
    return name.size() >= 2 && (name[0] == 'G' || name[0] == 'g') && name[1] == '_';
}

int CSystemData::LoadSystemData() {
    const std::string path = FilePath();
    auto bytes = platform::ReadWholeFile(path);
    std::optional<SystemData> loaded;
    if (bytes) loaded = DecodeSystemData(*bytes);
    if (loaded) {
        record = *loaded;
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
    StoreSystemVariables();
    if (!platform::DirectoryExists(SystemDirectory())) platform::CreateDirectory(SystemDirectory());
    return platform::WriteFileAtomic(FilePath(), EncodeSystemData(record)) ? 1 : 0;
}

void CSystemData::ResetSystemData(int keepProgress) {
    ApplySystemDataDefaults(record, keepProgress != 0, speakers_);
}

void CSystemData::RestoreSystemVariables() {
    if (!variables_) return;
    const std::size_t count = std::min(variables_->Count(), kStoredVariableCount);
    for (std::size_t i = 0; i < count; ++i) {
        if (IsSystemVariableName(variables_->NameAt(i))) {
            variables_->SetVariableAt(i, record.variables[i]);
        }
    }
}

void CSystemData::StoreSystemVariables() {
    if (!variables_) return;
    const std::size_t count = std::min(variables_->Count(), kStoredVariableCount);
    for (std::size_t i = 0; i < count; ++i) {
        if (IsSystemVariableName(variables_->NameAt(i)))
            record.variables[i] = variables_->ValueAt(i);
    }
}

}  // namespace persist
