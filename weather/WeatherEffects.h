#pragma once
// Snow, rain and falling leaves: each effect is a task that, while it runs, moves its particles
// every period and draws them when the story's frame asks. The particles are tasks of the
// effect's own list, so a count that drops waits for particles to leave the view before they go.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/DirectDrawSurface.h"
#include "task/TaskList.h"
#include "weather/Particles.h"
#include "weather/WeatherMask.h"
#include "weather/WeatherWorld.h"

class CArchive;

namespace weather {

class CWeatherEffect : public CTask {
  public:
    CWeatherEffect(const char* className, std::uint32_t updatePeriod);
    ~CWeatherEffect() override;
    CWeatherEffect(const CWeatherEffect&) = delete;
    CWeatherEffect& operator=(const CWeatherEffect&) = delete;

    void Stop();
    // n < 1 stops; more particles are made at once; fewer leave as they go out of view. Nothing
    // while the effect is stopped.
    void SetCount(std::int32_t n);
    void SetCameraPosition(float x, float y, float z);
    void SetCameraDirection(float xDeg, float yDeg, float zDeg);
    void SetWind(float x, float y, float z);

    // The frame: the view rebuilt; every `period` ms the particles move and the pending
    // removals take particles out of view.
    void EventProc();
    // Draws the particles of one side of the mask plane over `target.surface`.
    void DrawRound(int round);
    // The scene's pixels put back over what was drawn behind the mask plane.
    void RestoreMask();
    // Particles alive (the list, without those already killed).
    int ParticleCount() const;
    // Calls `fn` for every particle alive.
    template <class Fn>
    void ForEachParticle(Fn&& fn);

    bool running = false;
    std::int32_t count = 0;
    std::int32_t pendingRemovals = 0;
    std::uint32_t period;
    std::uint32_t lastUpdate = 0;
    Vec3 cameraPosition{0.0f, 0.0f, -2.0f};
    Vec3 cameraDirection;  // radians
    ParticleWorld world;
    CDirectDrawSurface* scenePicture = nullptr;
    const CWeatherMask* mask = nullptr;
    DrawTarget target;

  protected:
    // Records the start's parameters, loads the pictures, joins the task list and makes the
    // particles. False, with nothing changed, when count < 1, the effect runs, or the pictures
    // cannot be read.
    bool Begin(std::int32_t n, CDirectDrawSurface* scene, const CWeatherMask* weatherMask,
               float maskDepth);
    virtual bool LoadPictures() = 0;
    virtual void ReleasePictures() {}
    virtual std::unique_ptr<CParticle> MakeParticle() = 0;

  private:
    void AddParticles(std::int32_t n);
    void RemoveOutOfView();

    CTaskList particles_;
};

template <class Fn>
void CWeatherEffect::ForEachParticle(Fn&& fn) {
    // Between the list's head and tail every node is one of this effect's particles.
    for (CTask* node = particles_.Head()->next; node && node->next; node = node->next) {
        if (!node->killed) fn(*static_cast<CParticle*>(node));
    }
}

// Reads a particle picture; one without an alpha plane is drawn opaque.
bool LoadParticlePicture(CDirectDrawSurface& picture, std::string_view name,
                         const CArchive* archive);

class CSnowEffect : public CWeatherEffect {
  public:
    static constexpr std::uint32_t kPeriod = 32;
    // The flake picture when the start names none.
    static constexpr std::string_view kDefaultPicture = "yuki.bmp";

    explicit CSnowEffect(const CArchive* pictures)
        : CWeatherEffect("CSnowEffect", kPeriod), pictures_(pictures) {}
    bool Start(std::int32_t n, CDirectDrawSurface* scene, std::string_view pictureName,
               const CWeatherMask* weatherMask, float maskDepth);
    void SetPeriod(std::int32_t ms);

  protected:
    bool LoadPictures() override;
    void ReleasePictures() override { flake_.Release(); }
    std::unique_ptr<CParticle> MakeParticle() override;

  private:
    const CArchive* pictures_;
    std::string pictureName_;
    CDirectDrawSurface flake_;
};

class CRainEffect : public CWeatherEffect {
  public:
    static constexpr std::uint32_t kPeriod = 64;

    CRainEffect() : CWeatherEffect("CRainEffect", kPeriod) {}
    bool Start(std::int32_t n, CDirectDrawSurface* scene, const CWeatherMask* weatherMask,
               float maskDepth);

  protected:
    bool LoadPictures() override { return true; }
    std::unique_ptr<CParticle> MakeParticle() override;
};

class CLeafEffect : public CWeatherEffect {
  public:
    static constexpr std::uint32_t kPeriod = 32;
    static constexpr std::array<std::string_view, kLeafPictures> kPictureNames = {
        "sakura00.bmp",   "sakura01.bmp", "sakura02.bmp", "midoriha00.bmp", "midoriha01.bmp",
        "midoriha02.bmp", "chaha00.bmp",  "chaha01.bmp",  "chaha02.bmp"};

    explicit CLeafEffect(const CArchive* pictures)
        : CWeatherEffect("CLeafEffect", kPeriod), pictures_(pictures) {}
    // `kind` 0 gives the "sakura" pictures, 1 the "midoriha", 2 the "chaha".
    bool Start(std::int32_t n, CDirectDrawSurface* scene, std::int32_t leafKind,
               const CWeatherMask* weatherMask, float maskDepth);

    std::int32_t kind = 0;

  protected:
    bool LoadPictures() override;
    void ReleasePictures() override;
    std::unique_ptr<CParticle> MakeParticle() override;

  private:
    const CArchive* pictures_;
    std::array<CDirectDrawSurface, kLeafPictures> leaves_;
};

}  // namespace weather
