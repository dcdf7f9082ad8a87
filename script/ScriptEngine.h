#pragma once
// The script engine: loads a script file into logical lines and labels, reads one line at a time,
// parses command lines and carries out the commands that change only script state (variables,
// jumps and calls, choice lists, window fields of the play state, switches). What a line then
// does on screen and in sound is left to the executor, told by the step code.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "resource/CsvTables.h"
#include "script/CommandLine.h"
#include "script/CommandTable.h"
#include "script/PlayState.h"
#include "script/ScriptFiles.h"
#include "script/ScriptLexer.h"
#include "script/Variables.h"

// What the stepper read: the step code, and the command of a command line (null for text and
// name lines, unknown commands and refused lines).
struct ScriptStep {
    script::StepCode code = script::StepCode::Next;
    const script::CommandInfo* command = nullptr;
};

class CScriptEngine {
  public:
    explicit CScriptEngine(const CScriptFiles* files);

    // The start-up tables of the script archive: "num.csv" (the variables), "iconlist.csv" and
    // "name.csv". False after the message of the first that cannot be read.
    bool LoadTables(const CArchive& archive);
    // The same tables as the application's start-up already read them.
    void UseTables(const VariableTable& declarations, IconTable icons, SpeakerTable speakers);

    // Loads a script by name: the play state takes the name and line 0, and the line store and
    // labels are rebuilt. False after a message box (the store is then empty).
    bool LoadScript(std::string_view name);
    // Reads and classifies the line at the current index and carries out the commands that only
    // change script state; the caller carries out the rest of the step.
    ScriptStep ReadLine();
    // The index of the first label of that name in the loaded script, or -1.
    int FindLabel(std::string_view name) const;
    // A logical line of the loaded script, or null for an index outside the store.
    const script::ScriptLine* LineAt(std::int32_t index) const;
    std::int32_t LineCount() const { return static_cast<std::int32_t>(script_.lines.size()); }
    std::span<const script::ScriptLine> Lines() const { return script_.lines; }
    // Parses a command line or name line and carries out the parser's own action.
    ScriptStep ParseCommand(std::string_view line);
    // Moves the position to the first label of that name; nothing when there is none.
    void GoToLabel(std::string_view label);
    // Where the line read last stands, "SCRIPT:LINE" (Shift-JIS); empty before the first line.
    std::string Place() const;
    // Logs a fault of the story with its place, once per place and text.
    void Diagnose(std::string_view textSjis);
    // How many different faults were logged.
    std::size_t Faults() const { return diagnosed_.size(); }
    // The step code of the line read last.
    script::StepCode LastStep() const { return lastStep_; }

    script::PlayState& State() { return *state_; }
    const script::ParseBuffers& Parsed() const { return parse_; }
    script::CVariableTable& Variables() { return variables_; }
    script::CRandom& Random() { return random_; }
    const IconTable& Icons() const { return icons_; }
    const SpeakerTable& Speakers() const { return speakers_; }

  private:
    ScriptStep ReadOneLine();
    script::StepCode RunCommand(const script::CommandInfo& command);
    void Arithmetic(script::CommandId id);
    script::StepCode RunIf();
    bool ConditionHolds(std::string_view text) const;
    script::StepCode Jump(std::string_view label, std::string_view file);
    script::StepCode CallJump(std::string_view label, std::string_view file);
    script::StepCode Return();
    // A call-stack fault's box, shown once until the stack is used rightly again (a call, a
    // return or "JumpClear"), so a script that overflows on every line does not bury the player
    // in boxes; the repeats are written to the log.
    void CallStackFault(std::string_view textSjis);
    script::StepCode AddTextChoice();
    script::StepCode DeleteTextChoice();
    script::StepCode AddMaskChoice();
    script::StepCode DeleteMaskChoice();
    void CountMaskChoices();
    script::StepCode SelectWindow();
    // A name line: the current window's speaker and its entry in "name.csv".
    void NameLine();

    std::int32_t Value(std::size_t argument) const;
    bool IsOn(std::size_t argument) const;

    const CScriptFiles* files_;
    std::unique_ptr<script::PlayState> state_;
    script::ScriptText script_;
    std::map<std::string_view, std::int32_t, std::less<>> firstLabel_;  // names in script_
    script::ParseBuffers parse_;
    script::CVariableTable variables_;
    script::CRandom random_;
    std::string place_;
    script::StepCode lastStep_ = script::StepCode::Next;
    std::set<std::string, std::less<>> diagnosed_;
    bool callFaultShown_ = false;
    IconTable icons_;
    SpeakerTable speakers_;
};
