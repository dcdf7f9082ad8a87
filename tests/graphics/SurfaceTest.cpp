// Surface creation, registration, pictures from files, the dirty rectangle, the paint hook and
// restoring lost surfaces.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/ErrorLog.h"
#include "graphics/Bmp.h"
#include "graphics/DirectDrawManager.h"
#include "platform/Files.h"
#include "platform/WinDefs.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// Each test runs once per mode in gt::kModes. SetUp writes the one picture file that several tests
// load.
class SurfaceTest : public ::testing::TestWithParam<gt::Mode> {
  protected:
    // The pixel bytes go blue, green, red for each pixel, nine bytes to a row, so the first pixel
    // reads back as 30,20,10 and the last as 9,8,7. The alpha bytes give 255 at the first pixel
    // and 3 at the last.
    void SetUp() override {
        gt::UseMode(GetParam());
        // A 3 x 2 picture with an alpha plane, as a loose file.
        const std::uint8_t pixels[] = {10, 20, 30, 40, 50, 60, 70, 80, 90,
                                       1,  2,  3,  4,  5,  6,  7,  8,  9};
        const std::uint8_t alpha[] = {255, 128, 0, 1, 2, 3};
        path = dir.Path("picture.bmp");
        ASSERT_TRUE(platform::WriteFileAtomic(path, bmp::Encode(3, 2, pixels, 9, alpha)));
    }
    gt::Channels ch() const { return gt::ChannelsOf(GetParam().format); }
    // Checks the picture's corner pixels, its alpha plane and hasAlpha. It is used after a plain
    // load, after a restore from a lost state and after a reload, to show that each one brings
    // back the file's content.
    void ExpectPicture(CDirectDrawSurface& s) {
        ASSERT_EQ(s.Width(), 3);
        EXPECT_EQ(gt::GetPixel(s, 0, 0), gt::PackColour(ch(), 30, 20, 10));
        EXPECT_EQ(gt::GetPixel(s, 2, 1), gt::PackColour(ch(), 9, 8, 7));
        EXPECT_EQ(s.alpha.Row(0)[0], 255);
        EXPECT_EQ(s.alpha.Row(1)[2], 3);
        EXPECT_EQ(s.hasAlpha, 1);
    }
    ScopedTempDir dir;
    std::string path;
};

TEST_P(SurfaceTest, BlankSurfacesAreRegisteredAndEmpty) {
    // Count is read here and compared after the scope, so the check holds whatever other surfaces
    // are registered.
    std::size_t before = DirectDrawManager().Count();
    {
        CDirectDrawSurface s;
        EXPECT_FALSE(s.HasPixels());
        ASSERT_EQ(s.Create(7, 5), 0);
        EXPECT_EQ(s.pixelFormat, GetParam().format);
        EXPECT_EQ(s.Width(), 7);
        EXPECT_EQ(s.Height(), 5);
        EXPECT_EQ(s.memoryCaps, kSystemMemory);
        EXPECT_TRUE(DirectDrawManager().IsRegistered(&s));
        EXPECT_EQ(gt::Snapshot(s), std::vector<std::uint32_t>(35, 0));
        EXPECT_EQ(s.alpha.width, 7);
        // The fill makes the later all-zero snapshot show that Release followed by a new Create
        // starts from cleared pixels.
        s.FillRect(0, 0, 7, 5, 1, 2, 3);
        // A second creation keeps the pixels (1 with a display format, 0 for a DIB).
        EXPECT_EQ(s.Create(9, 9), GetParam().dib ? 0 : 1);
        EXPECT_EQ(s.Width(), 7);
        s.Release();
        EXPECT_FALSE(s.HasPixels());
        EXPECT_FALSE(DirectDrawManager().IsRegistered(&s));
        ASSERT_EQ(s.Create(2, 2), 0);
        EXPECT_EQ(gt::Snapshot(s), std::vector<std::uint32_t>(4, 0));
    }
    EXPECT_EQ(DirectDrawManager().Count(), before);  // the destructor unregisters
}

