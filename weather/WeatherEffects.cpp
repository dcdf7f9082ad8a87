/*
 * Start checks its own arguments and hands over to Begin, which loads the subclass's pictures,
 * joins the host and makes particles through MakeParticle; EventProc then moves them each period,
 * and CWeather drives DrawRound and RestoreMask. Stop releases the pictures and clears the list,
 * and a lowered count is paid off over later moves.
 */
#include "weather/WeatherEffects.h"

#include <algorithm>
#include <numbers>

#include "base/ErrorLog.h"
#include "base/FrameTimer.h"
#include "task/TaskHost.h"

namespace weather {
namespace {

constexpr std::uint32_t kParticlePriority = 0x80000000;

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

}  // namespace

CWeatherEffect::CWeatherEffect(const char* className, std::uint32_t updatePeriod)
    : period(updatePeriod) {
    name = std::string(className) + "::EventProc";
    SetProc(0, &CWeatherEffect::EventProc);
}

CWeatherEffect::~CWeatherEffect() {
    Stop();
}

bool CWeatherEffect::Begin(std::int32_t n, CDirectDrawSurface* scene,
                           const CWeatherMask* weatherMask, float maskDepth) {
    if (n < 1 || running) return false;
    scenePicture = scene;
    mask = weatherMask;
    world.maskDepth = maskDepth;
    if (!LoadPictures()) {
        ReleasePictures();
        return false;
    }
    running = true;
    count = n;
    pendingRemovals = 0;
    // Stopped and started again in one frame: still linked, so it stays linked.
    killed = false;
    if (TaskHost()) TaskHost()->Tasks().Add(this, PriorityWeather);
    AddParticles(n);
    world.view = BuildView(cameraPosition, cameraDirection);
    // Set one period ahead, so the first move waits two periods: with snow's 32 ms, about 64 ms
    // after the start.
    lastUpdate = Now() + period;
    return true;
}

void CWeatherEffect::Stop() {
    if (!running) return;
    // Marked killed rather than unlinked; a Begin in the same frame clears the mark again.
    killed = true;
    ReleasePictures();
    running = false;
    particles_.Clear();
    pendingRemovals = 0;
}

void CWeatherEffect::SetCount(std::int32_t n) {
    if (!running) return;
    if (n < 1) return Stop();
    if (n == count) return;
    if (n > count) {
        AddParticles(n - count);
    } else {
        // Example: count 10 and SetCount(4) leave 6 pending and count 4; SetCount(12) next adds 8
        // while the 6 stay pending, so the list settles at 12.
        pendingRemovals = count - n;
    }
    count = n;
}

void CWeatherEffect::SetCameraPosition(float x, float y, float z) {
    cameraPosition = {x, y, z};
}

void CWeatherEffect::SetCameraDirection(float xDeg, float yDeg, float zDeg) {
    cameraDirection = {Radians(xDeg), Radians(yDeg), Radians(zDeg)};
}

void CWeatherEffect::SetWind(float x, float y, float z) {
    world.wind = {x, y, z};
}

void CWeatherEffect::AddParticles(std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) particles_.AddOwned(MakeParticle(), kParticlePriority);
}

void CWeatherEffect::EventProc() {
    world.view = BuildView(cameraPosition, cameraDirection);
    const std::uint32_t now = Now();
    // The signed difference keeps the test right across the timer's wrap: a due time of 0xFFFFFFFE
    // and now 5 give 7, so the move runs.
    if (static_cast<std::int32_t>(now - (lastUpdate + period)) < 0) return;
    // Set to now, not the due time, so a late frame pushes later moves back rather than catching
    // up.
    lastUpdate = now;
    particles_.Run(0);
    // Runs after the move, so removals judge each particle's visibility as it stands after that
    // move.
    RemoveOutOfView();
    particles_.EndFrame();
}

