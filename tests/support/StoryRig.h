#pragma once
// The story's task in miniature, for tests of what script commands do: the stepper and the
// executor over the play state's scene, each line handed on as the task hands it on.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "graphics/SceneRenderer.h"
#include "graphics/TextRenderer.h"
#include "message/MesWinDraw.h"
#include "persist/SystemDataRecord.h"
#include "script/SceneExecutor.h"
#include "script/ScriptEngine.h"
#include "sound/SoundChannels.h"
#include "tests/support/FixtureGame.h"

struct StoryRig {
    // Makes the scene pictures (false when they cannot be made) and the executor with the
    // rig's services and what `extra` adds to them.
    bool Create(const std::function<void(script::StoryServices&)>& extra = {});
    // The executor made again with the rig's services and what `extra` adds; the scene stays.
    void UseServices(const std::function<void(script::StoryServices&)>& extra);
    // Runs `utf8` (LF line ends; stored as Shift-JIS with CR LF and an end line) to its end.
    void RunScript(const std::string& utf8);

    CMemoryScriptFiles files;
    CScriptEngine engine{&files};
    script::MainTaskFlags flags;
    persist::SystemData settings;
    std::array<CSoundChannel, kSoundChannels> channels;
    CTextRenderer text;
    message::CIconPictures icons;
    message::CMesWinDraw drawer;
    std::unique_ptr<scene::CSceneRenderer> renderer;
    std::optional<script::CSceneExecutor> executor;
};
