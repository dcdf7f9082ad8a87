// The player's presenter on SDL's offscreen video driver: what reaches the window surface for a
// presented rectangle, in the window and scaled full screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/sdl/SdlPresenter.h"
#include "platform/sdl/SdlUi.h"

namespace {

// Height of the menu bar the presenter is told to leave above the picture; the window is made 600
// + kBar tall so the 800 x 600 picture fits under it, and every read of the window adds kBar to
// the picture's y.
constexpr int kBar = 20;

class SdlPresenterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        window_ = SDL_CreateWindow("test", 0, 0, 800, 600 + kBar, 0);
        ASSERT_TRUE(window_);
        ui_ = std::make_unique<platform::SdlUi>(window_);
        presenter_ = std::make_unique<platform::SdlPresenter>(window_);
        // The first argument picks full screen (false here, windowed); kBar rows at the top are
        // kept for the bar.
        presenter_->SetLayout(false, kBar);
        // A 16-bit picture whose every pixel differs from its neighbours.
        pixels_.resize(800 * 600);
        for (int i = 0; i < 800 * 600; ++i)
            pixels_[i] = static_cast<std::uint16_t>(i * 2654435761u >> 7);
    }
    void TearDown() override {
        presenter_.reset();
        ui_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The stride 1600 is in bytes: 800 pixels of 2 bytes each in RGB565.
    platform::Picture Picture() const {
        return {reinterpret_cast<const std::uint8_t*>(pixels_.data()), 800, 600, 1600,
                platform::kPixels565};
    }
    // A pixel of the picture as the window surface holds it.
    std::uint32_t Expected(int x, int y) const { return Expected(pixels_, x, y); }
    // Converting the one source pixel with SDL_ConvertPixels into the surface's own format lets
    // the checks compare whole words whatever channel order the surface uses; the 4-byte output
    // relies on the 32-bit surface the first test asserts.
    std::uint32_t Expected(const std::vector<std::uint16_t>& picture, int x, int y) const {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        std::uint32_t out = 0;
        SDL_ConvertPixels(1, 1, SDL_PIXELFORMAT_RGB565, &picture[y * 800 + x], 2, s->format->format,
                          &out, 4);
        return out;
    }
    // The pitch is in bytes and may exceed width * 4, so rows are stepped by pitch / 4 words.
    std::uint32_t At(int x, int y) const {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    }
    // Right and bottom are exclusive: presenting 100..200 updates column 199 but not 200.
    void Show(int left, int top, int right, int bottom) {
        presenter_->Present(Picture(), left, top, right, bottom);
        presenter_->Compose(nullptr, false);
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<platform::SdlUi> ui_;
    std::unique_ptr<platform::SdlPresenter> presenter_;
    std::vector<std::uint16_t> pixels_;
};

TEST_F(SdlPresenterTest, TheWindowShowsThePictureUnderTheBarAndOnlyTheChangedRectangle) {
    // At and Expected read and write 4-byte words, so every check below depends on this.
    ASSERT_EQ(4, SDL_GetWindowSurface(window_)->format->BytesPerPixel);
    EXPECT_FALSE(presenter_->UsesGpu());
    Show(0, 0, 800, 600);
    for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {123, 456}}) {
        EXPECT_EQ(Expected(x, y), At(x, y + kBar)) << x << "," << y;
    }
    // The picture changes everywhere, but only one rectangle is presented.
    const std::vector<std::uint16_t> before = pixels_;
    // Inverting makes every pixel differ from its old value, so any window pixel that still equals
    // `before` was not copied.
    for (auto& p : pixels_) p = static_cast<std::uint16_t>(~p);
    // Columns 100..199 and rows 50..59 take the new picture; columns 99 and 200 and row 60 must
    // keep the old one.
    Show(100, 50, 200, 60);
    EXPECT_EQ(Expected(100, 50), At(100, 50 + kBar));
    EXPECT_EQ(Expected(199, 59), At(199, 59 + kBar));
    EXPECT_EQ(Expected(before, 99, 50), At(99, 50 + kBar));
    EXPECT_EQ(Expected(before, 200, 59), At(200, 59 + kBar));
    EXPECT_EQ(Expected(before, 100, 60), At(100, 60 + kBar));
}

