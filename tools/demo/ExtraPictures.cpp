// The sample game's extras: the story's event pictures that only the gallery names besides the
// story, and the screens of the CG gallery, the scene replay and the music room with their parts
// sheets. Thumbnails are the gallery's and the scenes' own pictures, scaled down.
#include <algorithm>
#include <string>

#include "tools/demo/Pictures.h"

namespace {

const Rgba kGlass = Hex(0x101830, 0.55f);
const Rgba kInk = Hex(0xD8E0F8);
const Rgba kGold = Hex(0xFFE9A8);
const Rgba kDigitGround = Hex(0x0C1226);

class Scatter {
  public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return ((state_ >> 8) & 0xFFFFFF) / 16777216.0f;
    }

  private:
    std::uint32_t state_;
};

void Stars(Canvas& c, std::uint32_t seed, int count, float yMax) {
    Scatter s(seed);
    for (int i = 0; i < count; ++i) {
        const float r = 0.6f + s.Next() * 1.4f;
        c.Ellipse(s.Next() * c.Width(), s.Next() * yMax, r, r,
                  Rgba{1, 1, 0.9f, 0.5f + s.Next() * 0.5f}, 1.2f);
    }
}

void Sea(Canvas& c, float top, const Rgba& deep, const Rgba& glitter, std::uint32_t seed) {
    c.RoundRect(0, top, static_cast<float>(c.Width()), c.Height() - top, 0, deep, 0);
    Scatter s(seed);
    for (int i = 0; i < c.Width() / 6; ++i) {
        const float y = top + 6 + s.Next() * (c.Height() - top - 6);
        c.RoundRect(s.Next() * c.Width(), y, 14 + s.Next() * 40, 2, 1, glitter);
    }
}

// The lighthouse on the cliff at dusk, its beam over the sea.
Canvas Lighthouse() {
    Canvas c(800, 600);
    c.VerticalGradient(Hex(0x2B3A6B), Hex(0xF0A868), 0, 380);
    Sea(c, 380, Hex(0x2A3A66), Hex(0xF8C890, 0.6f), 21);
    c.Polygon({{420, 600}, {520, 330}, {800, 300}, {800, 600}}, Hex(0x3A2E3E), 2);
    c.Polygon({{600, 130}, {580, 400}, {660, 400}, {640, 130}}, Hex(0xEDE6DA), 2);
    for (int band = 0; band < 3; ++band)
        c.RoundRect(584, 190 + band * 70.0f, 72, 22, 0, Hex(0xB84B5B), 1);
    c.RoundRect(592, 96, 56, 40, 4, Hex(0xFFE9A8));
    c.Polygon({{586, 96}, {620, 64}, {654, 96}}, Hex(0x3A2E3E));
    c.Polygon({{620, 110}, {0, 40}, {0, 200}}, Hex(0xFFF1C8, 0.22f), 30);
    c.Ellipse(620, 114, 60, 60, Hex(0xFFF1C8, 0.4f), 50);
    c.Grain(0.01f, 22);
    return c;
}

// The harbour at night, wider than the screen: boats with lanterns along the quay.
Canvas Harbour() {
    Canvas c(1400, 600);
    c.VerticalGradient(Hex(0x070B1E), Hex(0x2A3566), 0, 360);
    Stars(c, 23, 300, 320);
    Sea(c, 360, Hex(0x0E1634), Hex(0xFFD98A, 0.45f), 24);
    c.RoundRect(0, 500, 1400, 100, 0, Hex(0x3A3340), 0);
    Scatter s(25);
    for (int i = 0; i < 8; ++i) {
        const float x = 60 + i * 170.0f + s.Next() * 40;
        const float y = 420 + s.Next() * 40;
        c.Polygon({{x, y}, {x + 120, y}, {x + 100, y + 30}, {x + 16, y + 30}}, Hex(0x4A2F2A));
        c.Line({x + 60, y}, {x + 60, y - 120}, 4, Hex(0x2A2030));
        c.Polygon({{x + 64, y - 110}, {x + 110, y - 20}, {x + 64, y - 20}}, Hex(0xD8D0C0, 0.85f));
        c.Ellipse(x + 20, y - 10, 22, 22, Hex(0xFFD98A, 0.3f), 18);
        c.Ellipse(x + 20, y - 10, 6, 6, Hex(0xFFF2C8), 2);
    }
    c.Grain(0.008f, 26);
    return c;
}

