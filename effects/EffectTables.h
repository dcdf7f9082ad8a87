#pragma once
// The tables the transitions draw with, built once for the 800 x 600 screen: a fine sine table,
// the ramp that turns a 10-bit progress into an alpha, a 4 x 4 dither pattern, angle and distance
// maps about the screen centre and the top centre, and a 1024-step sine and cosine. Ten of them
// may come ready-made from "cr.dat" in the working directory.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace effects {

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;
inline constexpr std::size_t kScreenPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

class CEffectTables {
  public:
    static constexpr std::size_t kSineEntries = 5120;
    static constexpr double kSineStep = 0.00153398046875;  // about 2 pi / 4096
    static constexpr int kRampRows = 1024;
    static constexpr int kRampColumns = 1024;
    static constexpr int kTurn = 1024;  // angle units of a full turn

    // Every table computed. Values read from a file are outside data: users bound every map value
    // they index with.
    CEffectTables();

    // Computes the ten tables of "cr.dat" (the sine table is never read).
    void Compute();
    // Reads the ten tables from a file image in their fixed order (pattern, ramp, the six maps,
    // sine, cosine; 16-bit values little-endian). False, with every table computed, when the
    // image is shorter than the tables.
    bool Read(std::span<const std::uint8_t> file);
    // Read() from the file at `path`; false when it cannot be read (the tables stay as they were)
    // or is short (the tables are computed).
    bool Load(std::string_view path);

    // The ramp at a 10-bit progress d (limited to 0 .. 1023): 0 below 512, then (d - 512) / 2.
    std::uint8_t Ramp(int d) const;

    std::vector<float> sine;            // entry i = sin(i x kSineStep); +1024 gives the cosine
    std::vector<std::uint8_t> ramp;     // 1024 rows of 1024 bytes, each row one value
    std::vector<std::uint8_t> pattern;  // screen-sized, the 4 x 4 dither repeated
    // Screen-sized maps, one 16-bit value per pixel. The two circle maps are added to a 10-bit
    // progress and looked up in the ramp: circleOut opens from the centre (512 there, 0 in the
    // corners), circleIn closes towards it (512 at the centre, 1024 in the corners).
    std::vector<std::uint16_t> circleOut;
    std::vector<std::uint16_t> circleIn;
    std::vector<std::uint16_t> centreDistance;  // 0 at the centre .. 1023 in the corners
    std::vector<std::uint16_t> centreAngle;     // 0 .. 1023 a turn, 0 pointing right
    std::vector<std::uint16_t> topDistance;     // from the middle of the top edge, 1023 at most
    std::vector<std::uint16_t> topAngle;
    std::array<std::int16_t, kTurn> sin1024{};  // sin(2 pi i / 1024) x 1024, truncated
    std::array<std::int16_t, kTurn> cos1024{};

  private:
    void ComputeSine();
};

// The process-wide tables (from "cr.dat" when it is there). Start-up starts building them on a
// thread of their own, so the first frame does not wait for them; the first user waits until
// they are done.
void StartBuildingEffectTables();
const CEffectTables& EffectTables();

}  // namespace effects
