/*
 * Maps each transition name a script may give to one member transition and a starter lambda that
 * reads that transition's arguments. Argument 1 is the name, and the lambdas take durations, modes
 * and picture names from later positions. Start looks the name up without regard to case. It
 * refuses when that instance is still running or its own Start fails; otherwise it makes the
 * transition skippable and hooks the waiter to its token. Several names share one instance with
 * different modes, and since the lambdas capture this, the object cannot be copied.
 */
#include "effects/Transitions.h"

#include "base/ErrorLog.h"
#include "base/SjisText.h"

namespace effects {
namespace {

// Transition names and their words compare like script keywords.
bool SameName(std::string_view a, std::string_view b) {
    return base::EqualsNoCase(a, b);
}

CImageCross2::Direction SweepFrom(std::string_view word) {
    if (SameName(word, "right")) return CImageCross2::kRight;
    if (SameName(word, "top")) return CImageCross2::kTop;
    if (SameName(word, "bottom")) return CImageCross2::kBottom;
    // Any other word, including an empty one, sweeps from the left.
    return CImageCross2::kLeft;
}

// Arguments 2 to 5: the pan's start and end.
PanPath PathOf(const ChangeArguments& a) {
    // Arguments 2 and 3 are the start x and y, and 4 and 5 are the end x and y.
    return PanPath{a.value(2), a.value(3), a.value(4), a.value(5)};
}

}  // namespace

CTransitions::CTransitions(const CArchive* scripts, const CArchive* pictures)
    : scripts_(scripts), pictures_(pictures) {
    StartBuildingEffectTables();
    using A = ChangeArguments;
    using P = ChangePictures;
    // Turns integer arguments into the float values that zoom and alphaC take.
    const auto f = [](std::int32_t v) { return static_cast<float>(v); };
    entries_ = {
        {"Cross", &cross,
         [this](const A& a, const P& p) {
             // Argument 2 is the duration. Every starter passes true, so the waiting task is
             // signalled at the end.
             return cross.Start(a.value(2), p.dest, p.oldPic, p.newPic, true);
         }},
        {"Cross2", &cross2,
         [this](const A& a, const P& p) {
             return cross2.Start(a.value(2), p.dest, p.newPic, true);
         }},
        {"Waip", &waip,
         [this](const A& a, const P& p) {
             // An "x" in argument 2 (any case) makes the front run across; any other word makes it
             // run down. Argument 3 is the duration.
             return waip.Start(a.value(3), !SameName(a.text(2), "x"), CWaip::kStripes, p.dest,
                               p.oldPic, p.newPic, true);
         }},
        {"Blind", &waip,
         [this](const A& a, const P& p) {
             return waip.Start(a.value(3), !SameName(a.text(2), "x"), CWaip::kBlend, p.dest,
                               p.oldPic, p.newPic, true);
         }},
        {"Circle", &circle,
         [this](const A& a, const P& p) {
             // "Inside" picks the inward circle; any other word picks the outward one.
             return circle.Start(
                 a.value(3), SameName(a.text(2), "Inside") ? CCircle::kInside : CCircle::kOutward,
                 p.dest, p.oldPic, p.newPic, true);
         }},
        {"Zoom", &zoom,
         [this, f](const A& a, const P& p) {
             // Arguments 2 and 3 are the start and end scales, and 4 is the duration. ZoomR
             // differs only by turning.
             return zoom.Start(a.value(4), f(a.value(2)), f(a.value(3)), false, p.dest, p.newPic,
                               true);
         }},
        {"ZoomR", &zoom,
         [this, f](const A& a, const P& p) {
             return zoom.Start(a.value(4), f(a.value(2)), f(a.value(3)), true, p.dest, p.newPic,
                               true);
         }},
        {"Raster", &raster,
         [this](const A& a, const P& p) {
             return raster.Start(a.value(2), p.dest, p.oldPic, p.newPic, true);
         }},
        {"Whirl", &whirl,
         [this](const A& a, const P& p) {
             return whirl.Start(a.value(2), p.dest, p.oldPic, p.newPic, true);
         }},
        {"AlphaC", &alphaC,
         [this, f](const A& a, const P& p) {
             return alphaC.Start(a.text(2), pictures_, f(a.value(3)), f(a.value(4)),
                                 SameName(a.text(5), "ON"), a.value(6), p.dest, p.oldPic, p.newPic,
                                 true);
         }},
        {"Water", &water,
         [this](const A& a, const P& p) {
             return water.Start(a.value(2), p.dest, p.oldPic, p.newPic, true);
         }},
        {"NoiseC", &noiseC,
         [this](const A& a, const P& p) {
             return noiseC.Start(a.value(2), p.dest, p.oldPic, p.newPic, true);
         }},
        {"Scroll", &scroll,
         [this](const A& a, const P& p) {
             // The duration follows the four path numbers in argument 6. The pan runs over the
             // background's own picture and ends on newPic.
             return scroll.Start(a.value(6), PathOf(a), p.dest, p.background, p.newPic, true);
         }},
        {"Scroll2", &scroll2,
         [this](const A& a, const P& p) {
             // Argument 7 names the foreground, 8 and 9 give its top at the start and at the end,
             // and 10 names the overlay.
             const PanExtras extras{a.text(7), a.value(8), a.value(9), a.text(10)};
             return scroll2.Start(a.value(6), PathOf(a), extras, pictures_, p.dest, p.background,
                                  p.newPic, true);
         }},
        {"ImageCross", &imageCross,
         [this](const A& a, const P& p) {
             return imageCross.Start(a.value(2), a.text(3), pictures_, p.dest, p.newPic, true);
         }},
        {"ImageBlind", &imageBlind,
         [this](const A& a, const P& p) {
             return imageBlind.Start(a.value(2), a.text(3), SameName(a.text(4), "ON"), pictures_,
                                     p.dest, p.newPic, true);
         }},
        {"ImageCross2", &imageCross2,
         [this](const A& a, const P& p) {
             // The sweep direction word is argument 4, with left as the default.
             return imageCross2.Start(a.value(2), a.text(3), SweepFrom(a.text(4)), pictures_,
                                      p.dest, p.newPic, true);
         }},
        {"Pattern", &pattern,
         [this](const A& a, const P& p) {
             const PatternCells cells{a.value(4), a.value(5), a.value(6)};
             return pattern.Start(a.value(2), a.text(3), cells, pictures_, p.dest, p.oldPic,
                                  p.newPic, true);
         }},
        {"InstantChange", &instantChange,
         [this](const A& a, const P& p) {
             return instantChange.Start(a.text(2), a.value(3), pictures_, p.dest, true);
         }},
    };
}

bool CTransitions::ShowsAtOnce(std::string_view name) {
    // Neither name has an entry, so Start would log them as unknown.
    return name.empty() || SameName(name, "Normal");
}

const CTransitions::Entry* CTransitions::FindEntry(std::string_view name) const {
    for (const Entry& entry : entries_)
        if (SameName(entry.name, name)) return &entry;
    return nullptr;
}

CTransition* CTransitions::Find(std::string_view name) {
    const Entry* entry = FindEntry(name);
    return entry ? entry->transition : nullptr;
}

bool CTransitions::Start(const ChangeArguments& args, const ChangePictures& pictures,
                         CWaitToken* waiter) {
    const std::string_view name = args.text(1);
    const Entry* entry = FindEntry(name);
    if (!entry) {
        // The name is printed with its length because a string_view need not end in a null.
        ErrorLog().Log("UpDate: no transition %.*s; shown at once", static_cast<int>(name.size()),
                       name.data());
        return false;
    }
    // The script waits for every transition, so one never starts while it runs.
    if (entry->transition->IsRunning() || !entry->start(args, pictures)) return false;
    // The flag is set only after a successful start, so a refused start leaves it as it was.
    entry->transition->SetSkippable(true);
    if (waiter) {
        // Every starter here passes true for signalAtEnd, so Finish keeps this notify target and
        // signals the waiter.
        entry->transition->token.SetNotify(waiter);
        waiter->SetWaiting(true);
    }
    return true;
}

}  // namespace effects
