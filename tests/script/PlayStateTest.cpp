// The play state record: its size, where its fields lie, and a save-and-load round trip.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "script/PlayState.h"
#include "tests/script/SjisFixture.h"

namespace {

using script::kPlayStateSize;

// Reads four bytes as a little-endian 32-bit value: the bytes D2 04 00 00 give 1234. The top byte
// is widened to uint32 before the shift by 24, so a byte of 0x80 or more gives a negative result
// through the final cast instead of overflowing int.
std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t offset) {
    return static_cast<std::int32_t>(b[offset] | (b[offset + 1] << 8) | (b[offset + 2] << 16) |
                                     (std::uint32_t{b[offset + 3]} << 24));
}

// Each field gets a distinct nonzero value, so a field written at the wrong offset shows up as a
// mismatch in the offset test.
std::unique_ptr<script::PlayState> Filled() {
    auto s = std::make_unique<script::PlayState>();
    s->scriptName.Assign("chapter2.txt");
    s->lineIndex = 1234;
    s->callDepth = 2;
    s->callStack[1].file.Assign("sub.txt");
    s->callStack[1].line = 77;
    s->choiceMode = 1;
    s->textChoices[4].number = 4;
    s->textChoices[4].label.Assign("L4");
    s->textChoices[4].text.Assign(Sjis("選ぶ"));
    s->textChoiceShown = 3;
    s->maskChoices[15].kind = 1;
    s->maskChoices[15].blue = 3;
    s->maskChoiceCount = 1;
    s->sceneName.Assign(Sjis("第一話"));
    s->sysLock = 1;
    s->syncStart = 0xFEDCBA98u;
    s->currentWindow = 2;
    s->windows[2].settings.red = 9;
    s->windows[2].settings.charHeight = 24;
    s->windows[2].picture.Assign("win.bmp");
    s->windows[2].priority = 7;
    s->windows[2].speakerIndex = 5;
    s->windows[2].voices[1].Assign("v01.ogg");
    s->windows[2].page.chars[3].x = 0xAB;
    s->channels[7].file.Assign("voice.wav");
    s->channels[7].loop = 1;
    s->nextScene.negative = 0xCD;
    s->imagePool[0].refCount = 0xEF;
    s->weather.snowOn = 1;
    s->weather.snowCount = 50;
    s->weather.snowPicture.Assign("yuki2.bmp");
    s->weather.leafMaskDepth = -1.5f;
    s->weather.wind[2] = 0.25f;
    s->weather.mask.Assign("mask.bmp");
    return s;
}

TEST(PlayState, IsWrittenAsARecordOf66536Bytes) {
    static_assert(kPlayStateSize == 66536);
    std::size_t end = 0;
    // Only the last span's end is kept, so this check relies on kPlayStateLayout being listed in
    // offset order, with the last entry ending at the record's size.
    for (const script::FieldSpan& f : script::kPlayStateLayout) end = f.offset + f.size;
    EXPECT_EQ(kPlayStateSize, end);
    // The buffer is filled with 0x5A first, so a zero in the final byte shows WritePlayState wrote
    // that byte itself.
    std::vector<std::uint8_t> bytes(kPlayStateSize, 0x5A);
    script::WritePlayState(*Filled(), std::span<std::uint8_t, kPlayStateSize>(bytes));
    EXPECT_EQ(0, bytes[kPlayStateSize - 1]) << "the spare range is zero";
}