// Paper lanterns rising over the town: low while they start, high over the roofs after.
Canvas Lanterns(float rise) {
    Canvas c(800, 600);
    c.VerticalGradient(Hex(0x0A0F26), Hex(0x3A3566), 0, 600);
    Stars(c, 27, 160, 400);
    for (int i = 0; i < 9; ++i) {
        const float x = 40 + i * 95.0f;
        c.Polygon(
            {{x, 600}, {x, 470 + (i % 3) * 20.0f}, {x + 45, 430}, {x + 90, 470}, {x + 90, 600}},
            Hex(0x1A1830));
    }
    Scatter s(28);
    for (int i = 0; i < 22; ++i) {
        const float x = s.Next() * 800;
        const float y = 560 - rise * (120 + s.Next() * 380);
        const float r = 8 + s.Next() * 10;
        c.Ellipse(x, y, r * 3, r * 3, Hex(0xFFB860, 0.18f), r * 2);
        c.RoundRect(x - r * 0.7f, y - r, r * 1.4f, r * 2, r * 0.5f, Hex(0xFFC870));
    }
    c.Grain(0.008f, 29);
    return c;
}

// The falling stars over the sea, seen from the shore.
Canvas FallingStars() {
    Canvas c(800, 600);
    c.VerticalGradient(Hex(0x050818), Hex(0x1E2850), 0, 420);
    Stars(c, 31, 320, 420);
    Scatter s(32);
    for (int i = 0; i < 7; ++i) {
        const float x = 100 + s.Next() * 600, y = 40 + s.Next() * 200;
        c.Line({x, y}, {x - 120, y + 60}, 2, Hex(0xFFF4D8, 0.7f));
        c.Ellipse(x, y, 3, 3, Hex(0xFFFFFF), 1);
    }
    Sea(c, 420, Hex(0x0A1030), Hex(0xC8D4F0, 0.4f), 33);
    c.Polygon({{0, 600}, {0, 520}, {300, 500}, {800, 560}, {800, 600}}, Hex(0x2A2438));
    c.Grain(0.008f, 34);
    return c;
}

// Two figures under the moon on the hill, hands almost touching.
Canvas Promise() {
    Canvas c(800, 600);
    c.VerticalGradient(Hex(0x101838), Hex(0x5A4A8A), 0, 600);
    Stars(c, 35, 200, 380);
    c.Ellipse(400, 200, 150, 150, Hex(0xDDE6FF, 0.2f), 100);
    c.Ellipse(400, 200, 70, 70, Hex(0xF4F1DC), 2);
    c.Polygon({{0, 600}, {0, 470}, {400, 430}, {800, 470}, {800, 600}}, Hex(0x141024));
    const Rgba figure = Hex(0x0A0818);
    for (float x : {340.0f, 460.0f}) {
        c.Ellipse(x, 300, 22, 26, figure);
        c.Polygon({{x - 34, 440}, {x - 20, 330}, {x + 20, 330}, {x + 34, 440}}, figure);
    }
    c.Line({360, 370}, {440, 370}, 8, figure);
    c.Grain(0.008f, 36);
    return c;
}

// `source`'s 800 x 600 view at (x, y), scaled down to w x h by averaging.
Canvas Thumbnail(const Canvas& source, int x, int y, int w, int h) {
    Canvas out(w, h, Hex(0x000000));
    const int cellW = 800 / w, cellH = 600 / h;
    for (int ty = 0; ty < h; ++ty) {
        for (int tx = 0; tx < w; ++tx) {
            Rgba sum{0, 0, 0, 0};
            for (int dy = 0; dy < cellH; ++dy) {
                for (int dx = 0; dx < cellW; ++dx) {
                    const int sx = std::min(x + tx * cellW + dx, source.Width() - 1);
                    const int sy = std::min(y + ty * cellH + dy, source.Height() - 1);
                    const Rgba& p = source.At(sx, sy);
                    sum = Rgba{sum.r + p.r, sum.g + p.g, sum.b + p.b, 1};
                }
            }
            const float n = static_cast<float>(cellW * cellH);
            out.At(tx, ty) = Rgba{sum.r / n, sum.g / n, sum.b / n, 1};
        }
    }
    return out;
}

