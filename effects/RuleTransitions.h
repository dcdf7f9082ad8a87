#pragma once
// The rule-picture transitions: a grey picture decides, pixel by pixel, when the new picture
// replaces the old one. "ImageCross" fades bright rule pixels in first and then everything;
// "ImageBlind" switches each pixel when the rising level reaches its rule value (softly with
// "ON"); "ImageCross2" sweeps from one side of the screen with an edge roughened by the rule.
#include <string_view>
#include <vector>

#include "effects/Transition.h"

class CArchive;

namespace effects {

// The rule picture `name` as one value per screen pixel (stretched to the screen when its size
// differs); all zeros when it cannot be read.
std::vector<std::uint8_t> LoadRule(std::string_view name, const CArchive* pictures);

// The common part: the old picture is what the screen shows at the start; each frame the mask is
// a lookup of every pixel's value in a table of 256 weights for the current progress.
class CRuleTransition : public CTransition {
  protected:
    using CTransition::CTransition;
    bool StartRule(std::int32_t time, std::uint32_t total, std::vector<std::uint8_t> values,
                   CDirectDrawSurface* target, CDirectDrawSurface* after, bool signalAtEnd);
    // Progress p = stepSize x steps up to total - 1; the mask is LevelWeight(value, p) of every
    // pixel; at the last level the change is complete.
    void DrawFrame() override;
    virtual std::uint8_t LevelWeight(int value, int p) const = 0;
    void ReleaseRun() override { before_.Release(); }

    CDirectDrawSurface before_;
    std::uint32_t levels_ = 256;
    std::vector<std::uint8_t> values_;
    std::vector<std::uint8_t> weights_;
};

class CImageCross : public CRuleTransition {
  public:
    CImageCross() : CRuleTransition("CImageCross") {}
    // 512 steps.
    bool Start(std::int32_t time, std::string_view rule, const CArchive* pictures,
               CDirectDrawSurface* target, CDirectDrawSurface* after, bool signalAtEnd);
    // The mask of rule value `rule` at progress p (0 .. 511).
    static std::uint8_t Weight(int rule, int p);

  protected:
    std::uint8_t LevelWeight(int value, int p) const override { return Weight(value, p); }
};

class CImageBlind : public CRuleTransition {
  public:
    CImageBlind() : CRuleTransition("CImageBlind") {}
    // 256 steps; `soft` gives the pixels a short fade as the level passes them.
    bool Start(std::int32_t time, std::string_view rule, bool soft, const CArchive* pictures,
               CDirectDrawSurface* target, CDirectDrawSurface* after, bool signalAtEnd);
    // The mask of rule value `rule` at level p (0 .. 255).
    static std::uint8_t Weight(int rule, int p, bool soft);

    std::int32_t soft = 0;

  protected:
    std::uint8_t LevelWeight(int value, int p) const override {
        return Weight(value, p, soft != 0);
    }
};

class CImageCross2 : public CRuleTransition {
  public:
    // Where the sweep starts.
    enum Direction { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

    CImageCross2() : CRuleTransition("CImageCross2") {}
    // 512 steps.
    bool Start(std::int32_t time, std::string_view rule, Direction from, const CArchive* pictures,
               CDirectDrawSurface* target, CDirectDrawSurface* after, bool signalAtEnd);
    // The mask of a pixel whose sweep value is `value` at progress p (0 .. 511).
    static std::uint8_t Weight(int value, int p);

  protected:
    std::uint8_t LevelWeight(int value, int p) const override { return Weight(value, p); }
};

}  // namespace effects