TEST_P(SurfaceTest, PicturesAreConvertedToTheDisplayFormat) {
    CDirectDrawSurface s;
    ASSERT_EQ(DirectDrawManager().CreateSurfaceFromFile(s, path, 0), 0);
    ExpectPicture(s);
    EXPECT_EQ(s.SourceName(), path);
    CDirectDrawSurface missing;
    // A missing file returns 1 and leaves the surface without pixels and unregistered.
    EXPECT_EQ(missing.CreateFromFile(path + ".none", nullptr), 1);
    EXPECT_FALSE(missing.HasPixels());
    EXPECT_FALSE(DirectDrawManager().IsRegistered(&missing));
}

TEST_P(SurfaceTest, DirtyRectangleIsTheUnionOfWhatWasDrawn) {
    CDirectDrawSurface s, source;
    ASSERT_EQ(s.Create(40, 30), 0);
    ASSERT_EQ(source.Create(10, 10), 0);
    EXPECT_FALSE(s.IsDirty());
    // The fill clips to columns 0 to 4 and rows 2 to 4, and the blit clips to columns 30 to 39 and
    // rows 20 to 29. Rectangles are left, top, right, bottom, with right and bottom exclusive, so
    // the union is {0, 2, 40, 30}.
    s.FillRect(-5, 2, 10, 3, 1, 1, 1);
    s.Blt(30, 20, 20, 20, source, 0, 0, BlendCopy);
    if (GetParam().dib) {
        EXPECT_FALSE(s.IsDirty());  // the DIB twins do not track it
        return;
    }
    EXPECT_EQ(s.GetDirty(), (Rect{0, 2, 40, 30}));
    s.ClearDirty();
    s.Blt(100, 100, 5, 5, source, 0, 0, BlendCopy);  // nothing drawn, nothing added
    EXPECT_FALSE(s.IsDirty());
    s.Blt(3, 4, 2, 2, source, 0, 0, BlendAlpha);
    EXPECT_EQ(s.GetDirty(), (Rect{3, 4, 5, 6}));

    Rect r{};
    UnionRect(r, Rect{5, 5, 6, 6});  // an all-zero rectangle is replaced, not grown
    EXPECT_EQ(r, (Rect{5, 5, 6, 6}));
}

TEST_P(SurfaceTest, PaintMessagePresentsTheBackBuffer) {
    int flips = 0;
    // The flip hook counts presents. It is cleared at the end because the lambda captures this
    // test's local counter.
    DirectDrawManager().flip = [&] { ++flips; };
    CDirectDrawSurface s;
    ASSERT_EQ(s.Create(8, 6), 0);
    s.HandleMessage(platform::WM_PAINT);
    EXPECT_EQ(flips, GetParam().dib ? 1 : 0);  // only the back buffer repaints
    s.repaintOnPaint = 1;
    s.HandleMessage(platform::WM_PAINT);
    // WM_PAINT + 1 is not a paint message and adds no flip.
    s.HandleMessage(platform::WM_PAINT + 1);
    EXPECT_EQ(flips, GetParam().dib ? 2 : 1);
    if (!GetParam().dib) {
        EXPECT_EQ(s.GetDirty(), (Rect{0, 0, 8, 6}));
    }
    DirectDrawManager().flip = nullptr;
}

