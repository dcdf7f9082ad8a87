/*
 * Turns a grey rule picture into one value per screen pixel and, each frame, turns those values
 * into cross-fade weights. LoadRule stretches the rule to the screen, and StartRule snapshots the
 * screen as the old picture. Each subclass supplies the curve from value and progress to weight,
 * which is read through a 256-entry table.
 */
#include "effects/RuleTransitions.h"

#include <algorithm>

#include "graphics/AlphaPlane.h"
#include "graphics/DIB.h"

namespace effects {
namespace {

constexpr int kImageCrossSteps = 512;
constexpr int kLevels = 256;

// The sweep value of every pixel: its place along the sweep (255 where it starts) weighted three
// to one with the rule, plus a little of the dither pattern so the edge does not band.
std::vector<std::uint8_t> SweepValues(const std::vector<std::uint8_t>& rule,
                                      CImageCross2::Direction from) {
    const std::vector<std::uint8_t>& dither = EffectTables().pattern;
    std::vector<std::uint8_t> values(kScreenPixels);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int across = x * 255 / (kScreenWidth - 1);
            const int down = y * 255 / (kScreenHeight - 1);
            // place is 255 on the side the sweep starts from: kLeft gives 255 at x = 0 and 0 at
            // the last column.
            const int place = from == CImageCross2::kLeft    ? 255 - across
                              : from == CImageCross2::kRight ? across
                              : from == CImageCross2::kTop   ? 255 - down
                                                             : down;
            const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + x;
            // Example: place 255 with rule 0 and no dither gives 191, and rule 255 gives 255;
            // dither adds at most 7, and the min caps the sum.
            values[i] = static_cast<std::uint8_t>(
                std::min(255, (place * 3 + rule[i]) / 4 + dither[i] / 32));
        }
    }
    return values;
}

}  // namespace

std::vector<std::uint8_t> LoadRule(std::string_view name, const CArchive* pictures) {
    std::vector<std::uint8_t> rule(kScreenPixels, 0);
    CAlphaPlane plane;
    // A failed read or an empty plane leaves the rule all zeros.
    if (LoadPlaneFromBmp(plane, name, pictures) != 0 || plane.width <= 0 || plane.height <= 0)
        return rule;
    for (int y = 0; y < kScreenHeight; ++y) {
        // Nearest sampling: a plane half the screen height repeats each of its rows twice.
        const std::uint8_t* row = plane.Row(y * plane.height / kScreenHeight);
        for (int x = 0; x < kScreenWidth; ++x)
            rule[static_cast<std::size_t>(y) * kScreenWidth + x] =
                row[x * plane.width / kScreenWidth];
    }
    return rule;
}

bool CRuleTransition::StartRule(std::int32_t time, std::uint32_t total,
                                std::vector<std::uint8_t> values, CDirectDrawSurface* target,
                                CDirectDrawSurface* after, bool signalAtEnd) {
    // The old picture is a copy of what target holds now.
    if (!target || !after || !Capture(before_, *target)) return false;
    values_ = std::move(values);
    levels_ = total;
    weights_.resize(kScreenPixels);
    SetTimeBase(time, total);
    rect = kWholeScreen;
    return Begin(target, &before_, after, signalAtEnd);
}

void CRuleTransition::DrawFrame() {
    if (Steps() == 0) return Show(before_);
    const int last = static_cast<int>(levels_) - 1;
    const int p = static_cast<int>(Amount(levels_ - 1));
    std::uint8_t lut[256];
    // Fills the table with one call per value instead of one virtual call per pixel.
    for (int v = 0; v < 256; ++v) lut[v] = LevelWeight(v, p);
    for (std::size_t i = 0; i < kScreenPixels; ++i) weights_[i] = lut[values_[i]];
    dest->CrossFade(before_, *newPic, weights_);
    // Finish comes only after the last level's mask has been drawn.
    if (p == last) Finish();
}

std::uint8_t CImageCross::Weight(int rule, int p) {
    // Up to p = 255 the weight is the rule scaled by p: rule 255 at p = 128 gives 127. After that
    // the rule's share shrinks as a uniform share grows, reaching 254 for every rule at p = 511.
    if (p < 256) return static_cast<std::uint8_t>((rule * p) >> 8);
    const int sum = ((rule * (512 - p)) >> 8) + ((255 * (p - 256)) >> 8);
    return static_cast<std::uint8_t>(std::min(sum, 255));
}

bool CImageCross::Start(std::int32_t time, std::string_view rule, const CArchive* pictures,
                        CDirectDrawSurface* target, CDirectDrawSurface* after, bool signalAtEnd) {
    return StartRule(time, kImageCrossSteps, LoadRule(rule, pictures), target, after, signalAtEnd);
}

std::uint8_t CImageBlind::Weight(int rule, int p, bool softEdge) {
    const int v = rule + p;
    if (v >= 255) return 255;
    // The soft edge ramps over the 19 values before 255: v = 236 gives 46, and v = 254 gives 244.
    if (softEdge && v >= 236) return static_cast<std::uint8_t>(11 * v - 2550);
    return 0;
}

bool CImageBlind::Start(std::int32_t time, std::string_view rule, bool softEdge,
                        const CArchive* pictures, CDirectDrawSurface* target,
                        CDirectDrawSurface* after, bool signalAtEnd) {
    soft = softEdge ? 1 : 0;
    return StartRule(time, kLevels, LoadRule(rule, pictures), target, after, signalAtEnd);
}

// The sweep's edge is 32 values wide; every pixel is through it at p = 511.
std::uint8_t CImageCross2::Weight(int value, int p) {
    // Example: a value of 191 starts to show at level 65 (weight 8) and is full at level 96.
    const int level = p * 287 / (kImageCrossSteps - 1);
    return static_cast<std::uint8_t>(std::clamp((value + level - 255) * 8, 0, 255));
}

bool CImageCross2::Start(std::int32_t time, std::string_view rule, Direction from,
                         const CArchive* pictures, CDirectDrawSurface* target,
                         CDirectDrawSurface* after, bool signalAtEnd) {
    return StartRule(time, kImageCrossSteps, SweepValues(LoadRule(rule, pictures), from), target,
                     after, signalAtEnd);
}

}  // namespace effects
