#include "script/NamedFiles.h"

#include "base/SjisText.h"
#include "sound/SoundChannels.h"

namespace {

using script::CommandId;

constexpr TransitionShape kTransitions[] = {
    {"Normal", ""},         {"Cross", "n"},
    {"Cross2", "n"},        {"Raster", "n"},
    {"Whirl", "n"},         {"Water", "n"},
    {"NoiseC", "n"},        {"Waip", "sn"},
    {"Blind", "sn"},        {"Circle", "sn"},
    {"Zoom", "nnn"},        {"ZoomR", "nnn"},
    {"AlphaC", "pnnsn"},    {"ImageCross", "np"},
    {"ImageBlind", "np|s"}, {"ImageCross2", "np|s"},
    {"Pattern", "npnnn"},   {"InstantChange", "sn"},
    {"Scroll", "nnnnn"},    {"Scroll2", "nnnnn|pnnp"},
};

ResourceKind SoundKind(int channel) {
    switch (GroupOfChannel(channel)) {
        case ChannelGroup::Music:
            return ResourceKind::Music;
        case ChannelGroup::Effects:
            return ResourceKind::Effect;
        case ChannelGroup::Voice:
            return ResourceKind::Voice;
    }
    return ResourceKind::Effect;
}

void TransitionPictures(const script::ParseBuffers& parsed, std::vector<NamedFile>* out) {
    const TransitionShape* shape = FindTransition(parsed.Argument(1));
    if (!shape) return;
    std::size_t index = 1;
    for (char c : shape->arguments) {
        if (c == '|') continue;
        ++index;
        if (c == 'p') out->push_back({ResourceKind::Picture, index});
    }
}

}  // namespace

std::string_view ResourcePlace(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Picture:
            return "the picture archive";
        case ResourceKind::Music:
            return "the music archive";
        case ResourceKind::Effect:
            return "the effects archive";
        case ResourceKind::Voice:
            return "the voice archive";
        case ResourceKind::Movie:
            return "the Movie folder";
    }
    return {};
}

const TransitionShape* FindTransition(std::string_view name) {
    for (const TransitionShape& shape : kTransitions) {
        if (base::EqualsNoCase(shape.name, name)) return &shape;
    }
    return nullptr;
}

std::vector<NamedFile> NamedFiles(CommandId id, const script::ParseBuffers& parsed) {
    std::vector<NamedFile> out;
    switch (id) {
        case CommandId::BgSet:
        case CommandId::WinImage:
        case CommandId::SltMaskSet:
            out.push_back({ResourceKind::Picture, 1});
            break;
        case CommandId::ChrSet:
            out.push_back({ResourceKind::Picture, 2});
            break;
        case CommandId::MoviePlay:
            out.push_back({ResourceKind::Movie, 1});
            break;
        case CommandId::SndLoad:
        case CommandId::SndPlay: {
            const int channel = ChannelIndex(parsed.Argument(1));
            if (channel >= 0 && !base::EqualsNoCase(parsed.Argument(2), "BUF"))
                out.push_back({SoundKind(channel), 2});
            break;
        }
        case CommandId::UpDate:
            TransitionPictures(parsed, &out);
            break;
        default:
            break;
    }
    std::erase_if(out, [&](const NamedFile& f) { return parsed.Argument(f.argument).empty(); });
    return out;
}
