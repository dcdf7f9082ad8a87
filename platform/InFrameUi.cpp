/*
 * Draws Dear ImGui on top of a copy of the game's frame. Each Draw copies the XRGB pixels into an
 * SDL surface, runs one frame of a private ImGui context through SDL's software renderer and
 * copies the result back. Input turns Windows-style mouse, wheel and key messages into ImGui's IO
 * state, which the next Draw consumes. The context, font atlas, surface and renderer live in
 * State, and every entry point switches to that context through ContextScope.
 */
#include "platform/InFrameUi.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cstring>

#include "platform/JapaneseFont.h"
#include "platform/WinDefs.h"

namespace platform {
namespace {

constexpr float kFontSize = 14.0f;
// The keys ImGui's widgets read, by the Windows key codes the game's messages carry.
struct KeyPair {
    ImGuiKey key;
    std::uint32_t vk;
};
constexpr KeyPair kKeys[] = {
    {ImGuiKey_Tab, VK_TAB},       {ImGuiKey_LeftArrow, VK_LEFT}, {ImGuiKey_RightArrow, VK_RIGHT},
    {ImGuiKey_UpArrow, VK_UP},    {ImGuiKey_DownArrow, VK_DOWN}, {ImGuiKey_PageUp, VK_PRIOR},
    {ImGuiKey_PageDown, VK_NEXT}, {ImGuiKey_Home, VK_HOME},      {ImGuiKey_End, VK_END},
    {ImGuiKey_Delete, VK_DELETE}, {ImGuiKey_Backspace, VK_BACK}, {ImGuiKey_Space, VK_SPACE},
    {ImGuiKey_Enter, VK_RETURN},  {ImGuiKey_Escape, VK_ESCAPE},
};

// Restores the ImGui context that was current (the window's own layer has one).
class ContextScope {
  public:
    // ImGui has one global current context, so switching without restoring would leave other ImGui
    // users drawing into this one.
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

  private:
    ImGuiContext* previous_;
};

void LoadFont(ImGuiIO& io) {
    // Static because the atlas keeps a pointer to the glyph ranges rather than a copy; the ranges
    // are built once and shared by every context.
    static ImVector<ImWchar> ranges;
    if (ranges.empty()) {
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(io.Fonts->GetGlyphRangesJapanese());
        builder.BuildRanges(&ranges);
    }
    const std::string file = JapaneseFontFile();
    ImFontConfig config;
    // With no horizontal oversampling and glyphs snapped to whole pixels, the atlas stays smaller
    // and the text stays sharp on the software renderer.
    config.OversampleH = 1;
    config.PixelSnapH = true;
    // When there is no Japanese face, or loading it fails, ImGui's built-in font takes its place.
    if (file.empty() ||
        !io.Fonts->AddFontFromFileTTF(file.c_str(), kFontSize, &config, ranges.Data))
        io.Fonts->AddFontDefault();
    io.Fonts->Build();
    // The glyphs are in the atlas now; the font file's copy (megabytes for a Japanese font) goes.
    io.Fonts->ClearInputData();
}

}  // namespace

struct InFrameUi::State {
    ImGuiContext* context = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::uint32_t lastMs = 0;
    bool started = false;

