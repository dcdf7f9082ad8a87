#pragma once
// An installed game as `script check --install DIR` sees it: its archives, declared variables and
// movies, and what start-up needs of them.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "resource/Archive.h"
#include "script/ScriptChecker.h"
#include "script/ScriptFiles.h"
#include "script/Variables.h"

class CInstalledGame final : public CGameResources {
  public:
    // Empty, or why the game cannot be checked (no script archive).
    std::optional<std::string> Open(const std::string& dir);

    bool Has(ResourceKind kind, std::string_view name) const override;
    const CScriptFiles* Scripts() const { return files_.get(); }
    const script::CVariableTable* Variables() const { return &variables_; }

    // What keeps the game from starting or shows wrong in it: missing archives, tables and
    // pictures, tables packed as UTF-8, pictures the tables name that are not there. UTF-8.
    std::vector<std::string> CheckGame() const;
    // The scripts (".txt" members) of the script archive: name (Shift-JIS) and bytes.
    std::vector<std::pair<std::string, std::string>> ScriptMembers() const;

  private:
    std::string dir_;
    CArchive script_;
    // Pictures, music, effects and voices; an archive that is missing answers every name.
    std::array<CArchive, 4> archives_;
    std::array<bool, 4> opened_{};
    std::unique_ptr<CArchiveScriptFiles> files_;
    script::CVariableTable variables_;
};
