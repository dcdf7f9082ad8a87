// The menu bar's drop-down menus as they reach the window, on SDL's offscreen video driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/SdlPresenter.h"
#include "platform/sdl/SdlUi.h"

namespace {

// The pixels that differ between two pictures of the window.
struct Changed {
    int count = 0;
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
};

class SdlMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        window_ = SDL_CreateWindow("test", 0, 0, 800, 620, 0);
        ASSERT_TRUE(window_);
        ui_ = std::make_unique<platform::SdlUi>(window_);
        presenter_ = std::make_unique<platform::SdlPresenter>(window_);
        presenter_->SetLayout(false, ui_->BarHeight());
    }
    void TearDown() override {
        presenter_.reset();
        ui_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void Frame() {
        ui_->SetRenderer(presenter_->OverlayRenderer(), presenter_->Generation());
        presenter_->Compose(ui_->BuildFrame(
                                &menu_, [](std::uint32_t) {}, nullptr, nullptr),
                            true);
    }
    void Pointer(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.motion.x = x;
        e.motion.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        ui_->ProcessEvent(e);
        Frame();
    }
    // Opens the first menu with a click on its title.
    void OpenMenu() {
        Frame();
        Pointer(SDL_MOUSEMOTION, 12, 8);
        Pointer(SDL_MOUSEBUTTONDOWN, 12, 8);
        Pointer(SDL_MOUSEBUTTONUP, 12, 8);
    }
    // The window's pixels once the menu has settled (menus size their columns a frame late).
    std::vector<std::uint32_t> Shown() {
        Frame();
        Frame();
        const SDL_Surface* s = SDL_GetWindowSurface(window_);
        const auto* pixels = static_cast<const std::uint32_t*>(s->pixels);
        return std::vector<std::uint32_t>(pixels, pixels + s->h * (s->pitch / 4));
    }
    Changed Difference(const std::vector<std::uint32_t>& a,
                       const std::vector<std::uint32_t>& b) const {
        const int stride = SDL_GetWindowSurface(window_)->pitch / 4;
        Changed changed;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            const int x = static_cast<int>(i % static_cast<size_t>(stride));
            const int y = static_cast<int>(i / static_cast<size_t>(stride));
            ++changed.count;
            changed.left = std::min(changed.left, x);
            changed.right = std::max(changed.right, x);
            changed.top = std::min(changed.top, y);
            changed.bottom = std::max(changed.bottom, y);
        }
        return changed;
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<platform::SdlUi> ui_;
    std::unique_ptr<platform::SdlPresenter> presenter_;
    platform::Menu menu_ = {{"Options", 0, {{"Skip effects", 1, {}, false, false}}}};
};

TEST_F(SdlMenuTest, CheckMarksStandLeftOfTheLabels) {
    OpenMenu();
    platform::MenuItem& item = menu_[0].items[0];
    const std::vector<std::uint32_t> plain = Shown();
    item.checked = true;
    const Changed mark = Difference(plain, Shown());
    item.checked = false;
    item.textSjis = " ";
    const Changed label = Difference(plain, Shown());
    ASSERT_GT(mark.count, 0);
    ASSERT_GT(label.count, 0);
    EXPECT_LT(mark.right, label.left) << "the mark spans x " << mark.left << ".." << mark.right
                                      << ", the label starts at x " << label.left;
}

TEST_F(SdlMenuTest, AnUncheckedItemLeavesItsMarkColumnEmpty) {
    OpenMenu();
    const std::vector<std::uint32_t> plain = Shown();
    menu_[0].items[0].checked = true;
    const Changed mark = Difference(plain, Shown());
    ASSERT_GT(mark.count, 0);
    // Where the mark stands when checked, the unchecked item shows only the menu's background.
    const int stride = SDL_GetWindowSurface(window_)->pitch / 4;
    const std::uint32_t background = plain[static_cast<size_t>(mark.top * stride + mark.left)];
    int drawn = 0;
    for (int y = mark.top; y <= mark.bottom; ++y)
        for (int x = mark.left; x <= mark.right; ++x)
            drawn += plain[static_cast<size_t>(y * stride + x)] != background ? 1 : 0;
    EXPECT_EQ(0, drawn) << "pixels drawn in the empty mark column";
}

// A question box draws its texts and its buttons' in the menu font, which must hold each of their
// characters (a missing one shows as "?").
TEST_F(SdlMenuTest, TheFontHoldsEveryCharacterOfAQuestionBox) {
    const platform::BoxContent box{"確認", {"タイトルに戻ります、宜しいですか？"}, true, false};
    int answer = 0;
    ui_->SetRenderer(presenter_->OverlayRenderer(), presenter_->Generation());
    presenter_->Compose(ui_->BuildFrame(&menu_, {}, &box, &answer), true);
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    for (const std::string& text : {box.captionUtf8, box.linesUtf8[0], std::string("キャンセル")}) {
        const char* end = text.data() + text.size();
        for (const char* p = text.data(); p < end;) {
            unsigned int c = 0;
            p += ImTextCharFromUtf8(&c, p, end);
            EXPECT_NE(nullptr, font->FindGlyphNoFallback(static_cast<ImWchar>(c)))
                << text << ": U+" << std::hex << c;
        }
    }
}

TEST_F(SdlMenuTest, AMessageBoxWrapsALongLineWithinTheWindow) {
    std::string line;
    for (int i = 0; i < 8; ++i) line += "読み上げサービスに接続できないため、";
    const platform::BoxContent box{"読み上げ", {line}, false, false};
    int answer = 0;
    ui_->SetRenderer(presenter_->OverlayRenderer(), presenter_->Generation());
    // A box that sizes itself to its text settles over a few frames.
    for (int i = 0; i < 4; ++i)
        presenter_->Compose(ui_->BuildFrame(&menu_, {}, &box, &answer), true);
    const ImGuiWindow* window = ImGui::FindWindowByName("###box");
    ASSERT_NE(nullptr, window);
    EXPECT_GT(ImGui::CalcTextSize(line.c_str()).x, 800.0f)
        << "the line alone is wider than the window";
    // The box is kept on the screen; what it holds must fit it, not run past its edge.
    EXPECT_LE(window->ContentSize.x, window->Size.x);
    EXPECT_LE(window->Pos.x + window->Size.x, 800.0f);
}

}  // namespace
