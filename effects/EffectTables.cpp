/*
 * Builds the lookup tables the transitions share, computing them or reading ten of them from a
 * "cr.dat" image, and hands out one process-wide copy. Construction always computes every table
 * first, so a missing or short file still leaves complete tables. The copy is built once on a
 * background thread behind a shared future, and EffectTables blocks on it.
 */
#include "effects/EffectTables.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <numbers>

#include "base/Record.h"
#include "platform/Files.h"

namespace effects {
namespace {

constexpr int kCentreX = kScreenWidth / 2;
constexpr int kCentreY = kScreenHeight / 2;

// The ordered-dither matrix: 16 different thresholds in every 4 x 4 block.
constexpr std::uint8_t kDither[4][4] = {
    {0, 128, 32, 160}, {192, 64, 224, 96}, {48, 176, 16, 144}, {240, 112, 208, 80}};

// Walks the file image table by table; every read fails once the image runs short.
class ImageReader {
  public:
    explicit ImageReader(std::span<const std::uint8_t> file) : file_(file) {}
    bool Bytes(std::span<std::uint8_t> out) {
        // at_ never passes the image size, so the remaining count cannot wrap; a short read copies
        // nothing and leaves at_ unchanged.
        if (file_.size() - at_ < out.size()) return false;
        std::copy_n(file_.begin() + static_cast<std::ptrdiff_t>(at_), out.size(), out.begin());
        at_ += out.size();
        return true;
    }
    template <class T>
    bool Words(std::span<T> out) {
        // Counts whole 16-bit words left, so an odd trailing byte is never used; for the signed
        // tables each word is read unsigned and cast.
        if ((file_.size() - at_) / 2 < out.size()) return false;
        for (T& v : out) {
            v = static_cast<T>(base::Read<std::uint16_t>(file_, at_));
            at_ += 2;
        }
        return true;
    }

