/*
 * Runs inline test scripts through the story engine. Create builds a scene renderer over the
 * engine's image pool, UseServices builds the executor from the rig's members, and RunScript feeds
 * a script through the engine, passing commands to the executor. Create, or UseServices, must run
 * before RunScript.
 */
#include "tests/support/StoryRig.h"

#include "platform/Sjis.h"

bool StoryRig::Create(const std::function<void(script::StoryServices&)>& extra) {
    renderer = std::make_unique<scene::CSceneRenderer>(engine.State().imagePool);
    if (renderer->Create() != 0) return false;
    UseServices(extra);
    return true;
}

// `extra` may change the services before the executor is built from them; emplace replaces any
// earlier executor.
void StoryRig::UseServices(const std::function<void(script::StoryServices&)>& extra) {
    script::StoryServices services{.engine = engine,
                                   .flags = flags,
                                   .settings = settings,
                                   .channels = channels,
                                   .text = text,
                                   .icons = icons,
                                   .drawer = drawer};
    if (extra) extra(services);
    executor.emplace(services);
    executor->SetScene(renderer.get());
}

void StoryRig::RunScript(const std::string& utf8) {
    std::string text;
    // LF becomes CR LF, and a "#" line is added after the text. The Shift-JIS conversion must
    // succeed, or value() throws.
    for (char c : utf8) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    files.Add("t.txt", platform::Utf8ToSjis(text + "\r\n#\r\n").value());
    if (!engine.LoadScript("t.txt")) return;
    // At most 1000 steps are read, so a script that never reaches EndOfStory still returns.
    for (int i = 0; i < 1000; ++i) {
        const ScriptStep step = engine.ReadLine();
        if (step.code == script::StepCode::EndOfStory) return;
        const bool stops = script::StopsStepper(step.code);
        // Only Execute steps and steps that stop the stepper reach the executor; other codes are
        // skipped.
        if (step.code != script::StepCode::Execute && !stops) continue;
        executor->Run(step.command);
        // After a Layer step, the next scene's layers are sorted again into drawOrder.
        if (step.code == script::StepCode::Layer) {
            scene::SceneState& next = engine.State().nextScene;
            scene::SortLayers(next.layers, next.drawOrder);
        }
    }
}
