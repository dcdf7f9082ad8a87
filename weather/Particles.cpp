/*
 * Moves and draws weather particles as tasks: each one registers an update proc and two draw
 * procs, and the two draw procs split the particles by depth between a pass behind a mask and a
 * pass in front. Snowflakes fall under gravity, wind and drag and wrap sideways. Leaves reuse that
 * motion and add frame animation and spin, and raindrops fall at a fixed speed as projected
 * streaks. The snowflake and raindrop updates project the particle, so the draw procs use its
 * screen position. LeafPictureInfo holds the frame sizes and timings shared with the leaf
 * pictures.
 */
#include "weather/Particles.h"

#include <algorithm>
#include <array>

#include "graphics/DirectDrawSurface.h"

namespace weather {
namespace {

constexpr float kDrag = 0.97f;
constexpr float kJitter = 0.002f;
constexpr std::uint32_t kParticlePriority = 0x80000000;

// A point anywhere across the world, above its top by up to half its height.
Vec3 SpawnPoint(const ParticleWorld& world) {
    const float x = RandomUnit() * world.size.x / 2;
    const float y = world.size.y + RandomUnit() * world.size.y / 2;
    const float z = RandomUnit() * world.size.z / 2;
    return {x, y, z};
}

Rect Around(int cx, int cy, int side) {
    // A square of `side` centred on the point; with an odd side the extra pixel falls to the right
    // and below: cx 10 with side 5 gives 8..13.
    const int left = cx - side / 2, top = cy - side / 2;
    return Rect{left, top, left + side, top + side};
}

}  // namespace

CParticle::CParticle(const char* taskName, const ParticleWorld& world, DrawTarget& target)
    : world_(world), target_(target) {
    name = taskName;
    priority = kParticlePriority;
    SetProc(0, &CParticle::UpdateProc);
    SetProc(1, &CParticle::DrawBehind);
    SetProc(2, &CParticle::DrawFront);
}

bool CParticle::Behind() const {
    // Particles at or beyond maskDepth go behind only on a masked target; the two draw procs test
    // this with opposite results, so a visible particle is drawn by just one of them.
    return target_.masked && position.z >= world_.maskDepth;
}

void CParticle::DrawBehind() {
    // The area drawn behind is recorded in target_.behind.
    if (visible && target_.surface && Behind()) target_.behind.push_back(Draw(*target_.surface));
}

void CParticle::DrawFront() {
    if (visible && target_.surface && !Behind()) Draw(*target_.surface);
}

CSnowflake::CSnowflake(const ParticleWorld& world, DrawTarget& target, CDirectDrawSurface& picture,
                       const char* taskName)
    : CParticle(taskName, world, target), picture_(picture) {
    // Placed at once, so the first update starts from a spawn point.
    Respawn();
}

void CSnowflake::Respawn() {
    velocity = {};
    position = SpawnPoint(world_);
}

void CSnowflake::Update() {
    Move(kGravity);
}

void CSnowflake::Move(float gravity) {
    // With drag 0.97 the fall settles where v = 0.97 (v - g), a speed of about 32 times gravity
    // per step.
    velocity.y -= gravity;
    // Random jitter is added only while the wind has a vertical part.
    if (world_.wind.y != 0.0f) {
        velocity.x += RandomUnit() * kJitter;
        velocity.y += RandomUnit() * kJitter;
        velocity.z += RandomUnit() * kJitter;
    }
    velocity.x += world_.wind.x;
    velocity.z += world_.wind.z;
    velocity = {velocity.x * kDrag, velocity.y * kDrag, velocity.z * kDrag};
    position = position + velocity;
    // Falling below the floor restarts the particle above the world with no velocity; x and z wrap
    // to the opposite side instead.
    if (position.y < world_.Floor()) Respawn();
    const float halfWidth = world_.size.x / 2, halfDepth = world_.size.z / 2;
    if (position.x < -halfWidth) position.x = halfWidth;
    if (position.z < -halfDepth) position.z = halfDepth;
    if (position.x > halfWidth) position.x = -halfWidth;
    if (position.z > halfDepth) position.z = -halfDepth;
    screen = Project(world_.view, position, world_.centreX, world_.centreY);
    // Hidden while behind the camera.
    visible = screen.inFront;
}

int CSnowflake::Side() const {
    // The size follows the projected scale with a minimum of 2 px: scale 60 gives 5.
    return std::max(2, screen.scale / 12);
}

Rect CSnowflake::Draw(CDirectDrawSurface& surface) {
    const int side = Side();
    surface.ParticleBlt(screen.x, screen.y, side, picture_, 0, 0, picture_.Width(),
                        picture_.Height());
    return Around(screen.x, screen.y, side);
}

CRaindrop::CRaindrop(const ParticleWorld& world, DrawTarget& target)
    : CParticle("rain", world, target) {
    Respawn();
}

void CRaindrop::Respawn() {
    // Hidden until the next update projects it.
    visible = false;
    top = {0.0f, 0.0f, 0.1f};
    // A streak below the drop, 1.4 long plus a random amount.
    bottom = {0.0f, -(1.4f + static_cast<float>(RandomValue()) / 32767.0f), 0.1f};
    position = SpawnPoint(world_);
}

void CRaindrop::Update() {
    // The streak ends at the floor.
    if (position.y + bottom.y < world_.Floor()) bottom.y = world_.Floor() - position.y;
    // Projected before this step's fall, so the drop is drawn at its previous position; once the
    // floor shortens the streak, it stays short until respawn.
    topOnScreen = Project(world_.view, position + top, world_.centreX, world_.centreY);
    bottomOnScreen = Project(world_.view, position + bottom, world_.centreX, world_.centreY);
    visible = topOnScreen.inFront && bottomOnScreen.inFront;
    position.y -= kFall;
    if (position.y < world_.Floor()) Respawn();
}

Rect CRaindrop::Draw(CDirectDrawSurface& surface) {
    const ScreenPoint& a = topOnScreen;
    const ScreenPoint& b = bottomOnScreen;
    surface.DrawLineBlend(a.x, a.y, b.x, b.y, kColour, kOpacity);
    // Right and bottom are one past the line's last pixel.
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                std::max(a.y, b.y) + 1};
}

