// The command parser on arbitrary command lines and name lines, one engine carried across inputs
// so that choices, windows, variables and the call stack build up.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/headless/HeadlessSystem.h"
#include "script/CommandLine.h"
#include "script/ScriptEngine.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

CScriptEngine& Engine() {
    static CMemoryScriptFiles files;
    static std::unique_ptr<CScriptEngine> engine = [] {
        platform::InstallSystem(
            std::make_unique<platform::HeadlessSystem>(platform::HeadlessOptions{}));
        files.Add("main.txt", "[L]\r\ntext\r\n<KW>\r\n[M]\r\n#");
        files.Add("b.txt", "[L]\r\n<Return>");
        auto e = std::make_unique<CScriptEngine>(&files);
        e->Variables().Declare("a", 0, -100, 100);
        e->Variables().Declare("big", 0, INT32_MIN, INT32_MAX);
        e->Variables().Declare("G_flag", 0, 0, 1);
        e->LoadScript("main.txt");
        return e;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CScriptEngine& engine = Engine();
    std::string line(reinterpret_cast<const char*>(data), size);
    // Command lines begin with "<" or "【"; others never reach the parser.
    if (!line.starts_with('<') && !line.starts_with(script::kNameLineOpen)) line.insert(0, "<");
    const ScriptStep step = engine.ParseCommand(line);
    const int code = static_cast<int>(step.code);
    Require(code >= 0 && code <= 22);
    // A refused line names no command to carry out.
    Require(step.code != script::StepCode::Refused || step.command == nullptr);
    const script::ParseBuffers& parsed = engine.Parsed();
    Require(parsed.Count() <= script::kMaxArguments);
    for (const std::string& argument : parsed.arguments) {
        Require(argument.size() <= script::kMaxArgumentBytes);
    }
    const script::PlayState& s = engine.State();
    Require(s.callDepth >= 0 && s.callDepth < 100);
    Require(s.currentWindow >= 0 && s.currentWindow < 3);
    Require(s.maskChoiceCount >= 0 && s.maskChoiceCount <= 16);
    return 0;
}
