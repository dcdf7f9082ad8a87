/*
 * Runs named screen effects over one picture. Each effect's Start sets the time base and calls
 * Begin with the source as both old and new picture, and its DrawFrame redraws from newPic until
 * Finish. CScreenEffects keeps a table of name, effect and a starter that maps an Effect line's
 * arguments onto that effect's Start.
 */
#include "effects/ScreenEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/ErrorLog.h"
#include "base/FrameTimer.h"
#include "base/SjisText.h"

namespace effects {
namespace {

constexpr int kFullTurn = 1024;
constexpr int kLastAngle = kFullTurn - 1;

bool SameName(std::string_view a, std::string_view b) {
    return base::EqualsNoCase(a, b);
}

CShake::Axis AxisOf(std::string_view word) {
    if (SameName(word, "X")) return CShake::kX;
    if (SameName(word, "Y")) return CShake::kY;
    // Any other word shakes both axes.
    return CShake::kBoth;
}

int RandomSign() {
    return std::rand() % 2 == 0 ? 1 : -1;
}

}  // namespace

bool CRotate::Start(std::int32_t time, bool turnBack, CDirectDrawSurface* target,
                    CDirectDrawSurface* source, bool signalAtEnd) {
    if (!source) return false;
    reverse = turnBack;
    SetTimeBase(time, kFullTurn);
    rect = kWholeScreen;
    if (!Begin(target, source, source, signalAtEnd)) return false;
    // Shows the picture at once, so the screen holds it before the first frame.
    Show(*source);
    return true;
}

void CRotate::DrawFrame() {
    if (Steps() == 0) return Show(*newPic);
    const auto a = static_cast<int>(Amount(kLastAngle));
    // The run ends on reaching the last angle, without drawing it.
    if (a >= kLastAngle) return Finish();
    // The turned picture leaves the corners uncovered, so they are cleared to black first.
    dest->FillRect(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    // Reversed, a = 256 draws angle 768, a quarter turn the other way.
    dest->RotateZoomBlt(0, 0, kScreenWidth, kScreenHeight, *newPic, reverse ? kFullTurn - a : a,
                        1024.0f);
}

bool CShake::Start(Axis shakeAxis, std::int32_t repeatCount, CDirectDrawSurface* target,
                   CDirectDrawSurface* source, bool signalAtEnd) {
    if (!source) return false;
    axis = shakeAxis;
    // A count of zero or less gives one repeat.
    repeats = std::max(repeatCount, 1);
    step = 0;
    sign = axis == kBoth ? RandomSign() : 1;
    rect = kWholeScreen;
    if (!Begin(target, source, source, signalAtEnd)) return false;
    lastStep = startTime - kStepMs;  // the first step lasts a single frame
    return true;
}

int CShake::Displacement(int i) {
    static constexpr std::array<int, kSteps> kDistance = {20, 20, 15, 15, 10, 10, 5, 5, 4,
                                                          4,  3,  3,  2,  2,  1,  1, 0};
    // Indices below 0 give 20, and those past the last step give 0.
    return kDistance[static_cast<std::size_t>(std::clamp(i, 0, kSteps - 1))];
}

void CShake::DrawFrame() {
    DrawStep();
    const std::uint32_t now = Now();
    // The step holds until 45 ms have passed since it began.
    if (now - lastStep < kStepMs) return;
    // After step 16 a repeat ends; a count of 2 runs 34 steps before Finish.
    if (step == kSteps - 1) {
        if (--repeats <= 0) return Finish();
        step = 0;
    } else {
        ++step;
    }
    // A diagonal shake picks a new horizontal direction for every step.
    if (axis == kBoth) sign = RandomSign();
    lastStep = now;
}

// The picture moved by the step's distance; even steps go right (down), odd steps left (up).
void CShake::DrawStep() {
    // Example: step 0 moves by +20, step 1 by -20, step 2 by +15.
    const int d = Displacement(step) * (step % 2 == 0 ? 1 : -1);
    // Diagonal steps move down or up by d, and sideways by its size in the chosen direction.
    const int dx = axis == kX ? d : axis == kBoth ? sign * std::abs(d) : 0;
    const int dy = axis == kX ? 0 : d;
    dest->Blt(dx, dy, kScreenWidth, kScreenHeight, *newPic, 0, 0, BlendCopy);
    if (dx > 0) dest->FillRect(0, 0, dx, kScreenHeight, 0, 0, 0);
    if (dx < 0) dest->FillRect(kScreenWidth + dx, 0, -dx, kScreenHeight, 0, 0, 0);
    if (dy > 0) dest->FillRect(0, 0, kScreenWidth, dy, 0, 0, 0);
    if (dy < 0) dest->FillRect(0, kScreenHeight + dy, kScreenWidth, -dy, 0, 0, 0);
    dest->AddDirty(kWholeScreen);
}

bool CBlur::Start(std::int32_t time, float fromScale, float toScale, CDirectDrawSurface* target,
                  CDirectDrawSurface* source, std::int32_t trailShare, bool turn,
                  bool signalAtEnd) {
    // The step count is the scale distance truncated to whole 1024ths: 512 to 2048 gives 1536.
    const auto span = static_cast<std::uint32_t>(std::fabs(toScale - fromScale));
    if (!source || span == 0) return false;
    from = fromScale;
    to = toScale;
    trail = std::clamp(trailShare, 0, 255);
    rotate = turn;
    SetTimeBase(time, span);
    current_ = 0;
    // All three work surfaces begin as copies of the source, so the first mix trails the picture
    // itself; a failed copy refuses the start.
    for (CDirectDrawSurface* work : {&drawn_, &mixed_[0], &mixed_[1]}) {
        if (!Capture(*work, *source)) return false;
    }
    rect = kWholeScreen;
    return Begin(target, source, source, signalAtEnd);
}

void CBlur::DrawFrame() {
    const std::uint32_t steps = Steps();
    if (steps == 0) return Show(*newPic);
    const auto span = static_cast<std::uint32_t>(std::fabs(to - from));
    const auto moved = static_cast<float>(Amount(span));
    // Clamping at to lets v equal to exactly, which is what ends the run below.
    const float v = to > from ? std::min(from + moved, to) : std::max(from - moved, to);
    // A smaller or turned picture leaves black around it.
    if (v < 1024.0f || rotate) drawn_.FillRect(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    // With rotate, the angle follows the scale: one turn per 1024 of scale.
    const int angle = rotate ? static_cast<int>(v) % kFullTurn : 0;
    drawn_.RotateZoomBlt(0, 0, kScreenWidth, kScreenHeight, *newPic, angle, v);
    const int next = 1 - current_;
    // mixed_ alternates, so each new frame is drawn_ mixed with the previous mix using the trail
    // weight.
    mixed_[next].OpacityBlt(drawn_, 0, 0, kScreenWidth, kScreenHeight, mixed_[current_], 0, 0,
                            trail);
    current_ = next;
    Show(mixed_[next]);
    if (v == to) Finish();
}

void CBlur::ReleaseRun() {
    drawn_.Release();
    for (CDirectDrawSurface& work : mixed_) work.Release();
}

bool CBlur2::Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* source,
                   bool alongY, std::int32_t moveShare, bool signalAtEnd) {
    if (!source) return false;
    vertical = alongY;
    share = std::clamp(moveShare, 0, 255);
    extent = vertical ? kScreenHeight : kScreenWidth;
    // The total number of steps equals the screen extent along the axis; a negative time counts as
    // 0.
    SetTimeBase(std::max(time, 0) * 10, static_cast<std::uint32_t>(extent));
    current_ = 0;
    for (CDirectDrawSurface& work : work_) {
        if (!Capture(work, *source)) return false;
    }
    rect = kWholeScreen;
    return Begin(target, source, source, signalAtEnd);
}

void CBlur2::DrawFrame() {
    // The move grows to a tenth of the extent: 600 pixels give 60.
    const auto limit = static_cast<std::uint32_t>(extent / 10);
    const auto d = static_cast<int>(Amount(limit));
    if (d == 0) return Show(*newPic);
    CDirectDrawSurface& from = work_[static_cast<std::size_t>(current_)];
    // The three surfaces are used in turn, and each frame mixes the last result into the next.
    current_ = (current_ + 1) % 3;
    CDirectDrawSurface& into = work_[static_cast<std::size_t>(current_)];
    // The edge the moved copy leaves uncovered keeps the picture itself.
    if (vertical) {
        // The first d rows (or columns) are a plain copy; the rest mixes the picture with itself
        // offset by d.
        into.Blt(0, 0, kScreenWidth, d, from, 0, 0, BlendCopy);
        into.OpacityBlt(from, 0, d, kScreenWidth, kScreenHeight - d, from, 0, 0, share);
    } else {
        into.Blt(0, 0, d, kScreenHeight, from, 0, 0, BlendCopy);
        into.OpacityBlt(from, d, 0, kScreenWidth - d, kScreenHeight, from, 0, 0, share);
    }
    Show(into);
    if (static_cast<std::uint32_t>(d) >= limit) Finish();
}

void CBlur2::ReleaseRun() {
    for (CDirectDrawSurface& work : work_) work.Release();
}

bool CWaterEffect::Start(std::int32_t time, std::int32_t strength, CDirectDrawSurface* target,
                         CDirectDrawSurface* source, bool signalAtEnd) {
    // A strength of 0 or less uses the transition's kAmplitude.
    amplitude_ = strength > 0 ? strength : kAmplitude;
    return StartDisplace(time, 1, target, source, source, signalAtEnd);
}

CScreenEffects::CScreenEffects() {
    StartBuildingEffectTables();
    using A = ChangeArguments;
    using S = CDirectDrawSurface*;
    const auto f = [](std::int32_t v) { return static_cast<float>(v); };
    entries_ = {
        {"Rotate", &rotate,
         [this](const A& a, S dest, S source) {
             // Argument 3 is the time; the word WatchR in argument 2 turns the other way.
             return rotate.Start(a.value(3), SameName(a.text(2), "WatchR"), dest, source, true);
         }},
        {"Shake", &shake,
         [this](const A& a, S dest, S source) {
             // Argument 2 picks the axis, and argument 3 the repeat count.
             return shake.Start(AxisOf(a.text(2)), a.value(3), dest, source, true);
         }},
        {"Blur", &blur,
         [this, f](const A& a, S dest, S source) {
             // Argument 6 is the time, 3 and 4 the scales and 5 the trail; ON in argument 2 also
             // rotates.
             return blur.Start(a.value(6), f(a.value(3)), f(a.value(4)), dest, source, a.value(5),
                               SameName(a.text(2), "ON"), true);
         }},
        {"Blur2", &blur2,
         [this](const A& a, S dest, S source) {
             // Argument 4 is the time and 3 the share; only x in argument 2 smears horizontally.
             return blur2.Start(a.value(4), dest, source, !SameName(a.text(2), "x"), a.value(3),
                                true);
         }},
        {"Water", &water,
         [this](const A& a, S dest, S source) {
             // Argument 3 is the time, and argument 2 the strength.
             return water.Start(a.value(3), a.value(2), dest, source, true);
         }},
    };
}

const CScreenEffects::Entry* CScreenEffects::FindEntry(std::string_view name) const {
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [name](const Entry& e) { return SameName(e.name, name); });
    // Returns the first entry whose name matches without regard to case.
    return entry == entries_.end() ? nullptr : &*entry;
}

CTransition* CScreenEffects::Find(std::string_view name) {
    const Entry* entry = FindEntry(name);
    return entry ? entry->effect : nullptr;
}

bool CScreenEffects::Start(const ChangeArguments& args, CDirectDrawSurface* dest,
                           CDirectDrawSurface* source, CWaitToken* waiter) {
    const std::string_view name = args.text(1);
    const Entry* entry = FindEntry(name);
    if (!entry) {
        ErrorLog().Log("Effect: no screen effect %.*s; the picture stays",
                       static_cast<int>(name.size()), name.data());
        return false;
    }
    // A running effect is not restarted, and a refused start leaves the waiter untouched.
    if (entry->effect->IsRunning() || !entry->start(args, dest, source)) return false;
    entry->effect->SetSkippable(true);
    if (waiter) {
        // The waiter is hooked to the effect's token before it is set waiting.
        entry->effect->token.SetNotify(waiter);
        waiter->SetWaiting(true);
    }
    return true;
}

}  // namespace effects
