#pragma once
// The story's weather: snow, rain and falling leaves with the mask they share, the camera and the
// wind given to them, and the drawing of their particles into the story's frame (between the
// scene and the message windows).
#include "weather/WeatherEffects.h"
#include "weather/WeatherMask.h"

class CArchive;
class CDirectDrawSurface;

namespace weather {

class CWeather {
  public:
    // The particle pictures and the mask come from `pictures` (null reads loose files).
    explicit CWeather(const CArchive* pictures) : snow(pictures), leaf(pictures) {}

    // True while any effect runs.
    bool Running() const { return snow.running || rain.running || leaf.running; }
    // The particles of every running effect over `target`, which shows the scene: first those
    // behind the mask plane, then the scene put back where the mask stands in front, then the
    // rest.
    void Draw(CDirectDrawSurface& target);
    void StopAll();
    // Camera position and direction (degrees) for all three, the wind for snow and leaves.
    void SetCameraPosition(Vec3 position);
    void SetCameraDirection(Vec3 degrees);
    void SetWind(Vec3 wind);

    CSnowEffect snow;
    CRainEffect rain;
    CLeafEffect leaf;
    CWeatherMask mask;

  private:
    template <class Fn>
    void ForEachEffect(Fn&& fn) {
        fn(static_cast<CWeatherEffect&>(snow));
        fn(static_cast<CWeatherEffect&>(rain));
        fn(static_cast<CWeatherEffect&>(leaf));
    }
};

}  // namespace weather
