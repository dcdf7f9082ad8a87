/*
 * Carries out the weather script commands, recording each one's parameters in WeatherState and
 * then driving the weather through small Start helpers that read their parameters only from that
 * state. Because of this, RestartWeather can rebuild the same scene after a load by replaying the
 * camera, wind, mask and every effect whose on flag is set. The on flags are read back from the
 * effect's running flag after each start, so a start that does not take leaves the effect recorded
 * as off.
 */
#include "script/WeatherCommands.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "base/SjisText.h"
#include "weather/Weather.h"

namespace script {
namespace {

using effects::ChangeArguments;

bool IsOn(const ChangeArguments& args) {
    // Compared without case, so "on" also counts.
    return base::EqualsNoCase(args.text(1), "ON");
}

// A decimal number as written ("0.002", "-2.5"), else the value rule (a variable or an integer);
// an empty argument is 0.
float Number(const ChangeArguments& args, std::size_t n) {
    std::string_view text = args.text(n);
    if (text.empty()) return 0.0f;
    // from_chars rejects a leading '+', so it is removed; a lone "+" is kept and falls back to the
    // value rule.
    if (text.size() > 1 && text[0] == '+') text.remove_prefix(1);
    float v = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Only a parse that uses up the whole text counts: "0.002" gives 0.002f, while "2x" falls back
    // to args.value.
    if (error == std::errc() && end == text.data() + text.size()) return v;
    return static_cast<float>(args.value(n));
}

std::array<float, 3> Triple(const ChangeArguments& args) {
    return {Number(args, 1), Number(args, 2), Number(args, 3)};
}

weather::Vec3 AsVec(const std::array<float, 3>& v) {
    return {v[0], v[1], v[2]};
}

void StartRain(const WeatherState& s, const WeatherServices& w) {
    w.weather.rain.Start(s.rainCount, w.scenePicture, &w.weather.mask, 0.0f);
}

void StartSnow(const WeatherState& s, const WeatherServices& w) {
    w.weather.snow.SetPeriod(s.snowPeriod);
    w.weather.snow.Start(s.snowCount, w.scenePicture, s.snowPicture.View(), &w.weather.mask, 0.0f);
}

void StartLeaves(const WeatherState& s, const WeatherServices& w) {
    w.weather.leaf.Start(s.leafCount, w.scenePicture, s.leafKind, &w.weather.mask, s.leafMaskDepth);
}

void SetMask(const WeatherState& s, const WeatherServices& w) {
    // An empty mask name, as stored for "OFF", clears the mask instead of loading one.
    if (s.mask.View().empty()) return w.weather.mask.Clear();
    w.weather.mask.Load(s.mask.View(), w.pictures);
}

// "ON" asks for a start of an effect that is not running (true); another word stops it.
bool StartAsked(const ChangeArguments& args, weather::CWeatherEffect& effect, std::int32_t& on) {
    // "ON" for an effect already running changes nothing and returns false, so its count is not
    // reset.
    if (IsOn(args)) return !effect.running;
    // Any other word, an empty argument included, stops the effect and records it as off.
    effect.Stop();
    on = 0;
    return false;
}

// The strength of a running effect; below 1 it stops.
void Strength(std::int32_t n, weather::CWeatherEffect& effect, std::int32_t& on,
              std::int32_t& count) {
    // A strength for a stopped effect is ignored, so it never starts one.
    if (!effect.running) return;
    effect.SetCount(n);
    count = n;
    // The on flag is read back after SetCount rather than assumed, so it follows whatever SetCount
    // did to the effect.
    on = effect.running ? 1 : 0;
}

}  // namespace

bool IsWeatherCommand(CommandId id) {
    // Keep in step with RunWeatherCommand's cases; WorldSize is accepted here but does nothing
    // there.
    switch (id) {
        case CommandId::WeatherMask:
        case CommandId::Rain:
        case CommandId::RainPow:
        case CommandId::Snow:
        case CommandId::SnowPow:
        case CommandId::SnowSpeed:
        case CommandId::CameraPosition:
        case CommandId::CameraDirection:
        case CommandId::WindDirection:
        case CommandId::WorldSize:
        case CommandId::Leaf:
        case CommandId::LeafPow:
            return true;
        default:
            return false;
    }
}

void RunWeatherCommand(CommandId id, const ChangeArguments& args, WeatherState& s,
                       const WeatherServices& w) {
    weather::CWeather& weather = w.weather;
    switch (id) {
        case CommandId::WeatherMask:
            // "OFF" in any case stores an empty name, which SetMask reads as clearing.
            s.mask.Assign(base::EqualsNoCase(args.text(1), "OFF") ? std::string_view{}
                                                                  : args.text(1));
            return SetMask(s, w);
        case CommandId::Rain:
            if (!StartAsked(args, weather.rain, s.rainOn)) return;
            // Every start resets the count, so a strength set earlier is dropped.
            s.rainCount = kWeatherParticles;
            StartRain(s, w);
            s.rainOn = weather.rain.running ? 1 : 0;
            return;
        case CommandId::RainPow:
            return Strength(args.value(1), weather.rain, s.rainOn, s.rainCount);
        case CommandId::Snow:
            if (!StartAsked(args, weather.snow, s.snowOn)) return;
            s.snowCount = kWeatherParticles;
            s.snowPicture.Assign(args.text(2).empty() ? weather::CSnowEffect::kDefaultPicture
                                                      : args.text(2));
            StartSnow(s, w);
            s.snowOn = weather.snow.running ? 1 : 0;
            return;
        case CommandId::SnowPow:
            return Strength(args.value(1), weather.snow, s.snowOn, s.snowCount);
        case CommandId::SnowSpeed:
            // Periods below 1 become 1, e.g. 0 or -5 gives 1.
            s.snowPeriod = std::max(args.value(1), 1);
            weather.snow.SetPeriod(s.snowPeriod);
            return;
        case CommandId::Leaf:
            if (!StartAsked(args, weather.leaf, s.leafOn)) return;
            s.leafCount = kWeatherParticles;
            s.leafMaskDepth = Number(args, 2);
            // Kinds out of range are clamped, e.g. 5 gives 2.
            s.leafKind = std::clamp(args.value(3), 0, 2);
            StartLeaves(s, w);
            s.leafOn = weather.leaf.running ? 1 : 0;
            return;
        case CommandId::LeafPow:
            return Strength(args.value(1), weather.leaf, s.leafOn, s.leafCount);
        case CommandId::CameraPosition:
            // Stored before it is applied, so a restart uses the same vector.
            s.cameraPosition = Triple(args);
            return weather.SetCameraPosition(AsVec(s.cameraPosition));
        case CommandId::CameraDirection:
            s.cameraDirection = Triple(args);
            return weather.SetCameraDirection(AsVec(s.cameraDirection));
        case CommandId::WindDirection:
            s.wind = Triple(args);
            return weather.SetWind(AsVec(s.wind));
        default:  // "WorldSize": the world stays 10 x 10 x 10
            return;
    }
}

void RestartWeather(const WeatherState& s, const WeatherServices& w) {
    // Stopping everything first means effects recorded as off stay stopped.
    w.weather.StopAll();
    w.weather.SetCameraPosition(AsVec(s.cameraPosition));
    w.weather.SetCameraDirection(AsVec(s.cameraDirection));
    w.weather.SetWind(AsVec(s.wind));
    // The mask is set before the effects start, since each start is handed the weather's mask.
    SetMask(s, w);
    // StartRain uses the stored rainCount, so a strength set by "RainPow" survives a restart.
    if (s.rainOn) StartRain(s, w);
    if (s.snowOn) StartSnow(s, w);
    if (s.leafOn) StartLeaves(s, w);
}

}  // namespace script
