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
    const ParseBuffers& parsed = services.engine.Parsed();
    for (const NamedFile& file : NamedFiles(command->id, parsed)) {
        const CArchive* archive = ArchiveOf(services, file.kind);
        const std::string_view name = parsed.Argument(file.argument);
        if (!archive || archive->Find(name)) continue;
        services.engine.Diagnose("\"" + std::string(name) + "\" is not in " +
                                 std::string(ResourcePlace(file.kind)));
    }
}

}  // namespace script
