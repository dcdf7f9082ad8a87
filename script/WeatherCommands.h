#pragma once
// The weather's script commands ("Rain", "Snow", "Leaf" and their strengths, "SnowSpeed", the
// camera, the wind, "WeatherMask", "WorldSize"): each acts on the weather and is recorded in the
// play state, from which a loaded game starts the weather again.
#include "effects/ChangeArguments.h"
#include "script/CommandTable.h"
#include "script/PlayState.h"

class CArchive;
class CDirectDrawSurface;

namespace weather {
class CWeather;
}

namespace script {

// What the weather commands work on: the weather, the scene picture it falls over and the
// picture archive of the mask (null reads loose files).
struct WeatherServices {
    weather::CWeather& weather;
    CDirectDrawSurface* scenePicture = nullptr;
    const CArchive* pictures = nullptr;
};

// The particles "Rain", "Snow" and "Leaf" start with.
inline constexpr std::int32_t kWeatherParticles = 120;

// True for the commands RunWeatherCommand carries out.
bool IsWeatherCommand(CommandId id);
// Carries out the weather command `id` with its arguments (argument 1 first) and records it.
void RunWeatherCommand(CommandId id, const effects::ChangeArguments& args, WeatherState& state,
                       const WeatherServices& services);
// The weather made again from `state`: every effect stopped, then the camera, wind and mask set
// and the effects that were on started with their parameters. A loaded game calls it.
void RestartWeather(const WeatherState& state, const WeatherServices& services);

}  // namespace script