const Canvas& Find(const std::vector<DemoPicture>& pictures, const std::string& name) {
    const auto it =
        std::ranges::find_if(pictures, [&](const DemoPicture& p) { return p.name == name; });
    return it->canvas;
}

// The night sky of the title behind every extra screen, with the screen's name.
Canvas ExtraBackground(const std::vector<DemoPicture>& pictures, const char* title) {
    Canvas c(800, 600);
    c.Draw(Find(pictures, "bg_night.bmp"), 0, -200);
    c.RoundRect(0, 0, 800, 600, 0, Hex(0x070B1E, 0.35f), 0);
    c.Text(title, 34, 40, 40, Hex(0xFFF4D8), true);
    c.RoundRect(40, 88, 420, 2, 1, Hex(0xFFE9A8, 0.6f));
    return c;
}

// The page number's box: "page / pages" between the digits the screen draws.
void PageBox(Canvas& c) {
    c.RoundRect(548, 72, 130, 34, 6, kGlass, 2);
    c.Text("頁", 18, 560, 80, kInk);
    c.RoundRect(605, 79, 28, 20, 0, kDigitGround, 0);
    c.RoundRect(638, 79, 28, 20, 0, kDigitGround, 0);
    c.Text("/", 18, 632, 79, kInk);
}

// A frame for each item; a locked item leaves the frame with its question mark.
void ItemFrames(Canvas& c, int columns, int rows, int x0, int y0, int dx, int dy, int w, int h) {
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float x = static_cast<float>(x0 + dx * column);
            const float y = static_cast<float>(y0 + dy * row);
            c.RoundRect(x - 6, y - 6, w + 12.0f, h + 12.0f, 8, kGlass, 2);
            c.RoundRect(x, y, static_cast<float>(w), static_cast<float>(h), 2, Hex(0x1A2448), 1);
            c.CentredText("？", 40, x + w / 2.0f, y + h / 2.0f - 24, Hex(0x5A6690));
        }
    }
}

// One button of "parts.bmp": plain or lit.
Canvas Button(const char* label, bool lit) {
    Canvas b(70, 27, Hex(0x000000, 0));
    b.RoundRect(0, 0, 70, 27, 0, kDigitGround, 0);
    if (lit) {
        b.VerticalGradient(Hex(0x2A3A7A), Hex(0x5A4A9A), 0, 27);
    }
    b.RoundRect(1, 1, 68, 25, 6, lit ? Hex(0xFFE9A8, 0.35f) : Hex(0x2A3466), 1.5f);
    b.CentredText(label, 18, 35, 3, lit ? Hex(0xFFF4D0) : kInk);
    return b;
}

// Buttons at x 0 (previous, next, return: lit, then plain) and the digits 12 x 20 at x 70.
Canvas Parts() {
    Canvas c(82, 200, kDigitGround);
    const char* const labels[] = {"前へ", "次へ", "戻る"};
    for (int i = 0; i < 6; ++i) c.Draw(Button(labels[i % 3], i < 3), 0, 27 * i);
    for (int d = 0; d < 10; ++d) c.CentredText(std::to_string(d), 18, 76, 20.0f * d + 1, kGold);
    return c;
}

Canvas GalleryScreen(const std::vector<DemoPicture>& pictures) {
    Canvas c = ExtraBackground(pictures, "ＣＧモード");
    ItemFrames(c, 3, 3, 120, 148, 220, 160, 120, 90);
    PageBox(c);
    return c;
}

Canvas ReplayScreen(const std::vector<DemoPicture>& pictures) {
    Canvas c = ExtraBackground(pictures, "回想モード");
    ItemFrames(c, 3, 2, 110, 198, 230, 190, 120, 90);
    PageBox(c);
    return c;
}

Canvas MusicScreen(const std::vector<DemoPicture>& pictures) {
    Canvas c = ExtraBackground(pictures, "音楽鑑賞");
    for (int t = 0; t < 20; ++t) {
        const float x = t < 10 ? 46 : 424;
        c.RoundRect(x, 139 + 40.0f * (t % 10), 332, 35, 6, Hex(0x101830, 0.3f), 2);
    }
    c.Draw(Button("戻る", false), 722, 76);
    return c;
}

// One gallery slot or scene: its picture's view at (x, y).
struct ThumbnailSource {
    const char* picture;
    int x, y;
};

