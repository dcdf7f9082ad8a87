#pragma once
// Driving a pointer screen with the keyboard: an arrow key moves the pointer to the middle of the
// nearest target in its direction (the screen lights it as it would under the mouse), and Enter
// takes what lies under the pointer. Targets are found from the screen's own hit test, so what
// the keyboard reaches is exactly what a click reaches.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/WinDefs.h"

struct NavTarget {
    int code = 0;  // what the hit test answers inside it
    int left = 0;  // the box of the points that answer `code` (right and bottom exclusive)
    int top = 0;
    int right = 0;
    int bottom = 0;
    int x = 0;  // a point that answers `code`, the one nearest the box's middle
    int y = 0;
    bool operator==(const NavTarget&) const = default;
};

enum class NavDirection { Up, Down, Left, Right };

// The direction of an arrow key; nothing for any other key.
std::optional<NavDirection> ArrowDirection(std::uint32_t key);

// The targets of a hit test over a width x height screen: one per code other than `none`, in
// the order their first point is met row by row, sampled every `step` pixels.
std::vector<NavTarget> FindTargets(const std::function<int(int x, int y)>& hitTest, int width,
                                   int height, int none, int step = 4);

// The index of the target to move to from the one whose code is `current`: the nearest whose
// point lies in `direction` from that one's (within 45 degrees), weighing sideways distance
// double; from no target
// (the pointer on none), the first target for any direction. -1 when none lies that way.
int NextTarget(std::span<const NavTarget> targets, int current, NavDirection direction);

// A screen's hit test: the code of what a click at (x, y) takes.
using HitTest = std::function<int(int x, int y)>;

// For an arrow key: moves the pointer of `window` from the target under it (as the mouse state
// has it) to the one the key leads to, among the targets of `hitTest` over the width x height
// screen (`none`: no target). True when the key was an arrow, whether the pointer moved or not.
bool MovePointerByKey(platform::WindowId window, const HitTest& hitTest, int width, int height,
                      int none, std::uint32_t key);