    ~State() {
        if (context) {
            // The backend's shutdown acts on the current context, so this one is made current
            // first. The renderer is destroyed after the backend lets go of it, and the surface
            // goes last because the renderer draws into it.
            ContextScope scope(context);
            if (renderer) ImGui_ImplSDLRenderer_Shutdown();
            ImGui::DestroyContext(context);
        }
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    // The picture and the renderer over it, made again when the size changes.
    bool Target(int width, int height) {
        // At the same size the pair is reused, and this returns true only if the renderer exists.
        // A failed surface stays null, so the next call tries again.
        if (surface && surface->w == width && surface->h == height) return renderer != nullptr;
        if (renderer) {
            // The backend keeps textures on the old renderer, the font atlas among them. It is
            // shut down before that renderer goes and set up again on the new one.
            ImGui_ImplSDLRenderer_Shutdown();
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        if (surface) SDL_FreeSurface(surface);
        // RGB888 is SDL's 32-bit format with an unused top byte, the same layout as the game's
        // XRGB pixels, so rows are copied without conversion.
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        if (!surface) return false;
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) return false;
        ImGui_ImplSDLRenderer_Init(renderer);
        return true;
    }
};

InFrameUi::InFrameUi() : state_(std::make_unique<State>()) {}

// The context and its font are made when the dialog is first used: most games never open it, and
// a Japanese font atlas takes megabytes.
ImGuiContext* InFrameUi::Context() {
    if (state_->context) return state_->context;
    state_->context = ImGui::CreateContext();
    ContextScope scope(state_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    // KeyMap holds Windows key codes, so Input can store key state in KeysDown indexed directly by
    // wParam. A, C, V and X give text fields select-all, copy, paste and cut.
    for (const KeyPair& k : kKeys) io.KeyMap[k.key] = static_cast<int>(k.vk);
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_V] = 'V';
    io.KeyMap[ImGuiKey_X] = 'X';
    ImGui::StyleColorsLight();
    ImGui::GetStyle().WindowRounding = 0;
    ImGui::GetStyle().FrameBorderSize = 1;
    LoadFont(io);
    return state_->context;
}

InFrameUi::~InFrameUi() = default;

void InFrameUi::Input(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
    ContextScope scope(Context());
    ImGuiIO& io = ImGui::GetIO();
    const auto position = static_cast<std::uint32_t>(lParam);
    // x is in the low word of lParam and y in the high word. Reading them as signed 16-bit values
    // keeps positions left of or above the client area negative.
    const auto x = static_cast<float>(static_cast<std::int16_t>(LowWord(position)));
    const auto y = static_cast<float>(static_cast<std::int16_t>(HighWord(position)));
    switch (message) {
        case WM_MOUSEMOVE:
            io.MousePos = ImVec2(x, y);
            return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            io.MousePos = ImVec2(x, y);
            io.MouseDown[0] = message == WM_LBUTTONDOWN;
            return;
        case WM_MOUSEWHEEL:
            // The wheel delta is in the high word of wParam, at 120 per notch, so one notch up
            // adds 1.0 and one notch down adds -1.0.
            io.MouseWheel += static_cast<float>(static_cast<std::int16_t>(wParam >> 16)) / 120.0f;
            return;
        case WM_KEYDOWN:
        case WM_KEYUP:
            // KeysDown has 512 entries; larger key codes are ignored.
            if (wParam < 512) io.KeysDown[wParam] = message == WM_KEYDOWN;
            if (wParam == VK_CONTROL) io.KeyCtrl = message == WM_KEYDOWN;
            if (wParam == VK_SHIFT) io.KeyShift = message == WM_KEYDOWN;
            return;
        case WM_CHAR:
            io.AddInputCharacter(wParam);
            return;
        default:
            return;
    }
}

bool InFrameUi::Draw(const std::function<void()>& build, std::span<std::uint32_t> xrgb, int width,
                     int height, std::uint32_t nowMs) {
    // A buffer too small for width x height pixels draws nothing and is left unchanged.
    if (xrgb.size() < static_cast<std::size_t>(width) * height) return false;
    ContextScope scope(Context());
    if (!state_->Target(width, height)) return false;
    SDL_Surface* s = state_->surface;
    // Surface rows may be padded to `pitch` bytes, so each row of width * 4 bytes is copied on its
    // own.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, &xrgb[y * width],
                    width * 4u);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // The first frame counts as 33 ms. Unsigned subtraction gives the right gap across a wrap of
    // nowMs: lastMs 4294967290 and nowMs 10 give 16. The clamp to 1-1000 ms keeps DeltaTime
    // positive, as ImGui requires.
    const std::uint32_t elapsed = state_->started ? nowMs - state_->lastMs : 33;
    io.DeltaTime = static_cast<float>(std::clamp<std::uint32_t>(elapsed, 1, 1000)) / 1000.0f;
    state_->lastMs = nowMs;
    state_->started = true;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    build();
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    // The software renderer draws straight into the surface, and from there the rows are copied
    // back over the game's frame.
    SDL_RenderPresent(state_->renderer);
    for (int y = 0; y < height; ++y)
        std::memcpy(&xrgb[y * width], static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                    width * 4u);
    return true;
}

}  // namespace platform