Canvas ThumbnailSheet(const std::vector<DemoPicture>& pictures,
                      const std::vector<ThumbnailSource>& sources, int perRow) {
    const int rows = (static_cast<int>(sources.size()) + perRow - 1) / perRow;
    Canvas sheet(120 * perRow, 90 * rows, Hex(0x000000));
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const ThumbnailSource& s = sources[i];
        sheet.Draw(Thumbnail(Find(pictures, s.picture), s.x, s.y, 120, 90),
                   120 * static_cast<int>(i % perRow), 90 * static_cast<int>(i / perRow));
    }
    return sheet;
}

// The scene titles, 126 x 21 each, one under the other.
Canvas SceneTitles(const std::vector<const char*>& titles) {
    Canvas c(126, 21 * static_cast<int>(titles.size()), Hex(0x000000));
    for (std::size_t i = 0; i < titles.size(); ++i)
        c.CentredText(titles[i], 15, 63, 21.0f * i + 2, kInk);
    return c;
}

// The music room's labels: per track a row of three, normal, selected and playing, selected.
Canvas TrackLabels(const std::vector<const char*>& titles) {
    Canvas c(996, 35 * 20, Hex(0x000000));
    const Rgba grounds[] = {Hex(0x141C3A), Hex(0x5A4A9A), Hex(0x2A3A7A)};
    const char* const marks[] = {"", "♪", "‖"};
    for (std::size_t t = 0; t < titles.size(); ++t) {
        for (int look = 0; look < 3; ++look) {
            const float x = 332.0f * look, y = 35.0f * t;
            c.RoundRect(x, y, 332, 35, 0, Hex(0x0C1226), 0);
            c.RoundRect(x + 1, y + 1, 330, 33, 8, grounds[look], 1.5f);
            c.Text(titles[t], 20, x + 40, y + 6, look == 1 ? Hex(0xFFF4D0) : kInk);
            c.Text(marks[look], 20, x + 12, y + 6, kGold);
        }
    }
    return c;
}

}  // namespace

std::vector<DemoPicture> PaintExtraPictures(const std::vector<DemoPicture>& painted) {
    std::vector<DemoPicture> out;
    auto add = [&](std::string name, Canvas canvas) {
        out.push_back(DemoPicture{std::move(name), std::move(canvas), false});
    };
    add("ev_beacon.bmp", Lighthouse());
    add("ev_harbour.bmp", Harbour());
    add("ev_lantern1.bmp", Lanterns(0.25f));
    add("ev_lantern2.bmp", Lanterns(1.0f));
    add("ev_stars.bmp", FallingStars());
    add("ev_promise.bmp", Promise());
    std::vector<DemoPicture> all = painted;
    all.insert(all.end(), out.begin(), out.end());
    add("mode_cg.bmp", GalleryScreen(all));
    add("mode_scene.bmp", ReplayScreen(all));
    add("mode_sound.bmp", MusicScreen(all));
    add("parts.bmp", Parts());
    // The gallery's slots in the order of "extra_cg.csv", each at its first picture's view.
    add("cg_parts.bmp", ThumbnailSheet(all,
                                       {{"bg_sky.bmp", 0, 0},
                                        {"bg_town.bmp", 0, 0},
                                        {"bg_room.bmp", 0, 0},
                                        {"bg_night.bmp", 0, 300},
                                        {"bg_forest.bmp", 0, 0},
                                        {"ev_beacon.bmp", 0, 0},
                                        {"ev_harbour.bmp", 0, 0},
                                        {"ev_lantern1.bmp", 0, 0},
                                        {"ev_stars.bmp", 0, 0},
                                        {"ev_promise.bmp", 0, 0}},
                                       9));
    // The scenes of "extra_mem.csv".
    add("scene_parts.bmp", ThumbnailSheet(all,
                                          {{"bg_sky.bmp", 0, 0},
                                           {"ev_beacon.bmp", 0, 0},
                                           {"ev_lantern2.bmp", 0, 0},
                                           {"ev_promise.bmp", 0, 0}},
                                          6));
    add("s_parts.bmp", SceneTitles({"宵刻の港", "灯台の上で", "灯籠流し", "星の約束"}));
    // The tracks of "extra_bgm.csv".
    add("sound_parts.bmp", TrackLabels({"夕暮れの港町", "灯台守の家", "石畳の坂道", "星灯り"}));
    return out;
}
