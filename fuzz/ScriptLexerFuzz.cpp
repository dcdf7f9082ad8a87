// The script reader on arbitrary files: cutting into lines and labels, the author's check, then
// reading every line through the engine (the parser, variables and jumps included).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/headless/HeadlessSystem.h"
#include "script/ScriptChecker.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLexer.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        platform::InstallSystem(
            std::make_unique<platform::HeadlessSystem>(platform::HeadlessOptions{}));
        return true;
    }();
    (void)installed;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const script::ScriptText lexed = script::LexScript(text);
    for (const script::ScriptLine& line : lexed.lines) {
        Require(!line.text.empty() && line.text.size() <= script::kMaxLineBytes);
        Require(line.physicalLine >= 1);
    }
    for (const script::ScriptLabel& label : lexed.labels) {
        Require(label.index >= 0 && static_cast<std::size_t>(label.index) <= lexed.lines.size());
        Require(label.name.size() <= script::kMaxLabelBytes);
    }

    CMemoryScriptFiles files;
    files.Add("main.txt", text);
    files.Add("sub.txt", "[a]\r\n<Return>");
    CScriptEngine engine(&files);
    engine.Variables().Declare("a", 0, -100, 100);
    engine.Variables().Declare("G_b", 5, 0, 10);

    // The author's check reads the same file.
    for (const ScriptFinding& finding : CScriptChecker(&files, &engine.Variables()).Check(text)) {
        Require(finding.line >= 1);
    }

    if (!engine.LoadScript("main.txt")) return 0;
    // Scripts may loop for ever; a bounded number of reads covers every line and jump.
    const std::size_t reads = 4 * lexed.lines.size() + 16;
    for (std::size_t i = 0; i < reads; ++i) {
        engine.ReadLine();
        Require(engine.State().callDepth >= 0 && engine.State().callDepth < 100);
        Require(engine.State().currentWindow >= 0 && engine.State().currentWindow < 3);
    }
    return 0;
}