TEST_F(SdlPresenterTest, FullScreenScalesWithTheAspectKeptOnBlack) {
    struct Screen {
        int width, height;
        SDL_Rect picture;
    };
    // 1600 x 1200 is exactly 4:3, so the picture fills it; 1600 x 1000 is bound by height, 1000 *
    // 4 / 3 = 1333 wide, centred at (1600 - 1333) / 2 = 133.
    const Screen screens[] = {{1600, 1200, {0, 0, 1600, 1200}}, {1600, 1000, {133, 0, 1333, 1000}}};
    for (const Screen& screen : screens) {
        // The trace label packs both sizes into one number, e.g. 1600 x 1000 gives 16001000.
        SCOPED_TRACE(screen.width * 10000 + screen.height);
        SDL_SetWindowSize(window_, screen.width, screen.height);
        presenter_->SetLayout(true, kBar);
        Show(0, 0, 800, 600);
        presenter_->Compose(nullptr, true);
        const SDL_Rect r = presenter_->PictureRect();
        EXPECT_EQ(screen.picture.x, r.x);
        EXPECT_EQ(screen.picture.w, r.w);
        EXPECT_EQ(screen.picture.h, r.h);
        for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}}) {
            // Rounding up gives the first window pixel showing picture pixel x: at width 1333, x =
            // 799 gives (799 * 1333 + 1332) / 800 = 1332, so window x 1465.
            const int sx = r.x + (x * r.w + r.w - 1) / 800;
            const int sy = r.y + (y * r.h + r.h - 1) / 600;
            EXPECT_EQ(Expected(x, y), At(sx, sy)) << x << "," << y;
        }
        if (r.x > 0) {
            // The band left of the picture, at x 132 for the 1333-wide case, must be black in its
            // low 24 bits.
            EXPECT_EQ(0u, At(r.x - 1, 500) & 0xFFFFFF);
        }
        // A changed rectangle reaches exactly its scaled place.
        for (auto& p : pixels_) p = static_cast<std::uint16_t>(p + 1);
        Show(10, 10, 11, 11);
        const int left = r.x + (10 * r.w + 799) / 800;
        const int top = r.y + (10 * r.h + 599) / 600;
        EXPECT_EQ(Expected(10, 10), At(left, top));
        EXPECT_NE(Expected(11, 10), At(r.x + (11 * r.w + 799) / 800, top));
    }
}

TEST_F(SdlPresenterTest, AWindowTwiceTheSizeShowsThePictureSharpOrSmooth) {
    // The left half black, the right half white: a hard edge between columns 399 and 400.
    for (int i = 0; i < 800 * 600; ++i) pixels_[i] = i % 800 < 400 ? 0 : 0xFFFF;
    // The area under the bar is exactly twice the picture in each direction.
    SDL_SetWindowSize(window_, 1600, 1200 + kBar);
    const std::uint32_t black = Expected(0, 0) & 0xFFFFFF;
    const std::uint32_t white = Expected(799, 0) & 0xFFFFFF;
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "sharp");
        presenter_->SetLayout(false, kBar, {2, 0, 0, false, smooth});
        Show(0, 0, 800, 600);
        presenter_->Compose(nullptr, true);
        const SDL_Rect r = presenter_->PictureRect();
        // Windowed, the picture starts right under the bar.
        EXPECT_EQ((std::vector<int>{0, kBar, 1600, 1200}), (std::vector<int>{r.x, r.y, r.w, r.h}));
        // Away from the edge the halves stay flat either way.
        EXPECT_EQ(black, At(200, kBar + 200) & 0xFFFFFF);
        EXPECT_EQ(white, At(1400, kBar + 200) & 0xFFFFFF);
        // At the edge sharp pixels stay black and white; smooth ones step through greys.
        const std::uint32_t left = At(799, kBar + 200) & 0xFFFFFF;
        const std::uint32_t right = At(800, kBar + 200) & 0xFFFFFF;
        if (smooth) {
            EXPECT_NE(black, left);
            EXPECT_NE(white, right);
            // Comparing one channel only: the smooth left pixel is the darker grey.
            EXPECT_LT(left & 0xFF, right & 0xFF);
        } else {
            EXPECT_EQ(black, left);
            EXPECT_EQ(white, right);
        }
    }
}

}  // namespace
