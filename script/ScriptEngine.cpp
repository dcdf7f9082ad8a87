/*
 * Loads a lexed script from the script archive, steps through it one line at a time and runs the
 * commands that change play state: variable arithmetic, conditional and called jumps, text and
 * mask choices, message-window settings and sound-channel checks. ReadLine is the entry point;
 * ReadOneLine advances the line index before it looks at the line, so any jump that sets the index
 * takes effect on the next read. ParseCommand tokenizes each command into parse_, which RunCommand
 * and its helpers read through Argument and Value. All commands share the PlayState held in
 * state_, including the JumpR/Return call stack. Diagnose logs each distinct located message once,
 * while ShowError puts up a message box.
 */
#include "script/ScriptEngine.h"

#include <algorithm>
#include <limits>
#include <new>

#include "base/ErrorLog.h"
#include "base/FrameTimer.h"
#include "base/SjisText.h"
#include "platform/System.h"
#include "res/Text.h"
#include "sound/SoundChannels.h"
#include "task/TaskHost.h"

namespace {

using script::CommandId;
using script::StepCode;

// Shows a modal error box over the host window; used for faults the player must see, whereas
// Diagnose only writes to the error log.
void ShowError(std::string_view textSjis) {
    platform::Sys().MessageBox(HostWindow(), textSjis, "ERROR",
                               platform::MB_OK | platform::MB_ICONERROR);
}

// Two's complement arithmetic that wraps instead of overflowing.
std::int32_t Wrap(std::int64_t value) {
    // Going through the unsigned types keeps the low 32 bits with defined behaviour, e.g.
    // 2147483647 + 1 = 2147483648 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Division by zero yields 0. Dividing in 64 bits makes INT_MIN / -1 equal 2147483648, which Wrap
// turns back into -2147483648 instead of trapping.
std::int32_t Quotient(std::int32_t a, std::int32_t b) {
    if (b == 0) return 0;
    return Wrap(std::int64_t{a} / b);
}

// Zero yields 0, and -1 yields 0 as well; 0 is the true remainder for -1, and returning early
// keeps INT_MIN % -1 from being evaluated.
std::int32_t Remainder(std::int32_t a, std::int32_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}

// Clamps out-of-range colour values, e.g. 300 gives 255 and -5 gives 0.
std::uint8_t ColourByte(std::int32_t value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

// With a null `files`, every LoadScript fails and shows the size error.
CScriptEngine::CScriptEngine(const CScriptFiles* files)
    : files_(files), state_(std::make_unique<script::PlayState>()) {}

// Loads variables, icons and speakers in that order and stops at the first failure. Declarations
// reach variables_ only when all three succeed, although icons_ may already have been replaced by
// then.
bool CScriptEngine::LoadTables(const CArchive& archive) {
    VariableTable declarations;
    if (!LoadVariableTable(archive, &declarations) || !LoadIconTable(archive, &icons_) ||
        !LoadSpeakerTable(archive, &speakers_)) {
        return false;
    }
    variables_.Load(declarations);
    return true;
}

// Does the same job as LoadTables from tables already in memory; the icon and speaker tables are
// moved in.
void CScriptEngine::UseTables(const VariableTable& declarations, IconTable icons,
                              SpeakerTable speakers) {
    variables_.Load(declarations);
    icons_ = std::move(icons);
    speakers_ = std::move(speakers);
}

// Resets the name, line index, lines and labels before any check, so a failed load leaves an empty
// script, and ReadLine then returns Execute for every line.
bool CScriptEngine::LoadScript(std::string_view name) {
    state_->scriptName.Assign(name);
    state_->lineIndex = 0;
    script_ = {};
    firstLabel_.clear();
    std::uint32_t size = 0;
    // A size of zero is treated the same as a missing script.
    if (!files_ || !files_->GetSize(name, &size) || size == 0) {
        Diagnose("script \"" + std::string(name) + "\" is not in the script archive");
        ShowError(res::NamingFile(res::Sjis(u8"スクリプトサイズが取得できませんでした"), name));
        return false;
    }
    // One extra byte holds the terminating zero. The nothrow allocation lets a failure show a
    // message box instead of throwing.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size + std::size_t{1}]);
    if (!buffer) {
        ShowError(res::Sjis(u8"スクリプト領域確保できませんでした"));
        return false;
    }
    if (!files_->Read(name, {buffer.get(), size})) {
        ShowError(res::NamingFile(res::Sjis(u8"スクリプトファイルが読み込めませんでした"), name));
        return false;
    }
    buffer[size] = 0;
    script_ = script::LexScript({reinterpret_cast<const char*>(buffer.get()), size});
    // try_emplace keeps the first index of a duplicated label, so jumps always go to its earliest
    // occurrence.
    for (const script::ScriptLabel& label : script_.labels) {
        firstLabel_.try_emplace(label.name, label.index);
    }
    return true;
}

// Records the code of every step in lastStep_ before returning it.
ScriptStep CScriptEngine::ReadLine() {
    const ScriptStep step = ReadOneLine();
    lastStep_ = step.code;
    return step;
}

ScriptStep CScriptEngine::ReadOneLine() {
    // Clears the previous line's arguments so they cannot leak into this one.
    parse_.Clear();
    const std::int32_t index = state_->lineIndex;
    // The index moves past this line before the line runs, and it stops at the int32 maximum.
    // Jumps overwrite it, and JumpR saves this advanced value, so Return resumes at the line after
    // the JumpR.
    if (index < std::numeric_limits<std::int32_t>::max()) state_->lineIndex = index + 1;
    const script::ScriptLine* line = LineAt(index);
    // Past the last line there is no text: an empty message line.
    if (!line) return {StepCode::Execute};
    // place_ becomes "script:physical line", the prefix Diagnose puts on every message.
    place_ = std::string(state_->scriptName.View()) + ":" + std::to_string(line->physicalLine);
    const std::string_view text = line->text;
    if (text[0] == '#') return {StepCode::EndOfStory};
    if (text[0] == '<') {
        // A command cut to the line buffer has lost its end; it is refused rather than run.
        if (line->cut) return {StepCode::Refused};
        const ScriptStep step = ParseCommand(text);
        // A '<' line that TokenizeNameLine handles is reported as Name, just like a name line
        // without '<'.
        return step.code == StepCode::NameParsed ? ScriptStep{StepCode::Name} : step;
    }
    if (text.starts_with(script::kNameLineOpen)) {
        // The result is ignored because a name line is always reported as Name.
        ParseCommand(text);
        return {StepCode::Name};
    }
    return {StepCode::Execute};
}

// Returns -1 when the label is absent; otherwise the index of its first occurrence.
int CScriptEngine::FindLabel(std::string_view name) const {
    const auto it = firstLabel_.find(name);
    return it == firstLabel_.end() ? -1 : it->second;
}

// Returns null for negative indices or indices past the end, which ReadOneLine treats as an empty
// message line.
const script::ScriptLine* CScriptEngine::LineAt(std::int32_t index) const {
    if (index < 0 || index >= LineCount()) return nullptr;
    return &script_.lines[static_cast<std::size_t>(index)];
}

// An unknown label leaves the index where ReadOneLine put it, so reading continues at the next
// line; an empty label is ignored without logging.
void CScriptEngine::GoToLabel(std::string_view label) {
    const int index = FindLabel(label);
    if (index >= 0) {
        state_->lineIndex = index;
    } else if (!label.empty()) {
        Diagnose("label \"" + std::string(label) + "\" is not in " +
                 std::string(state_->scriptName.View()) + ": the story reads on");
    }
}

std::string CScriptEngine::Place() const {
    return place_;
}

// Deduplicates by the full text including the place, so the same fault is logged once per script
// line rather than once overall.
void CScriptEngine::Diagnose(std::string_view textSjis) {
    std::string line =
        place_.empty() ? std::string(textSjis) : place_ + ": " + std::string(textSjis);
    if (diagnosed_.insert(line).second) ErrorLog().Log("%s", line.c_str());
}

// A tokenizer failure refuses the line, while an unknown command is logged and skipped as Next.
// The command is returned with the step unless the step was refused.
ScriptStep CScriptEngine::ParseCommand(std::string_view line) {
    if (line.starts_with(script::kNameLineOpen)) {
        script::TokenizeNameLine(line, &parse_);
        NameLine();
        return {StepCode::NameParsed};
    }
    if (script::TokenizeCommand(line, &parse_) != script::TokenizeResult::kOk) {
        return {StepCode::Refused};
    }
    const script::CommandInfo* command = script::FindCommand(parse_.name);
    if (!command) {
        Diagnose("unknown command \"" + parse_.name + "\": the line is skipped");
        return {StepCode::Next};
    }
    const StepCode code = RunCommand(*command);
    return {code, code == StepCode::Refused ? nullptr : command};
}

// Most cases fall through to the step code in the command table; the helpers that return directly
// choose their own code.
StepCode CScriptEngine::RunCommand(const script::CommandInfo& command) {
    script::PlayState& s = *state_;
    switch (command.id) {
        case CommandId::Mov:
        case CommandId::Add:
        case CommandId::Sub:
        case CommandId::Mul:
        case CommandId::Div:
        case CommandId::Mod:
        case CommandId::Inc:
        case CommandId::Dec:
        case CommandId::Rnd:
            Arithmetic(command.id);
            break;
        case CommandId::If:
            return RunIf();
        case CommandId::Jump:
            return Jump(parse_.Argument(1), parse_.Argument(2));
        case CommandId::JumpR:
            return CallJump(parse_.Argument(1), parse_.Argument(2));
        case CommandId::JumpClear:
            // Empties the call stack and allows the next call-stack fault to show its message box
            // again.
            s.callStack = {};
            s.callDepth = 0;
            callFaultShown_ = false;
            break;
        case CommandId::Return:
            return Return();
        case CommandId::SltAdd:
            return AddTextChoice();
        case CommandId::SltDel:
            return DeleteTextChoice();
        case CommandId::SltRun:
        case CommandId::SltMaskRun:
            s.choiceRunning = 1;
            break;
        case CommandId::SltMaskAdd:
            return AddMaskChoice();
        case CommandId::SltMaskDel:
            return DeleteMaskChoice();
        case CommandId::SltMaskSet:
            s.maskPicture.Assign(parse_.Argument(1));
            break;
        case CommandId::WinFontColor: {
            script::WindowSettings& w = s.CurrentWindow().settings;
            w.red = ColourByte(Value(1));
            w.green = ColourByte(Value(2));
            w.blue = ColourByte(Value(3));
            break;
        }
        case CommandId::WinFontColorEnd: {
            script::WindowSettings& w = s.CurrentWindow().settings;
            w.red = w.green = w.blue = 255;
            break;
        }
        case CommandId::WinFontSize:
            // Sizes are relative to 18: an argument of 0 gives 18 and 6 gives 24. Wrap keeps
            // extreme arguments from overflowing.
            s.CurrentWindow().settings.charWidth = Wrap(std::int64_t{18} + Value(1));
            s.CurrentWindow().settings.charHeight = Wrap(std::int64_t{18} + Value(2));
            break;
        case CommandId::WinCurrent:
            return SelectWindow();
        case CommandId::SceneSet:
            s.sceneName.Assign(parse_.Argument(1));
            break;
        case CommandId::WaitIcon:
            s.waitIcon = IsOn(1);
            break;
        case CommandId::SysLock:
            s.sysLock = IsOn(1);
            break;
        case CommandId::SyncStart:
            s.syncStart = Now();
            break;
        case CommandId::SyncEnd:
            variables_.SetVariable(parse_.Argument(1),
                                   static_cast<std::int32_t>(Now() - s.syncStart));
            break;
        case CommandId::SndLoad:
        case CommandId::SndPlay:
        case CommandId::SndStop:
        case CommandId::SndPlayIs:
            // The executor plays the sound; a channel that does not exist refuses the line.
            if (ChannelIndex(parse_.Argument(1)) < 0) return StepCode::Refused;
            break;
        default:
            break;
    }
    return command.stepCode;
}

// Reads argument `argument` either as a literal number or as the value of a declared variable.
std::int32_t CScriptEngine::Value(std::size_t argument) const {
    return variables_.ArgumentValue(parse_.Argument(argument));
}

bool CScriptEngine::IsOn(std::size_t argument) const {
    return base::EqualsNoCase(parse_.Argument(argument), "ON");
}

void CScriptEngine::Arithmetic(CommandId id) {
    const std::string_view name = parse_.Argument(1);
    // The current value is held as 64 bits so Add, Sub and Mul work without overflow before
    // wrapping, e.g. 100000 * 100000 = 10000000000 wraps to 1410065408.
    const std::int64_t v = variables_.GetVariable(name);
    const std::int32_t a = Value(2);
    std::int32_t result = 0;
    switch (id) {
        case CommandId::Mov:
            result = a;
            break;
        case CommandId::Add:
            result = Wrap(v + a);
            break;
        case CommandId::Sub:
            result = Wrap(v - a);
            break;
        case CommandId::Mul:
            result = Wrap(v * a);
            break;
        case CommandId::Div:
            result = Quotient(static_cast<std::int32_t>(v), a);
            break;
        case CommandId::Mod:
            result = Remainder(static_cast<std::int32_t>(v), a);
            break;
        case CommandId::Inc:
            result = Wrap(v + 1);
            break;
        case CommandId::Dec:
            result = Wrap(v - 1);
            break;
        case CommandId::Rnd: {
            const std::int32_t b = Value(3);
            // The result starts at the smaller bound and stays below the larger one when Next() is
            // non-negative, e.g. Rnd x, 6, 1 gives lo 1 and span 5, hence 1 to 5. Equal bounds
            // return that bound.
            const std::int64_t lo = std::min(a, b);
            const std::int64_t span = std::int64_t{std::max(a, b)} - lo;
            result = span == 0 ? a : static_cast<std::int32_t>(lo + random_.Next() % span);
            break;
        }
        default:
            return;
    }
    // Only reached by the handled commands; the default case returns without storing anything.
    variables_.SetVariable(name, result);
}

// "If label, condition, connector, condition, ...": an OR ("|") of AND groups, left to right.
StepCode CScriptEngine::RunIf() {
    // group stays true while every condition of the current AND group has held. In "If L, a=1, &,
    // b=2, |, c=3", a false a=1 spoils the first group, the "|" after b=2 starts a new one, and
    // c=3 alone can still jump. Any connector other than "|" acts as AND.
    bool group = true;
    for (std::size_t i = 2; i <= parse_.Count(); i += 2) {
        const std::string_view connector = parse_.Argument(i + 1);
        // A condition without a comparison is logged, then counts as false.
        if (!script::SplitCondition(parse_.Argument(i)))
            Diagnose("condition \"" + std::string(parse_.Argument(i)) +
                     "\" has no comparison: it does not hold");
        if (!ConditionHolds(parse_.Argument(i))) {
            group = false;
        } else if (group && (connector == "|" || connector.empty())) {
            GoToLabel(parse_.Argument(1));
            return StepCode::Jumped;
        }
        if (connector == "|") group = true;
    }
    return StepCode::Next;
}

// "left OP right" with OP one of =, ==, !=, <, <=, >, >=; a condition without one is false.
bool CScriptEngine::ConditionHolds(std::string_view text) const {
    // Both sides go through ArgumentValue, so each may be a literal or a variable.
    const std::optional<script::Condition> c = script::SplitCondition(text);
    if (!c) return false;
    const std::int32_t left = variables_.ArgumentValue(c->left);
    const std::int32_t right = variables_.ArgumentValue(c->right);
    switch (c->Compare()) {
        case script::Condition::kEqual:
            return left == right;
        case script::Condition::kNotEqual:
            return left != right;
        case script::Condition::kLess:
            return left < right;
        case script::Condition::kLessEqual:
            return left <= right;
        case script::Condition::kGreater:
            return left > right;
        case script::Condition::kGreaterEqual:
            return left >= right;
        case script::Condition::kUnknown:
            return false;
    }
    return false;
}

// An empty file stays in the current script. Otherwise LoadScript resets the index to 0, so an
// unknown label in the new file starts from its first line. A load failure has already cleared the
// old script.
StepCode CScriptEngine::Jump(std::string_view label, std::string_view file) {
    if (!file.empty() && !LoadScript(file)) return StepCode::Refused;
    GoToLabel(label);
    return StepCode::Jumped;
}

StepCode CScriptEngine::CallJump(std::string_view label, std::string_view file) {
    script::PlayState& s = *state_;
    // Refuses the call once depth + 1 reaches the frame count, so one frame of the stack is never
    // used.
    if (s.callDepth + 1 >= static_cast<std::int32_t>(script::kCallStackFrames)) {
        CallStackFault(res::Sjis(u8"JumpRのスタック数がオーバーしました。"));
        return StepCode::Refused;
    }
    callFaultShown_ = false;
    // Saves the current script and the already advanced index, so Return resumes after the JumpR.
    script::CallFrame& frame = s.callStack[static_cast<std::size_t>(s.callDepth)];
    frame.file.Assign(s.scriptName.View());
    frame.line = s.lineIndex;
    ++s.callDepth;
    return Jump(label, file);
}

// Only the first fault shows a box; repeats are logged until a successful JumpR or Return, or a
// JumpClear, allows the box again.
void CScriptEngine::CallStackFault(std::string_view textSjis) {
    if (callFaultShown_) return Diagnose(textSjis);
    callFaultShown_ = true;
    ShowError(textSjis);
}

StepCode CScriptEngine::Return() {
    script::PlayState& s = *state_;
    if (s.callDepth - 1 < 0) {
        CallStackFault(res::Sjis(u8"JumpRのスタック数とReturnが一致しません。"));
        return StepCode::Refused;
    }
    callFaultShown_ = false;
    --s.callDepth;
    const script::CallFrame frame = s.callStack[static_cast<std::size_t>(s.callDepth)];
    // Always reloads the saved script, even when it is the current one, then restores the saved
    // index over the 0 that LoadScript set.
    if (!LoadScript(frame.file.View())) return StepCode::Refused;
    s.lineIndex = frame.line;
    return StepCode::Jumped;
}

// "SltAdd number, label, text" or "SltAdd number, text". Numbers outside 0 to 4 are refused.
StepCode CScriptEngine::AddTextChoice() {
    // The slot is cleared first. With three or more arguments, label and text are taken; otherwise
    // only the text, and the label stays empty.
    const std::int32_t number = Value(1);
    if (number < 0 || number >= static_cast<std::int32_t>(script::kTextChoiceCount)) {
        return StepCode::Refused;
    }
    script::TextChoice& choice = state_->textChoices[static_cast<std::size_t>(number)];
    choice = {};
    choice.number = static_cast<std::uint8_t>(number);
    if (parse_.Count() >= 3) {
        choice.label.Assign(parse_.Argument(2));
        choice.text.Assign(parse_.Argument(3));
    } else {
        choice.text.Assign(parse_.Argument(2));
    }
    return StepCode::Execute;
}

StepCode CScriptEngine::DeleteTextChoice() {
    // "all" is matched case-insensitively and clears every text choice.
    if (base::EqualsNoCase(parse_.Argument(1), "all")) {
        state_->textChoices = {};
        return StepCode::Execute;
    }
    const std::int32_t number = Value(1);
    if (number < 0 || number >= static_cast<std::int32_t>(script::kTextChoiceCount)) {
        return StepCode::Refused;
    }
    state_->textChoices[static_cast<std::size_t>(number)] = {};
    return StepCode::Execute;
}

// "SltMaskAdd number, label, red, green, blue". Numbers outside 0 to 15 are refused.
StepCode CScriptEngine::AddMaskChoice() {
    const std::int32_t number = Value(1);
    if (number < 0 || number >= static_cast<std::int32_t>(script::kMaskChoiceCount)) {
        return StepCode::Refused;
    }
    script::MaskChoice& choice = state_->maskChoices[static_cast<std::size_t>(number)];
    choice = {};
    // kind 1 marks a slot as occupied; CountMaskChoices counts only these slots.
    choice.kind = 1;
    choice.number = static_cast<std::uint8_t>(number);
    choice.label.Assign(parse_.Argument(2));
    choice.red = ColourByte(Value(3));
    choice.green = ColourByte(Value(4));
    choice.blue = ColourByte(Value(5));
    CountMaskChoices();
    return StepCode::Execute;
}

StepCode CScriptEngine::DeleteMaskChoice() {
    if (base::EqualsNoCase(parse_.Argument(1), "all")) {
        state_->maskChoices = {};
    } else {
        const std::int32_t number = Value(1);
        if (number < 0 || number >= static_cast<std::int32_t>(script::kMaskChoiceCount)) {
            return StepCode::Refused;
        }
        state_->maskChoices[static_cast<std::size_t>(number)] = {};
    }
    CountMaskChoices();
    return StepCode::Execute;
}

// Recomputed after every add and delete so maskChoiceCount matches the occupied slots.
void CScriptEngine::CountMaskChoices() {
    state_->maskChoiceCount = static_cast<std::int32_t>(
        std::count_if(state_->maskChoices.begin(), state_->maskChoices.end(),
                      [](const script::MaskChoice& c) { return c.kind == 1; }));
}

// "WinCurrent n": windows 0 to 2; any other number is refused and the current window stays.
StepCode CScriptEngine::SelectWindow() {
    const std::int32_t window = Value(1);
    if (window < 0 || window >= static_cast<std::int32_t>(script::kWindowCount)) {
        return StepCode::Refused;
    }
    state_->currentWindow = window;
    return StepCode::Execute;
}

// Stores the name in the current window whether or not it is known. speakerIndex is the position
// of the first exact match in speakers_, or -1.
void CScriptEngine::NameLine() {
    script::MessageWindowState& window = state_->CurrentWindow();
    const std::string_view name = parse_.Argument(1);
    window.speakerName.Assign(name);
    const auto it = std::find_if(speakers_.begin(), speakers_.end(),
                                 [name](const SpeakerEntry& s) { return s.name == name; });
    window.speakerIndex =
        it == speakers_.end() ? -1 : static_cast<std::int32_t>(it - speakers_.begin());
}
