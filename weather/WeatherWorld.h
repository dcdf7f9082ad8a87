#pragma once
// The small world the weather's particles fall through and the camera that sees it: the world's
// size, the wind, the view transform built from the camera's position and direction, and the
// projection onto the screen.
#include <array>
#include <cstdint>

namespace weather {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// World to camera: rotation rows and translation.
struct ViewMatrix {
    std::array<std::array<float, 3>, 3> rows{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Vec3 offset;
    Vec3 Apply(Vec3 p) const;
};

// The camera at `position`, turned by `direction` (radians): about x, then y, then z.
ViewMatrix BuildView(Vec3 position, Vec3 direction);

// A point on the screen; `scale` is pixels per world unit at the point's depth.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    int scale = 0;
    bool inFront = false;  // the point lies in front of the camera
};

// The depth below which a point is too near the camera to be drawn.
inline constexpr float kNearPlane = 0.5f;

// Projects a point seen by the camera onto a screen whose centre is (centreX, centreY).
ScreenPoint Project(const ViewMatrix& view, Vec3 p, int centreX, int centreY);

// What every particle of an effect shares.
struct ParticleWorld {
    Vec3 size{10.0f, 10.0f, 10.0f};  // width, height, depth
    Vec3 wind;
    ViewMatrix view;
    int centreX = 400;
    int centreY = 300;
    float maskDepth = 0.0f;  // particles at or beyond it fall behind the masked scene

    float Floor() const { return -size.y / 2; }
};

// The standard generator's value 0 .. 32767.
int RandomValue();
// (r - 16383) / 16383 for a fresh r: about -1 .. 1.
float RandomUnit();

}  // namespace weather
