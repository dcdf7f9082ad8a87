/*
 * Checks the files a parsed line names against the archives they would be loaded from and logs
 * each missing one through the engine's Diagnose. NamedFiles lists the files for the command's id,
 * ArchiveOf picks the archive for each kind, and NoteReported marks the name on that archive after
 * the message.
 */
#include "script/FileDiagnostics.h"

#include <string>

#include "resource/Archive.h"
#include "script/NamedFiles.h"
#include "script/ScriptEngine.h"

namespace script {
namespace {

// The archive files of that kind come from; null when they are read some other way.
const CArchive* ArchiveOf(const StoryServices& services, ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Picture:
            return services.pictures;
        case ResourceKind::Music:
        case ResourceKind::Effect:
        case ResourceKind::Voice: {
            // Sound files belong to the channel named by argument 1; an unknown channel gives a
            // negative index and no archive, so nothing is checked.
            const int channel = ChannelIndex(services.engine.Parsed().Argument(1));
            return channel < 0 ? nullptr
                               : services.channels[static_cast<std::size_t>(channel)].source;
        }
        case ResourceKind::Movie:
            return nullptr;
    }
    return nullptr;
}

}  // namespace

void DiagnoseMissingFiles(const StoryServices& services, const CommandInfo* command) {
    if (!command) return;
    CScriptEngine& engine = services.engine;
    // Resolves argument n with the variables' value rule, so a file picked through a variable is
    // still checked.
    const ArgumentValue value = [&engine](std::size_t n) -> std::optional<std::int32_t> {
        return engine.Variables().ArgumentValue(engine.Parsed().Argument(n));
    };
    for (const NamedFile& file : NamedFiles(command->id, engine.Parsed(), value)) {
        const CArchive* archive = ArchiveOf(services, file.kind);
        if (!archive || archive->Find(file.name)) continue;
        engine.Diagnose("\"" + std::string(file.name) + "\" is not in " +
                        std::string(ResourcePlace(file.kind)));
        // Loading it logs nothing more.
        archive->NoteReported(file.name);
    }
}

void DiagnoseIconPicture(const StoryServices& services, int icon) {
    const IconTable& icons = services.engine.Icons();
    // An index outside the icon table or no picture archive logs nothing.
    if (icon < 0 || static_cast<std::size_t>(icon) >= icons.size() || !services.pictures) return;
    const std::string& picture = icons[static_cast<std::size_t>(icon)].picture;
    if (services.pictures->Find(picture)) return;
    services.engine.Diagnose("\"" + picture + "\" of the icon \"" +
                             icons[static_cast<std::size_t>(icon)].name + "\" is not in " +
                             std::string(ResourcePlace(ResourceKind::Picture)));
    services.pictures->NoteReported(picture);
}

}  // namespace script
