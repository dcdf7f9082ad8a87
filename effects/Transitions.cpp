#include "effects/Transitions.h"

#include "app/ErrorLog.h"
#include "script/CommandTable.h"

namespace effects {
namespace {

// Transition names compare like script keywords.
bool SameName(std::string_view a, std::string_view b) {
    return script::EqualsNoCase(a, b);
}

}  // namespace

CTransitions::CTransitions(const CArchive* scripts, const CArchive* pictures)
    : scripts_(scripts), pictures_(pictures) {
    EffectTables();
}

bool CTransitions::ShowsAtOnce(std::string_view name) {
    return name.empty() || SameName(name, "Normal");
}

bool CTransitions::Start(const ChangeArguments& args, const ChangePictures& pictures,
                         CWaitToken* waiter) {
    const std::string_view name = args.text(1);
    CTransition* transition = Find(name);
    if (!transition) {
        ErrorLog().Log("UpDate: no transition %.*s; shown at once", static_cast<int>(name.size()),
                       name.data());
        return false;
    }
    if (transition->IsRunning() || !StartNamed(name, args, pictures)) return false;
    transition->SetSkippable(true);
    if (waiter) {
        transition->token.SetNotify(waiter);
        waiter->SetWaiting(true);
    }
    return true;
}

CTransition* CTransitions::Find(std::string_view name) {
    if (SameName(name, "Cross")) return &cross;
    if (SameName(name, "Cross2")) return &cross2;
    return nullptr;
}

bool CTransitions::StartNamed(std::string_view name, const ChangeArguments& args,
                              const ChangePictures& p) {
    if (SameName(name, "Cross"))
        return cross.Start(args.value(2), p.dest, p.oldPic, p.newPic, true);
    if (SameName(name, "Cross2")) return cross2.Start(args.value(2), p.dest, p.newPic, true);
    return false;
}

}  // namespace effects