TEST(PlayState, FieldsLieAtTheirOffsets) {
    std::vector<std::uint8_t> b(kPlayStateSize);
    script::WritePlayState(*Filled(), std::span<std::uint8_t, kPlayStateSize>(b));
    EXPECT_EQ("chapter2.txt", std::string(reinterpret_cast<const char*>(b.data())));
    EXPECT_EQ(1234, I32At(b, 32));
    EXPECT_EQ(2, I32At(b, 36));
    // The call stack starts at offset 40 with 264-byte entries. Entry 1 starts at 304, and its
    // line field lies 260 bytes in, at 564.
    EXPECT_EQ("sub.txt", std::string(reinterpret_cast<const char*>(&b[40 + 264])));
    EXPECT_EQ(77, I32At(b, 40 + 264 + 260));
    // Text choices are 184 bytes each from 26444, so choice 4 starts at 27180. Its one-byte number
    // is at +1 and its label at +2.
    const std::size_t choice4 = 26444 + 4 * 184;
    EXPECT_EQ(4, b[choice4 + 1]);
    EXPECT_EQ("L4", std::string(reinterpret_cast<const char*>(&b[choice4 + 2])));
    // Mask choices are 37 bytes each, so choice 15 starts at 27927. Its kind is the first byte and
    // its blue value the last byte.
    const std::size_t mask15 = 27372 + 15 * 37;
    EXPECT_EQ(1, b[mask15]);
    EXPECT_EQ(3, b[mask15 + 36]);
    EXPECT_EQ(static_cast<std::int32_t>(0xFEDCBA98u), I32At(b, 28052));
    // Windows are 7680 bytes each from 28064, so window 2 starts at 43424.
    const std::size_t window2 = 28064 + 2 * 7680;
    EXPECT_EQ(9, b[window2]);
    EXPECT_EQ(24, I32At(b, window2 + 16));
    // Filled sets no font, yet this text is present in the written record.
    EXPECT_EQ(Sjis("ＭＳ ゴシック"), std::string(reinterpret_cast<const char*>(&b[window2 + 20])));
    EXPECT_EQ(7, b[window2 + 92]);
    EXPECT_EQ(5, I32At(b, window2 + 128));
    EXPECT_EQ("v01.ogg", std::string(reinterpret_cast<const char*>(&b[window2 + 132 + 32])));
    // Page characters are 28 bytes each from +228, so character 3's x lies at +312.
    EXPECT_EQ(0xAB, b[window2 + 228 + 3 * 28]);
    EXPECT_EQ(-1, I32At(b, 28064 + 128)) << "window 0 has no speaker";
    EXPECT_EQ("voice.wav", std::string(reinterpret_cast<const char*>(&b[51104 + 7 * 40])));
    EXPECT_EQ(1, I32At(b, 51104 + 7 * 40 + 36));
    EXPECT_EQ(0xCD, b[52228 + 800]);
    EXPECT_EQ(0xEF, b[53672]);
    EXPECT_EQ(1, I32At(b, 58480));
    EXPECT_EQ(50, I32At(b, 58484));
    EXPECT_EQ("yuki2.bmp", std::string(reinterpret_cast<const char*>(&b[58492])));
    EXPECT_EQ(std::bit_cast<std::int32_t>(-1.5f), I32At(b, 58524 + 12));
    // Filled sets no camera position, yet z is written as -2.0.
    EXPECT_EQ(std::bit_cast<std::int32_t>(-2.0f), I32At(b, 58540 + 8)) << "the camera's z";
    EXPECT_EQ(std::bit_cast<std::int32_t>(0.25f), I32At(b, 58540 + 32));
    EXPECT_EQ("mask.bmp", std::string(reinterpret_cast<const char*>(&b[58576])));
}

// Writing the loaded state again and comparing whole buffers checks every field, not just the spot
// checks below.
TEST(PlayState, ReadsBackWhatWasWritten) {
    std::vector<std::uint8_t> first(kPlayStateSize);
    std::vector<std::uint8_t> second(kPlayStateSize);
    script::WritePlayState(*Filled(), std::span<std::uint8_t, kPlayStateSize>(first));
    auto loaded = std::make_unique<script::PlayState>();
    script::ReadPlayState(std::span<const std::uint8_t, kPlayStateSize>(first), loaded.get());
    script::WritePlayState(*loaded, std::span<std::uint8_t, kPlayStateSize>(second));
    EXPECT_EQ(first, second);
    EXPECT_EQ("sub.txt", loaded->callStack[1].file.View());
    EXPECT_EQ(Sjis("選ぶ"), loaded->textChoices[4].text.View());
}

TEST(PlayState, DamagedValuesAreBroughtIntoRange) {
    // With every byte 0xFF, each int32 reads as -1 and each float is not a number. The reader must
    // bring these into range.
    std::vector<std::uint8_t> b(kPlayStateSize, 0xFF);
    auto s = std::make_unique<script::PlayState>();
    script::ReadPlayState(std::span<const std::uint8_t, kPlayStateSize>(b), s.get());
    EXPECT_EQ(0, s->callDepth);  // -1 read
    EXPECT_EQ(0, s->lineIndex);
    EXPECT_EQ(0, s->currentWindow);
    EXPECT_EQ(0, s->maskChoiceCount);
    // The 32-byte name field keeps 31 characters plus its terminator.
    EXPECT_EQ(31u, s->scriptName.View().size()) << "texts keep their terminating NUL";
    EXPECT_EQ(0, s->weather.snowCount);
    // The snow period's floor is 1, not 0.
    EXPECT_EQ(1, s->weather.snowPeriod);
    EXPECT_EQ(0.0f, s->weather.cameraPosition[0]) << "not a number";
    // 0x7F7F7F7F is a large positive int and a finite float near 3.4e38. Each is clamped to its
    // field's maximum, such as 99 for callDepth and 1.0e4 for wind.
    std::fill(b.begin(), b.end(), 0x7F);
    script::ReadPlayState(std::span<const std::uint8_t, kPlayStateSize>(b), s.get());
    EXPECT_EQ(99, s->callDepth);
    EXPECT_EQ(2, s->currentWindow);
    EXPECT_EQ(2, s->choiceMode);
    EXPECT_EQ(1000, s->weather.rainCount);
    EXPECT_EQ(2, s->weather.leafKind);
    EXPECT_EQ(1.0e4f, s->weather.wind[1]);
}

}  // namespace
