#pragma once
// "InstantChange": an animation of full-screen pictures defined in "InstantChange.csv". Each
// frame's time is its offset from the start of the run; the run repeats as often as asked and
// ends on its last picture.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "effects/Transition.h"
#include "resource/KeyValueFile.h"

class CArchive;

namespace effects {

class CInstantChange : public CTransition {
  public:
    // One frame of the animation.
    struct Frame {
        std::string name;  // at most 31 bytes
        std::unique_ptr<CDirectDrawSurface> picture;
        std::uint32_t time = 0;  // ms from the start of the run until the next frame
    };

    CInstantChange() : CTransition("CInstantChange") {}
    // Reads "InstantChange.csv" from `scripts` (null reads the loose file), once at start-up.
    // False after the message box that names why it could not be read.
    bool LoadTable(const CArchive* scripts);
    // Takes the animation `name` from the table (its pictures from `pictures`; null reads loose
    // files) and starts it on frame 0. A definition in error is reported in a message box and
    // nothing starts.
    bool Start(std::string_view name, std::int32_t repeats, const CArchive* pictures,
               CDirectDrawSurface* target, bool signalAtEnd);

    std::vector<Frame> frames;
    std::int32_t repeats = 1;  // runs left, this one included
    std::size_t current = 0;

  protected:
    void DrawFrame() override;
    // The last frame's picture.
    void DrawFinal() override;
    void ReleaseRun() override { frames.clear(); }

  private:
    // The frames of `name`; false after the message naming the error (frames released).
    bool ReadFrames(std::string_view name, const CArchive* pictures);

    CKeyValueFile table_;
};

}  // namespace effects
