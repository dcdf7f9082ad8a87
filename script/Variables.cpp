#include "script/Variables.h"

#include <algorithm>
#include <limits>

#include "script/SjisText.h"

namespace script {

std::int32_t ReadDecimal(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = std::min(kLimit, magnitude * 10 + (text[pos] - '0'));
    }
    const std::int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
    return static_cast<std::int32_t>(value);
}

bool IsSystemVariableName(std::string_view name) {
    return name.size() >= 2 && (name[0] == 'G' || name[0] == 'g') && name[1] == '_';
}

namespace {

std::int32_t Clamp(const Variable& v, std::int32_t value) {
    return std::min(std::max(value, v.minimum), v.maximum);
}

}  // namespace

void CVariableTable::Clear() {
    entries_.clear();
    lastIndex_.clear();
}

bool CVariableTable::Declare(std::string_view name, std::int32_t initial, std::int32_t minimum,
                             std::int32_t maximum) {
    if (entries_.size() == kCapacity) return false;
    Variable v{std::string(CutToChars(name, kMaxNameBytes)), initial, initial, minimum, maximum};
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
        if (!IsSystemVariableName(v.name)) v.value = v.initial;
    }
}

std::int32_t CVariableTable::ArgumentValue(std::string_view text) const {
    const int index = Find(text);
    if (index >= 0 && entries_[index].value != -1) return entries_[index].value;
    if (const std::int32_t number = ReadDecimal(text); number != 0) return number;
    if (text.empty()) return -1;
    if (IsSjisLeadByte(static_cast<unsigned char>(text[0]))) return -1;
    return text[0] == '0' ? 0 : -1;
}

}  // namespace script
