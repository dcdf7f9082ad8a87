#pragma once
// The script's variable table as the system data sees it, so the "G_" variables are kept there.
#include "persist/SystemData.h"
#include "script/Variables.h"

namespace script {

class CSystemVariables final : public persist::SystemVariableTable {
  public:
    explicit CSystemVariables(CVariableTable& table) : table_(table) {}
    std::size_t Count() const override { return table_.Entries().size(); }
    std::string_view NameAt(std::size_t index) const override {
        return table_.Entries()[index].name;
    }
    std::int32_t ValueAt(std::size_t index) const override { return table_.Entries()[index].value; }
    void SetVariableAt(std::size_t index, std::int32_t value) override {
        table_.SetVariableAt(index, value);
    }

  private:
    CVariableTable& table_;
};

}  // namespace script
