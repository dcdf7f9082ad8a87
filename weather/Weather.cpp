/*
 * Passes drawing, stopping, the camera and the wind to the snow, rain and leaf effects in turn;
 * rain gets no wind.
 */
#include "weather/Weather.h"

namespace weather {
namespace {

constexpr int kBehindRound = 1;
constexpr int kFrontRound = 2;

}  // namespace

void CWeather::Draw(CDirectDrawSurface& target) {
    ForEachEffect([&](CWeatherEffect& e) {
        e.target.surface = &target;
        e.target.masked = mask.IsSet();
        e.DrawRound(kBehindRound);
    });
    // All the behind rounds finish before any restore, so the put-back scene covers every effect's
    // hidden particles before any front particle draws.
    ForEachEffect([](CWeatherEffect& e) { e.RestoreMask(); });
    ForEachEffect([](CWeatherEffect& e) { e.DrawRound(kFrontRound); });
}

void CWeather::StopAll() {
    ForEachEffect([](CWeatherEffect& e) { e.Stop(); });
}

void CWeather::SetCameraPosition(Vec3 p) {
    ForEachEffect([p](CWeatherEffect& e) { e.SetCameraPosition(p.x, p.y, p.z); });
}

void CWeather::SetCameraDirection(Vec3 d) {
    ForEachEffect([d](CWeatherEffect& e) { e.SetCameraDirection(d.x, d.y, d.z); });
}

void CWeather::SetWind(Vec3 w) {
    snow.SetWind(w.x, w.y, w.z);
    leaf.SetWind(w.x, w.y, w.z);
}

}  // namespace weather
