// The sample game's lesson screen at the lighthouse: the panels of the day, of the traveller's
// energy and qualities, of the lessons, and the lesson labels and end button in their normal
// and pressed looks. The screen lays these at fixed places, so each picture keeps its parts
// where the screen puts the texts and the rows.
#include <string>
#include <vector>

#include "tools/demo/Pictures.h"

namespace {

const Rgba kNavy = Hex(0x14203C, 0.88f);
const Rgba kGold = Hex(0xE8C872);
const Rgba kInk = Hex(0xF4EEDC);
const Rgba kKey = Hex(0x00FF00);  // the colour key: pure green is not drawn

// The rows of the lesson labels: top and height in the label pictures.
struct LabelRow {
    float top, height;
    const char* label;
};
const LabelRow kLabelRows[] = {{5, 14, "星図を読む"},     {20, 16, "星座を覚える"},
                               {54, 14, "舟を漕ぐ"},      {68, 16, "網をつくろう"},
                               {84, 16, "潮を読む"},      {102, 14, "歌をならう"},
                               {116, 16, "笛を吹く"},     {132, 16, "昔話を聞く"},
                               {150, 14, "灯りをみがく"}, {164, 16, "ひと休み"}};
constexpr float kLabelLeft = 36;
constexpr float kLabelWidth = 90;

// Sets every pixel of the rectangle to `colour`.
void Fill(Canvas& c, int x, int y, int w, int h, const Rgba& colour) {
    for (int py = y; py < y + h; ++py) {
        for (int px = x; px < x + w; ++px) c.At(px, py) = colour;
    }
}

// A frame with a gold rim and a translucent navy inside.
void Frame(Canvas& c, int x, int y, int w, int h) {
    c.RoundRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                static_cast<float>(h), 8, kGold);
    Fill(c, x + 3, y + 3, w - 6, h - 6, kNavy);
}

// Clears the rectangle, so the translucent box the screen lays under the panel shows.
void Hollow(Canvas& c, int x, int y, int w, int h) {
    Fill(c, x, y, w, h, Rgba{0, 0, 0, 0});
}

// The day: a rim around the screen's box, where the date and weekday are written.
Canvas DatePanel() {
    Canvas c(120, 60);
    Frame(c, 0, 0, 120, 60);
    Hollow(c, 3, 6, 114, 48);
    return c;
}

// The lighthouse's energy for the day, over the lessons panel's top.
Canvas EnergyPanel() {
    Canvas c(130, 210);
    Frame(c, 0, 0, 130, 78);
    c.CentredText("今日の灯台", 14, 65, 8, kGold);
    c.Text("げんき", 14, 10, 45, kInk);
    Hollow(c, 68, 39, 56, 29);
    return c;
}

// The traveller's qualities: names on the left, the screen's values in the box on the right.
Canvas QualityPanel() {
    static const char* const kNames[] = {"体力", "知恵", "友情", "好奇心", "勇気", "技術"};
    Canvas c(130, 210);
    Frame(c, 0, 0, 130, 210);
    for (int k = 0; k < 6; ++k) c.Text(kNames[k], 13, 8, 12 + 32.0f * static_cast<float>(k), kInk);
    Hollow(c, 68, 6, 56, 198);
    return c;
}

// The lessons' panel: the labels of the lessons on offer are laid over it.
Canvas LessonPanel() {
    Canvas c(130, 210);
    Frame(c, 0, 0, 130, 210);
    return c;
}

// Every lesson's label on its row, plain or pressed; the rest is the key colour.
Canvas Labels(bool pressed) {
    Canvas c(130, 180, kKey);
    for (const LabelRow& row : kLabelRows) {
        c.RoundRect(kLabelLeft, row.top, kLabelWidth, row.height, 3,
                    pressed ? kGold : Hex(0x2C3E6A), 0.01f);
        c.CentredText(row.label, 12, kLabelLeft + kLabelWidth / 2, row.top + (row.height - 12) / 2,
                      pressed ? Hex(0x14203C) : kInk);
    }
    return c;
}

Canvas EndButton(bool pressed) {
    Canvas c(130, 36, kKey);
    c.RoundRect(4, 3, 122, 30, 6, pressed ? kGold : Hex(0x6A4A2A), 0.01f);
    c.CentredText("今日はここまで", 14, 65, 10, pressed ? Hex(0x14203C) : kInk);
    return c;
}

}  // namespace

std::vector<DemoPicture> PaintTrainingPictures() {
    std::vector<DemoPicture> pictures;
    auto add = [&](std::string name, Canvas canvas, bool alpha) {
        pictures.push_back(DemoPicture{std::move(name), std::move(canvas), alpha});
    };
    add("日付.BMP", DatePanel(), true);
    add("白羽体力.BMP", EnergyPanel(), true);
    add("パラメータ.BMP", QualityPanel(), true);
    add("コマンドC.BMP", LessonPanel(), true);
    add("コマンドA.BMP", Labels(false), false);
    add("コマンドB.BMP", Labels(true), false);
    add("調教終了A.BMP", EndButton(false), false);
    add("調教終了B.BMP", EndButton(true), false);
    return pictures;
}
