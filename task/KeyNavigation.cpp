/*
 * Turns an arrow key into a pointer jump between the clickable areas of a screen. FindTargets
 * samples the screen's hit test on a grid and collects one target per answer code, with its
 * bounding box and a representative point. NextTarget picks the best-scoring target in the key's
 * direction from the target under the pointer. MovePointerByKey chains these with the stored mouse
 * position and warps the cursor.
 */
#include "task/KeyNavigation.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>

#include "platform/System.h"
#include "task/Mouse.h"

std::optional<NavDirection> ArrowDirection(std::uint32_t key) {
    switch (key) {
        case platform::VK_UP:
            return NavDirection::Up;
        case platform::VK_DOWN:
            return NavDirection::Down;
        case platform::VK_LEFT:
            return NavDirection::Left;
        case platform::VK_RIGHT:
            return NavDirection::Right;
        default:
            return std::nullopt;
    }
}

std::vector<NavTarget> FindTargets(const std::function<int(int x, int y)>& hitTest, int width,
                                   int height, int none, int step) {
    std::vector<NavTarget> targets;
    std::map<int, size_t> index;
    std::map<int, std::vector<std::pair<int, int>>> points;
    // Samples sit in the middle of each step-sized cell: with step 4 they fall at 2, 6, 10 and so
    // on, so an area that holds no sample point yields no target.
    for (int y = step / 2; y < height; y += step) {
        for (int x = step / 2; x < width; x += step) {
            const int code = hitTest(x, y);
            if (code == none) continue;
            // index maps each code to its slot in targets, so a code's first sample fixes its
            // place in the order and later samples only widen its box.
            auto [it, added] = index.try_emplace(code, targets.size());
            // The box starts as the one-pixel cell of that first sample, which is why right and
            // bottom start at x + 1 and y + 1.
            if (added) targets.push_back({code, x, y, x + 1, y + 1, x, y});
            NavTarget& t = targets[it->second];
            t.left = std::min(t.left, x);
            t.top = std::min(t.top, y);
            t.right = std::max(t.right, x + 1);
            t.bottom = std::max(t.bottom, y + 1);
            points[code].emplace_back(x, y);
        }
    }
    // The point of the target nearest its box's middle (a box need not be filled).
    for (NavTarget& t : targets) {
        const int mx = (t.left + t.right) / 2;
        const int my = (t.top + t.bottom) / 2;
        long best = std::numeric_limits<long>::max();
        for (const auto& [px, py] : points[t.code]) {
            // Manhattan distance, with ties keeping the earlier sample in row order: samples
            // (2,2), (6,2) and (2,6) give the box 2..7 with middle (4,4), all three lie at
            // distance 4, and (2,2) is kept.
            const long d = std::labs(px - mx) + std::labs(py - my);
            if (d < best) {
                best = d;
                t.x = px;
                t.y = py;
            }
        }
    }
    return targets;
}

int NextTarget(std::span<const NavTarget> targets, int current, NavDirection direction) {
    if (targets.empty()) return -1;
    const auto on =
        std::ranges::find_if(targets, [&](const NavTarget& t) { return t.code == current; });
    // The pointer is over no collected target (for instance over `none`), so the first target is
    // the answer whatever the direction.
    if (on == targets.end()) return 0;
    const int fromX = on->x;
    const int fromY = on->y;
    int best = -1;
    long bestScore = std::numeric_limits<long>::max();
    for (size_t i = 0; i < targets.size(); ++i) {
        const NavTarget& t = targets[i];
        const long dx = t.x - fromX;
        const long dy = t.y - fromY;
        // ahead is the distance along the key's direction and aside the perpendicular offset; the
        // current target itself has ahead 0 and is skipped below.
        long ahead = 0;
        long aside = 0;
        switch (direction) {
            case NavDirection::Up:
                ahead = -dy;
                aside = dx;
                break;
            case NavDirection::Down:
                ahead = dy;
                aside = dx;
                break;
            case NavDirection::Left:
                ahead = -dx;
                aside = dy;
                break;
            case NavDirection::Right:
                ahead = dx;
                aside = dy;
                break;
        }
        // Only what lies within 45 degrees of the direction counts as lying that way.
        if (ahead <= 0 || std::labs(aside) > ahead) continue;
        // Sideways offset costs double: going Right from (10,10), (30,10) scores 20 and beats the
        // nearer (20,18), which scores 10 + 16 = 26; equal scores keep the lower index.
        const long score = ahead + 2 * std::labs(aside);
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool MovePointerByKey(platform::WindowId window, const HitTest& hitTest, int width, int height,
                      int none, std::uint32_t key) {
    const std::optional<NavDirection> direction = ArrowDirection(key);
    if (!direction) return false;
    const std::vector<NavTarget> targets = FindTargets(hitTest, width, height, none);
    // The current target is the one hit at the last position the mouse listener stored, converted
    // from its unsigned 16-bit words.
    const int current = hitTest(static_cast<int>(Mouse().x), static_cast<int>(Mouse().y));
    const int next = NextTarget(targets, current, *direction);
    // When nothing lies in that direction the pointer stays put, yet the key still counts as
    // handled.
    if (next >= 0) platform::Sys().WarpCursor(window, targets[next].x, targets[next].y);
    return true;
}
