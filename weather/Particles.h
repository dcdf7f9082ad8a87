#pragma once
// The weather's particles, each a task of its effect's private list: phase 0 moves it, phase 1
// draws it when it stands behind the mask plane, phase 2 when it stands in front.
#include <vector>

#include "graphics/Rect.h"
#include "task/Task.h"
#include "weather/WeatherWorld.h"

class CDirectDrawSurface;

namespace weather {

// Where the particles of an effect draw in the current round.
struct DrawTarget {
    CDirectDrawSurface* surface = nullptr;
    bool masked = false;       // a weather mask is in place
    std::vector<Rect> behind;  // what the particles behind the mask plane covered
};

class CParticle : public CTask {
  public:
    CParticle(const char* taskName, const ParticleWorld& world, DrawTarget& target);

    virtual void Respawn() = 0;
    virtual void Update() = 0;

    Vec3 position;
    bool visible = false;

  protected:
    // Draws the particle; the rectangle it may have covered.
    virtual Rect Draw(CDirectDrawSurface& surface) = 0;

    const ParticleWorld& world_;

  private:
    void UpdateProc() { Update(); }
    void DrawBehind();
    void DrawFront();
    bool Behind() const;

    DrawTarget& target_;
};

// A flake: falls slowly, drifts with the wind, wraps around the world's sides, and is drawn as
// its picture in a square that shrinks with the distance.
class CSnowflake : public CParticle {
  public:
    static constexpr float kGravity = 0.0012f;

    CSnowflake(const ParticleWorld& world, DrawTarget& target, CDirectDrawSurface& picture,
               const char* taskName = "snow");

    void Respawn() override;
    void Update() override;
    // The side of the drawn square.
    int Side() const;

    Vec3 velocity;
    ScreenPoint screen;

  protected:
    // Moves by the velocity after gravity, jitter, wind and drag; respawns on the floor; wraps
    // sideways; projects.
    void Move(float gravity);
    Rect Draw(CDirectDrawSurface& surface) override;

    CDirectDrawSurface& picture_;
};

// A drop: a streak that falls fast and stops at the floor.
class CRaindrop : public CParticle {
  public:
    static constexpr float kFall = 1.6f;
    static constexpr int kOpacity = 64;
    static constexpr std::uint32_t kColour = 0xFFFFFF;

    CRaindrop(const ParticleWorld& world, DrawTarget& target);

    void Respawn() override;
    void Update() override;

    Vec3 top;     // from the position to the streak's top
    Vec3 bottom;  // and to its bottom
    ScreenPoint topOnScreen;
    ScreenPoint bottomOnScreen;

  protected:
    Rect Draw(CDirectDrawSurface& surface) override;
};

// One picture of leaves: a row of animation frames.
struct LeafPicture {
    int frameWidth;
    int frameHeight;
    int frameCount;
    int frameTime;  // updates per frame
};
inline constexpr int kLeafPictures = 9;
const LeafPicture& LeafPictureInfo(int index);

// A leaf: falls like a flake but slower, turning and cycling through its picture's frames.
class CLeaf : public CSnowflake {
  public:
    static constexpr float kGravity = 0.0006f;

    // `pictureIndex` 0 .. 8 selects the frame layout.
    CLeaf(const ParticleWorld& world, DrawTarget& target, CDirectDrawSurface& picture,
          int pictureIndex);

    void Update() override;
    // The counter and the turn after a move.
    void Animate();

    int pictureIndex;
    int frame = 0;
    int counter = 0;
    int angle = 0;  // 0 .. 1023
    int spin = 0;   // 0 .. 9

  protected:
    Rect Draw(CDirectDrawSurface& surface) override;
};

}  // namespace weather
