/*
 * Turns a parsed command line into the files it names. A switch on the command picks the argument
 * that holds a file and its kind. A sound takes its kind from the group of its channel. An
 * "UpDate" transition is looked up in a table whose letter strings show which arguments are
 * pictures. "Snow" and "Leaf" add the pictures their effect loads. Empty names are dropped at the
 * end, so no case has to check for them.
 */
#include "script/NamedFiles.h"

#include <algorithm>

#include "base/SjisText.h"
#include "sound/SoundChannels.h"
#include "weather/WeatherEffects.h"

namespace {

using script::CommandId;

// Each letter string lists the arguments that follow the transition's name, in order. A '|' is
// skipped when counting, so "np|s" still puts its picture at argument 3.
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

// The channel's group decides which archive a sound name is looked up in. A group outside the
// three falls back to the effects archive.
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

// The index starts at 1, the transition's name, and each letter other than '|' moves it on by one.
// For example, "ImageCross" with "np" gives n at 2 and p at 3, so argument 3 is a picture. An
// unknown transition name adds nothing.
void TransitionPictures(const script::ParseBuffers& parsed, std::vector<NamedFile>* out) {
    const TransitionShape* shape = FindTransition(parsed.Argument(1));
    if (!shape) return;
    std::size_t index = 1;
    for (char c : shape->arguments) {
        if (c == '|') continue;
        ++index;
        if (c == 'p') out->push_back({ResourceKind::Picture, parsed.Argument(index)});
    }
}

// The pictures of the weather "Snow ON" or "Leaf ON" starts (the leaves' kind as the effect
// takes it, when its value is known).
void WeatherPictures(CommandId id, const script::ParseBuffers& parsed, const ArgumentValue& value,
                     std::vector<NamedFile>* out) {
    // Only the ON form starts an effect that loads pictures; any other first argument adds
    // nothing.
    if (!base::EqualsNoCase(parsed.Argument(1), "ON")) return;
    if (id == CommandId::Snow) {
        // An empty second argument means the effect loads its default flake picture.
        const std::string_view flake = parsed.Argument(2);
        out->push_back(
            {ResourceKind::Picture, flake.empty() ? weather::CSnowEffect::kDefaultPicture : flake});
        return;
    }
    // The leaves' kind must have a known value; without one, no leaf picture is listed.
    const std::optional<std::int32_t> kind = value(3);
    if (!kind) return;
    // The kind is clamped to 0..2 and picks a run of three names. Kind 1 gives names 3 to 5, and
    // kind 7 clamps to 2, giving names 6 to 8.
    const auto first = static_cast<std::size_t>(std::clamp(*kind, 0, 2)) * 3;
    for (std::size_t i = first; i < first + 3; ++i)
        out->push_back({ResourceKind::Picture, weather::CLeafEffect::kPictureNames[i]});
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
    // A value outside the enum gets an empty place.
    return {};
}

// A linear scan that returns the first entry whose name matches.
const TransitionShape* FindTransition(std::string_view name) {
    for (const TransitionShape& shape : kTransitions) {
        if (base::EqualsNoCase(shape.name, name)) return &shape;
    }
    return nullptr;
}

std::vector<NamedFile> NamedFiles(CommandId id, const script::ParseBuffers& parsed,
                                  const ArgumentValue& value) {
    std::vector<NamedFile> out;
    switch (id) {
        case CommandId::BgSet:
        case CommandId::WinImage:
        case CommandId::SltMaskSet:
            out.push_back({ResourceKind::Picture, parsed.Argument(1)});
            break;
        case CommandId::ChrSet:
            out.push_back({ResourceKind::Picture, parsed.Argument(2)});
            break;
        case CommandId::WeatherMask:
            // "OFF" clears the mask and names no file.
            if (!base::EqualsNoCase(parsed.Argument(1), "OFF"))
                out.push_back({ResourceKind::Picture, parsed.Argument(1)});
            break;
        case CommandId::Snow:
        case CommandId::Leaf:
            WeatherPictures(id, parsed, value, &out);
            break;
        case CommandId::MoviePlay:
            out.push_back({ResourceKind::Movie, parsed.Argument(1)});
            break;
        case CommandId::SndLoad:
        case CommandId::SndPlay: {
            const int channel = ChannelIndex(parsed.Argument(1));
            // A negative index means argument 1 names no channel. "BUF" in place of a file name
            // names nothing to load.
            if (channel >= 0 && !base::EqualsNoCase(parsed.Argument(2), "BUF"))
                out.push_back({SoundKind(channel), parsed.Argument(2)});
            break;
        }
        case CommandId::UpDate:
            TransitionPictures(parsed, &out);
            break;
        default:
            break;
    }
    // This also drops names left out of the line, such as a missing "ChrSet" picture or a
    // transition picture argument that was not given.
    std::erase_if(out, [](const NamedFile& f) { return f.name.empty(); });
    return out;
}
