#pragma once
// Dear ImGui drawn into the game's own frame: a context of its own, SDL's software renderer over
// a picture of the frame, and the game's window messages as its input. Every backend draws its
// dialogs this way, so captures of headless runs show them and scripted events drive them.
// The user interface itself is built by platform code (ImGui calls) handed to Draw.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

struct ImGuiContext;

namespace platform {

class InFrameUi {
  public:
    InFrameUi();
    ~InFrameUi();
    InFrameUi(const InFrameUi&) = delete;
    InFrameUi& operator=(const InFrameUi&) = delete;

    // A window message of the game (client coordinates): mouse, wheel, keys and characters.
    void Input(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);
    // Builds one frame with `build` and draws it over `xrgb` (width x height 32-bit XRGB pixels,
    // rows top to bottom); `nowMs` paces ImGui's clock. False when there is nothing to draw with.
    bool Draw(const std::function<void()>& build, std::span<std::uint32_t> xrgb, int width,
              int height, std::uint32_t nowMs);

  private:
    struct State;
    ImGuiContext* Context();

    std::unique_ptr<State> state_;
};

}  // namespace platform