// Only particles the player cannot see go, so none vanishes on screen.
void CWeatherEffect::RemoveOutOfView() {
    ForEachParticle([this](CParticle& p) {
        // Once the pending count is spent the rest of the walk does nothing; visible particles
        // wait for a later move.
        if (pendingRemovals <= 0 || p.visible) return;
        p.killed = true;
        --pendingRemovals;
    });
}

void CWeatherEffect::DrawRound(int round) {
    // Round 1 runs each particle's behind phase, round 2 its front phase.
    if (running) particles_.Run(round);
}

void CWeatherEffect::RestoreMask() {
    if (running && mask && scenePicture && target.surface)
        mask->Restore(*target.surface, *scenePicture, target.behind);
    // Cleared even when nothing is restored, so rectangles never carry into the next frame.
    target.behind.clear();
}

int CWeatherEffect::ParticleCount() const {
    int n = 0;
    // Starts after the head and stops before the tail, whose next is null.
    for (const CTask* node = particles_.Head()->next; node && node->next; node = node->next) {
        if (!node->killed) ++n;
    }
    return n;
}

bool LoadParticlePicture(CDirectDrawSurface& picture, std::string_view name,
                         const CArchive* archive) {
    if (picture.CreateFromFile(name, archive) != 0) {
        ErrorLog().Log("weather: the picture %.*s cannot be read; the weather does not start",
                       static_cast<int>(name.size()), name.data());
        return false;
    }
    // Without an alpha plane the picture gets a full one of 255 so it draws opaque; failing to
    // create it fails the load without a log entry.
    if (!picture.alpha.IsCreated()) {
        if (picture.alpha.Create(picture.Width(), picture.Height()) != 0) return false;
        picture.alpha.Fill(255);
    }
    return true;
}

bool CSnowEffect::Start(std::int32_t n, CDirectDrawSurface* scene, std::string_view pictureName,
                        const CWeatherMask* weatherMask, float maskDepth) {
    if (running) return false;
    pictureName_ = std::string(pictureName.empty() ? kDefaultPicture : pictureName);
    return Begin(n, scene, weatherMask, maskDepth);
}

void CSnowEffect::SetPeriod(std::int32_t ms) {
    period = static_cast<std::uint32_t>(std::max(ms, 1));
}

bool CSnowEffect::LoadPictures() {
    return LoadParticlePicture(flake_, pictureName_, pictures_);
}

std::unique_ptr<CParticle> CSnowEffect::MakeParticle() {
    return std::make_unique<CSnowflake>(world, target, flake_);
}

bool CRainEffect::Start(std::int32_t n, CDirectDrawSurface* scene, const CWeatherMask* weatherMask,
                        float maskDepth) {
    return Begin(n, scene, weatherMask, maskDepth);
}

std::unique_ptr<CParticle> CRainEffect::MakeParticle() {
    return std::make_unique<CRaindrop>(world, target);
}

bool CLeafEffect::Start(std::int32_t n, CDirectDrawSurface* scene, std::int32_t leafKind,
                        const CWeatherMask* weatherMask, float maskDepth) {
    if (running) return false;
    // Out-of-range kinds are clamped: -1 gives 0, 7 gives 2.
    kind = std::clamp(leafKind, 0, 2);
    return Begin(n, scene, weatherMask, maskDepth);
}

// The three pictures of the kind.
bool CLeafEffect::LoadPictures() {
    for (int i = 0; i < 3; ++i) {
        const std::size_t index = static_cast<std::size_t>(kind) * 3 + static_cast<std::size_t>(i);
        if (!LoadParticlePicture(leaves_[index], kPictureNames[index], pictures_)) return false;
    }
    return true;
}

void CLeafEffect::ReleasePictures() {
    for (CDirectDrawSurface& picture : leaves_) picture.Release();
}

std::unique_ptr<CParticle> CLeafEffect::MakeParticle() {
    // A random one of the kind's three: kind 2 gives 6, 7 or 8.
    const int index = kind * 3 + RandomValue() % 3;
    return std::make_unique<CLeaf>(world, target, leaves_[static_cast<std::size_t>(index)], index);
}

}  // namespace weather
