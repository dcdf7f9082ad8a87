#include "weather/WeatherWorld.h"

#include <cmath>
#include <cstdlib>

namespace weather {
namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            for (std::size_t k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
        }
    }
    return m;
}

// Rotations that undo a turn of `angle` about one axis.
Matrix UndoX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}
Matrix UndoY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
}
Matrix UndoZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}

}  // namespace

Vec3 ViewMatrix::Apply(Vec3 p) const {
    const auto row = [&p](const std::array<float, 3>& r) {
        return r[0] * p.x + r[1] * p.y + r[2] * p.z;
    };
    return {row(rows[0]) + offset.x, row(rows[1]) + offset.y, row(rows[2]) + offset.z};
}

ViewMatrix BuildView(Vec3 position, Vec3 direction) {
    ViewMatrix view;
    // The camera turned about x, then y, then z: seen from it, the world turns back in reverse.
    view.rows = Multiply(UndoX(direction.x), Multiply(UndoY(direction.y), UndoZ(direction.z)));
    const Vec3 moved = view.Apply({-position.x, -position.y, -position.z});
    view.offset = moved;
    return view;
}

ScreenPoint Project(const ViewMatrix& view, Vec3 p, int centreX, int centreY) {
    const Vec3 v = view.Apply(p);
    ScreenPoint s;
    // A point at the camera itself would cover the screen: nearer than the near plane is unseen.
    if (!(v.z >= kNearPlane)) return s;
    const float scale = 400.0f / v.z;
    s.x = static_cast<int>(std::lround(v.x * scale + static_cast<float>(centreX)));
    s.y = static_cast<int>(std::lround(static_cast<float>(centreY) - v.y * scale));
    s.scale = static_cast<int>(std::lround(scale));
    s.inFront = true;
    return s;
}

int RandomValue() {
    return std::rand() & 0x7FFF;
}

float RandomUnit() {
    return static_cast<float>(RandomValue() - 16383) / 16383.0f;
}

}  // namespace weather