  private:
    std::span<const std::uint8_t> file_;
    std::size_t at_ = 0;
};

// A screen-sized map of f(dx, dy) about (cx, cy).
template <class Fn>
std::vector<std::uint16_t> ScreenMap(int cx, int cy, Fn&& f) {
    std::vector<std::uint16_t> map(kScreenPixels);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            map[static_cast<std::size_t>(y) * kScreenWidth + x] =
                static_cast<std::uint16_t>(f(x - cx, y - cy));
    return map;
}

// Distance from (cx, cy) scaled so the farthest corner is 1023.
std::vector<std::uint16_t> DistanceMap(int cx, int cy) {
    // The scale is set by the farthest corner. About the centre (400, 300) it is hypot(400, 300) =
    // 500, so corner (0, 0) maps to 1023; about the top centre it is hypot(400, 599).
    const double farthest =
        std::hypot(std::max(cx, kScreenWidth - cx), std::max(cy, kScreenHeight - 1 - cy));
    return ScreenMap(cx, cy, [&](int dx, int dy) {
        return std::min(1023.0, std::hypot(dx, dy) * 1023.0 / farthest);
    });
}

// Angle about (cx, cy) in 1024ths of a turn, 0 to the right, growing clockwise on the screen.
std::vector<std::uint16_t> AngleMap(int cx, int cy) {
    return ScreenMap(cx, cy, [](int dx, int dy) {
        const double turn = std::atan2(dy, dx) / (2 * std::numbers::pi);
        // y grows downwards, so a pixel below the centre gives a quarter turn (256) and one above
        // gives 768; the mask folds a value rounding up to 1024 back to 0.
        return static_cast<int>(std::floor((turn < 0 ? turn + 1 : turn) * 1024)) & 1023;
    });
}

}  // namespace

CEffectTables::CEffectTables() {
    ComputeSine();
    Compute();
}

void CEffectTables::ComputeSine() {
    sine.resize(kSineEntries);
    for (std::size_t i = 0; i < kSineEntries; ++i)
        sine[i] = static_cast<float>(std::sin(static_cast<double>(i) * kSineStep));
}

void CEffectTables::Compute() {
    ramp.assign(static_cast<std::size_t>(kRampRows) * kRampColumns, 0);
    // Rows below 512 stay 0, and row d from 512 on holds (d - 512) / 2, so row 1023 holds 255;
    // every column of a row is equal, which is why Ramp reads column 0.
    for (int d = 512; d < kRampRows; ++d)
        std::fill_n(ramp.begin() + static_cast<std::ptrdiff_t>(d) * kRampColumns, kRampColumns,
                    static_cast<std::uint8_t>((d - 512) / 2));
    pattern.resize(kScreenPixels);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            pattern[static_cast<std::size_t>(y) * kScreenWidth + x] = kDither[y & 3][x & 3];
    centreDistance = DistanceMap(kCentreX, kCentreY);
    centreAngle = AngleMap(kCentreX, kCentreY);
    topDistance = DistanceMap(kCentreX, 0);
    topAngle = AngleMap(kCentreX, 0);
    circleOut.resize(kScreenPixels);
    circleIn.resize(kScreenPixels);
    for (std::size_t i = 0; i < kScreenPixels; ++i) {
        // circleOut falls from 512 at the centre to 1 at the farthest corner, and circleIn rises
        // from 512 to 1023.
        const int half = centreDistance[i] / 2;  // 0 .. 511
        circleOut[i] = static_cast<std::uint16_t>(512 - half);
        circleIn[i] = static_cast<std::uint16_t>(512 + half);
    }
    for (int i = 0; i < kTurn; ++i) {
        const double a = 2 * std::numbers::pi * i / kTurn;
        // The cast truncates toward zero, so entry 256 holds 1024 in sin1024 and 0 in cos1024.
        sin1024[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::sin(a) * 1024);
        cos1024[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::cos(a) * 1024);
    }
}

bool CEffectTables::Read(std::span<const std::uint8_t> file) {
    ImageReader in(file);
    pattern.resize(kScreenPixels);
    ramp.resize(static_cast<std::size_t>(kRampRows) * kRampColumns);
    // Once one read fails, the && chain skips the rest, and Compute then overwrites every partly
    // read table; bytes past the last table are ignored.
    bool complete = in.Bytes(pattern) && in.Bytes(ramp);
    for (std::vector<std::uint16_t>* map :
         {&circleOut, &circleIn, &centreDistance, &centreAngle, &topDistance, &topAngle}) {
        map->resize(kScreenPixels);
        complete = complete && in.Words(std::span<std::uint16_t>(*map));
    }
    complete = complete && in.Words(std::span<std::int16_t>(sin1024)) &&
               in.Words(std::span<std::int16_t>(cos1024));
    if (!complete) Compute();
    return complete;
}

bool CEffectTables::Load(std::string_view path) {
    const auto file = platform::ReadWholeFile(path);
    return file && Read(*file);
}

std::uint8_t CEffectTables::Ramp(int d) const {
    return ramp[static_cast<std::size_t>(std::clamp(d, 0, kRampRows - 1)) * kRampColumns];
}

namespace {

CEffectTables BuildTables() {
    CEffectTables tables;
    // Load's result can be ignored: an unreadable or short file still leaves the computed tables
    // complete.
    if (platform::FileExists("cr.dat")) tables.Load("cr.dat");
    return tables;
}

// The tables in the making on a thread of their own, started by the first caller.
const std::shared_future<CEffectTables>& TablesInTheMaking() {
    // The local static is initialised once even with concurrent first callers, and launch::async
    // runs BuildTables on its own thread; sharing the future lets every caller get the same
    // result.
    static const std::shared_future<CEffectTables> tables =
        std::async(std::launch::async, BuildTables).share();
    return tables;
}

}  // namespace

void StartBuildingEffectTables() {
    TablesInTheMaking();
}

const CEffectTables& EffectTables() {
    // Blocks until the tables are built; the reference stays valid because the static future holds
    // the result for the rest of the program.
    return TablesInTheMaking().get();
}

}  // namespace effects