const LeafPicture& LeafPictureInfo(int index) {
    static constexpr std::array<LeafPicture, kLeafPictures> kPictures = {{
        {48, 48, 6, 500},
        {48, 48, 8, 50},
        {48, 48, 8, 50},
        {80, 64, 6, 500},
        {80, 80, 8, 50},
        {112, 48, 8, 50},
        {80, 64, 6, 500},
        {80, 80, 8, 50},
        {112, 48, 8, 50},
    }};
    // An index out of range gives the first or the last entry.
    return kPictures[static_cast<std::size_t>(std::clamp(index, 0, kLeafPictures - 1))];
}

CLeaf::CLeaf(const ParticleWorld& world, DrawTarget& target, CDirectDrawSurface& picture, int index)
    : CSnowflake(world, target, picture, "leaf"), pictureIndex(index) {
    // A random start so that leaves do not turn or tumble in step.
    frame = RandomValue() % LeafPictureInfo(index).frameCount;
    counter = RandomValue() % 3;
    spin = RandomValue() % 10;
    angle = RandomValue() % 1024;
}

void CLeaf::Update() {
    Move(kGravity);
    Animate();
}

void CLeaf::Animate() {
    const LeafPicture& info = LeafPictureInfo(pictureIndex);
    ++counter;
    // The angle wraps at 1024.
    angle = (angle + spin) % 1024;
    // The frame advances every frameTime + 1 updates: with 50, on every 51st.
    if (counter > info.frameTime) {
        frame = (frame + 1) % info.frameCount;
        counter = 0;
    }
}

// The frame turned by the leaf's angle, its longer side spanning a box that shrinks with the
// distance (half its own size at four units from the camera), at most twice its own size.
Rect CLeaf::Draw(CDirectDrawSurface& surface) {
    const LeafPicture& info = LeafPictureInfo(pictureIndex);
    const int longer = std::max(info.frameWidth, info.frameHeight);
    // Example: a longer side of 80 at scale 100 gives 40; the cap of 160 is reached at scale 400.
    const int box = std::min(screen.scale * longer / 200, 2 * longer);
    surface.RotateAlphaBlt(screen.x, screen.y, static_cast<float>(box), picture_,
                           frame * info.frameWidth, 0, info.frameWidth, info.frameHeight, angle);
    // A box of 40 reports a square of 62.
    return Around(screen.x, screen.y, box * 3 / 2 + 2);  // turned, the corners reach further
}

}  // namespace weather