TEST_P(SurfaceTest, LostSurfacesComeBackWithTheirPictureOrEmpty) {
    CDirectDrawSurface blank, picture, kept;
    ASSERT_EQ(blank.Create(4, 3), 0);
    ASSERT_EQ(picture.CreateFromFile(path, nullptr), 0);
    ASSERT_EQ(kept.Create(2, 2), 0);
    blank.FillRect(0, 0, 4, 3, 9, 9, 9);
    blank.alpha.Fill(7);
    blank.repaintOnPaint = 1;
    picture.FillRect(0, 0, 3, 2, 9, 9, 9);
    kept.FillRect(0, 0, 2, 2, 9, 9, 9);
    auto keptPixels = gt::Snapshot(kept);

    // Only blank and picture are marked lost, and CheckSurfaceLost restores only lost surfaces.
    blank.SetLost();
    picture.SetLost();
    ErrorLog().Write("");
    DirectDrawManager().CheckSurfaceLost();
    EXPECT_EQ(gt::Snapshot(kept), keptPixels);  // not lost: untouched
    if (GetParam().dib) {
        EXPECT_EQ(blank.Restore(), 0);  // DIB sections are never lost
        return;
    }
    EXPECT_EQ(ErrorLog().GetLastMessage(), "Restore DDERR_WRONGMODE");
    EXPECT_FALSE(blank.IsLost());
    // A blank surface comes back at its old size with repaintOnPaint kept but its pixels and alpha
    // zeroed. A picture is read again from its file, which undoes the fill.
    EXPECT_EQ(blank.Width(), 4);
    EXPECT_EQ(blank.repaintOnPaint, 1);
    EXPECT_EQ(gt::Snapshot(blank), std::vector<std::uint32_t>(12, 0));
    EXPECT_EQ(blank.alpha.Row(0)[0], 0);
    ExpectPicture(picture);
    EXPECT_TRUE(DirectDrawManager().IsRegistered(&blank));
    EXPECT_TRUE(DirectDrawManager().IsRegistered(&picture));

    // A display change recreates every surface without asking.
    kept.FillRect(0, 0, 2, 2, 9, 9, 9);
    DirectDrawManager().Reload();
    EXPECT_EQ(gt::Snapshot(kept), std::vector<std::uint32_t>(4, 0));
    ExpectPicture(picture);
}

TEST_P(SurfaceTest, LostVideoMemoryCannotBeLocked) {
    if (GetParam().dib) GTEST_SKIP() << "DIB mode has no video memory";
    CDirectDrawSurface video, source;
    ASSERT_EQ(video.Create(4, 4, kVideoMemory), 0);
    ASSERT_EQ(source.Create(4, 4), 0);
    EXPECT_EQ(video.memoryCaps, kVideoMemory);
    // While lost, the surface cannot be locked either as a target or as a source. CheckSurfaceLost
    // restores it, so the same blit then succeeds.
    video.SetLost();
    EXPECT_EQ(video.Blt(0, 0, 4, 4, source, 0, 0, BlendCopy), BltResult::TargetLock);
    EXPECT_EQ(source.InnerAlphaBlt(0, 0, 4, 4, video, 0, 0), BltResult::SourceLock);
    DirectDrawManager().CheckSurfaceLost();
    EXPECT_EQ(video.Blt(0, 0, 4, 4, source, 0, 0, BlendCopy), BltResult::Done);
}

TEST_P(SurfaceTest, HugeCoordinatesDrawNothing) {
    CDirectDrawSurface s, source;
    ASSERT_EQ(s.Create(8, 8), 0);
    ASSERT_EQ(source.Create(8, 8), 0);
    source.FillRect(0, 0, 8, 8, 255, 255, 255);
    // A start near INT_MAX, a source at INT_MIN and extents of INT_MAX on either side are all
    // refused with TargetLock.
    EXPECT_EQ(s.Blt(INT_MAX - 2, 0, 8, 8, source, 0, 0, BlendCopy), BltResult::TargetLock);
    EXPECT_EQ(s.Blt(0, 0, INT_MAX, INT_MAX, source, INT_MIN, INT_MIN, BlendCopy),
              BltResult::TargetLock);
    EXPECT_EQ(s.Blt(INT_MIN, INT_MIN, INT_MAX, INT_MAX, source, 0, 0, BlendCopy),
              BltResult::TargetLock);
    s.FillRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1, 1, 1);
    EXPECT_EQ(s.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xFFFFFF),
              BltResult::Done);  // the diagonal
    EXPECT_EQ(s.ZoomAlphaBlt(INT_MAX - 4, 0, source, 4096), BltResult::NoSurface);
    // Pixel (1, 0) lies off the diagonal, so it shows that the refused blits, the fill and the
    // zoom left it at the zero it was created with.
    EXPECT_EQ(gt::GetPixel(s, 1, 0), 0u);
}

std::string ModeName(const testing::TestParamInfo<gt::Mode>& param) {
    return param.param.Name();
}

INSTANTIATE_TEST_SUITE_P(AllModes, SurfaceTest, testing::ValuesIn(gt::kModes), ModeName);

}  // namespace
