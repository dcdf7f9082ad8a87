// Lexing and reading through a 1 MB script of the kind the story is written in: text with
// name lines, waits, variables, conditions, jumps forward, sound and scene commands, comments.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/Sjis.h"
#include "platform/headless/HeadlessSystem.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLexer.h"

namespace {

const std::string& Script() {
    // Built once and shared by both benchmarks. Blocks are appended until the UTF-8 text reaches
    // 1,000,000 bytes; each block labels itself, branches forward with If to its own branch label,
    // and jumps to the next block's label.
    static const std::string script = [] {
        std::string utf8;
        for (int block = 0; utf8.size() < 1'000'000; ++block) {
            const std::string n = std::to_string(block);
            utf8 += "// 場面 " + n + "\r\n[場面" + n + "]\r\n<SceneSet 港町の夕暮れ>\r\n";
            utf8 += "<BgSet bg_town.bmp>\r\n<UpDate Cross,1000>\r\n";
            utf8 += "【リオ】\r\n<SndPlay voice01,rio_" + n + ".ogg>\r\n";
            utf8 +=
                "「ここがヴェスペリンか……。<CR>\r\n地図にある坂の数は、ちょうど十二本」<KW>\r\n";
            utf8 += "<WinClear>\r\n<Add 好感度,1>\r\n<Rnd 聞き込み,1,6>\r\n";
            utf8 += "<If 場面" + n + "-分岐,(好感度>100),&,聞き込み==3,|,章==9>\r\n";
            utf8 += "石畳の坂道を、ひとりの旅人が上ってきた。<KW>\r\n";
            utf8 += "[場面" + n + "-分岐]\r\n<Jump 場面" + std::to_string(block + 1) + ">\r\n";
        }
        // The Shift JIS result is shorter than the UTF-8 text, so byte rates are measured in Shift
        // JIS bytes.
        return platform::Utf8ToSjis(utf8).value();
    }();
    return script;
}

void LexScript(benchmark::State& state) {
    const std::string& text = Script();
    std::size_t lines = 0;
    for (auto _ : state) {
        const script::ScriptText lexed = script::LexScript(text);
        // Keeps the line count from the last iteration; every lex of the same text gives the same
        // count.
        lines = lexed.lines.size();
        benchmark::DoNotOptimize(lexed.lines.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Lines lexed per iteration times iterations, shown as a rate over the measured time.
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines * state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(LexScript)->Unit(benchmark::kMillisecond);

// Loading through the engine, then reading every line as the stepper does.
void LoadAndReadThrough(benchmark::State& state) {
    // The headless system is installed before the engine is built and removed at the end of the
    // benchmark.
    platform::InstallSystem(
        std::make_unique<platform::HeadlessSystem>(platform::HeadlessOptions{}));
    CMemoryScriptFiles files;
    files.Add("long.txt", Script());
    CScriptEngine engine(&files);
    // The three variables the script's Add, Rnd and If commands use are declared before any load.
    for (const char* name : {"好感度", "聞き込み", "章"}) {
        engine.Variables().Declare(platform::Utf8ToSjis(name).value(), 0, 0, 9999);
    }
    std::int64_t read = 0;
    for (auto _ : state) {
        // Loading again each iteration restarts at the first line, so every iteration reads the
        // whole script. The inner loop ends only because ReadLine advances lineIndex.
        engine.LoadScript("long.txt");
        while (engine.State().lineIndex < engine.LineCount()) {
            benchmark::DoNotOptimize(engine.ReadLine());
            ++read;
        }
    }
    // `read` counts lines over all iterations, so the rate is total lines over total time.
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(read), benchmark::Counter::kIsRate);
    platform::RemoveSystem();
}
BENCHMARK(LoadAndReadThrough)->Unit(benchmark::kMillisecond);

}  // namespace
