/*
 * Keeps the script's integer variables in declaration order, with a map from each name to the
 * index of the last entry declared under it, so a later duplicate hides an earlier one. Writes by
 * name or index go through SetVariableAt, which clamps to that entry's own range. The system data
 * reads and writes "G_" entries by index, so stored values line up only while the declaration
 * order stays the same.
 */
#include "script/Variables.h"

#include <algorithm>

#include "base/SjisText.h"
#include "platform/Sjis.h"
#include "resource/Csv.h"

namespace script {

bool IsSystemVariableName(std::string_view name) {
    // A name shorter than two characters is always a game variable; "g_" counts as a system prefix
    // too.
    return name.size() >= 2 && (name[0] == 'G' || name[0] == 'g') && name[1] == '_';
}

namespace {

std::int32_t Clamp(const Variable& v, std::int32_t value) {
    // max first, then min: with range 0..10, 15 gives 10 and -3 gives 0; if minimum exceeds
    // maximum, the maximum wins.
    return std::min(std::max(value, v.minimum), v.maximum);
}

}  // namespace

void CVariableTable::Clear() {
    entries_.clear();
    // The map holds indices into entries_, so both are cleared together.
    lastIndex_.clear();
}

void CVariableTable::Load(const VariableTable& declarations) {
    Clear();
    for (const VariableDeclaration& d : declarations) {
        // Declare refuses only when the table is full, so the first refusal ends the load.
        if (!Declare(d.name, d.initial, d.minimum, d.maximum)) break;
    }
}

bool CVariableTable::Declare(std::string_view name, std::int32_t initial, std::int32_t minimum,
                             std::int32_t maximum) {
    if (entries_.size() == kCapacity) return false;
    // Only the cut name is stored and mapped, so a lookup with a longer name finds nothing.
    Variable v{std::string(base::CutToChars(name, kMaxNameBytes)), initial, initial, minimum,
               maximum};
    // The key is taken before v is moved; an earlier entry with the same cut name stays in
    // entries_ but is no longer found by name.
    lastIndex_[v.name] = static_cast<int>(entries_.size());
    entries_.push_back(std::move(v));
    return true;
}

int CVariableTable::Find(std::string_view name) const {
    const auto it = lastIndex_.find(name);
    return it == lastIndex_.end() ? -1 : it->second;
}

std::int32_t CVariableTable::GetVariable(std::string_view name) const {
    const int index = Find(name);
    // A variable holding -1 reads the same as a missing one.
    return index < 0 ? -1 : entries_[index].value;
}

void CVariableTable::SetVariable(std::string_view name, std::int32_t value) {
    const int index = Find(name);
    if (index >= 0) SetVariableAt(static_cast<std::size_t>(index), value);
}

void CVariableTable::SetVariableAt(std::size_t index, std::int32_t value) {
    if (index < entries_.size()) entries_[index].value = Clamp(entries_[index], value);
}

void CVariableTable::ResetGameVariables() {
    for (Variable& v : entries_) {
        // Written directly, not clamped.
        if (!IsSystemVariableName(v.name)) v.value = v.initial;
    }
}

void CVariableTable::StoreSystemVariables(std::span<std::int32_t> stored) const {
    // Only system slots of `stored` are written; the others keep what the caller put there.
    for (std::size_t i = 0; i < std::min(entries_.size(), stored.size()); ++i) {
        if (IsSystemVariableName(entries_[i].name)) stored[i] = entries_[i].value;
    }
}

void CVariableTable::RestoreSystemVariables(std::span<const std::int32_t> stored) {
    for (std::size_t i = 0; i < std::min(entries_.size(), stored.size()); ++i) {
        if (IsSystemVariableName(entries_[i].name)) SetVariableAt(i, stored[i]);
    }
}

std::int32_t CVariableTable::ArgumentValue(std::string_view text) const {
    const int index = Find(text);
    // A variable holding -1 counts as unset, and the text is read as a number instead.
    if (index >= 0 && entries_[index].value != -1) return entries_[index].value;
    // A nonzero result is taken at once; 0 is ambiguous, so the text is checked further.
    if (const std::int32_t number = AsciiToInt(text); number != 0) return number;
    if (text.empty()) return -1;
    if (platform::IsSjisLeadByte(static_cast<unsigned char>(text[0]))) return -1;
    // Only text beginning with '0' gives 0; "abc" gives -1.
    return text[0] == '0' ? 0 : -1;
}

}  // namespace script
