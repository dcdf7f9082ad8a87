// The system data record's byte layout, its defaults and the sound settings taken from it.
#include <gtest/gtest.h>

#include <vector>

#include "base/Record.h"
#include "persist/SoundSettings.h"
#include "persist/SystemDataRecord.h"
#include "platform/Sjis.h"

namespace {

using persist::SystemData;

// Tests the system data record. The layout visitor must walk every field back to back over exactly
// 26972 bytes, and each field must encode little-endian at its offset and decode only from a
// buffer of that exact size. Further tests cover the defaults written with a speaker table,
// resetting with and without kept progress, text fields cut on character boundaries, and the
// per-channel sound settings taken from the record.
TEST(SystemDataRecordTest, TheLayoutCoversExactlyTheRecordsBytesInOrder) {
    SystemData record;
    std::size_t next = 0;
    int fields = 0;
    persist::VisitSystemDataLayout(record, [&](std::size_t offset, const auto& field) {
        EXPECT_EQ(next, offset) << "field " << fields;
        next = offset + base::kFieldSize<std::remove_cvref_t<decltype(field)>>;
        ++fields;
    });
    EXPECT_EQ(26972u, next);
    EXPECT_EQ(26972u, persist::EncodeSystemData(record).size());
}

TEST(SystemDataRecordTest, FieldsSitAtTheirOffsetsLittleEndianAndReadBack) {
    SystemData record;
    record.fullScreen = 1;
    record.speakerColours = 0xAB;
    record.textSpeed = 0x01020304;
    record.speakerColour[39] = 0x00C0FFEE;
    record.speakerName[1][0] = 'x';
    record.seVolume = -2;
    record.skipUnread = 0x11223344;
    record.saveLastSlot = 77;
    record.extraFlags[2047] = 0xDEADBEEF;
    record.variables[0] = -5;
    record.spareSwitch2 = 9;
    const std::vector<std::uint8_t> bytes = persist::EncodeSystemData(record);
    struct Case {
        std::size_t offset;
        std::uint32_t value;
    };
    // Negative values are stored as two's complement: -2 at 10696 reads 0xFFFFFFFE and -5 at 18964
    // reads 0xFFFFFFFB. extraFlags ends at 10772 + 2048 x 4 = 18964, exactly where variables
    // begins.
    const Case cases[] = {{0, 1},
                          {92, 0x01020304},
                          {116 + 39 * 4, 0x00C0FFEE},
                          {10696, 0xFFFFFFFE},
                          {10748, 0x11223344},
                          {10768, 77},
                          {10772 + 2047 * 4, 0xDEADBEEF},
                          {18964, 0xFFFFFFFB},
                          {26968, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(c.value, base::Read<std::uint32_t>(bytes, c.offset)) << c.offset;
    EXPECT_EQ(0xAB, bytes[36]);
    // speakerName entries are 260 bytes each, starting at offset 276, so name 1 starts at 536.
    EXPECT_EQ('x', bytes[276 + 260]);

    auto decoded = persist::DecodeSystemData(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(record, *decoded);
    // Any other size is not a system data record.
    EXPECT_FALSE(persist::DecodeSystemData(std::span(bytes).first(26971)));
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(persist::DecodeSystemData(longer));
}

TEST(SystemDataRecordTest, DefaultsAreWrittenAtTheirOffsetsWithTheSpeakerTable) {
    SystemData record;
    record.fontName.fill('z');  // no NUL: the defaults must end the face name
    // The 300-byte name is cut to 259 bytes, which leaves room for the NUL in its 260-byte field.
    // Speaker slot 2 stays empty, with colour 0.
    const SpeakerTable speakers = {{"Aoi", 0x0000FF}, {std::string(300, 'n'), 0x123456}};
    persist::ApplySystemDataDefaults(record, false, speakers);
    const std::vector<std::uint8_t> bytes = persist::EncodeSystemData(record);
    struct Case {
        std::size_t offset;
        std::uint32_t value;
    };
    const Case dwords[] = {
        {0, 0},     {4, 446},   {8, 324},     {12, 24},   {16, 18},    {20, 50},        {24, 300},
        {28, 600},  {32, 200},  {72, 1},      {76, 0},    {80, 1},     {84, 0},         {92, 3},
        {96, 0},    {100, 7},   {104, 7},     {108, 0},   {116, 0xFF}, {120, 0x123456}, {124, 0},
        {10676, 1}, {10680, 0}, {10692, 160}, {10696, 0}, {10728, 0},  {10732, 1},      {10736, 0},
        {10740, 1}, {10744, 0}, {10748, 0},   {10760, 0}, {26964, 1},  {26968, 1}};
    for (const Case& c : dwords)
        EXPECT_EQ(c.value, base::Read<std::uint32_t>(bytes, c.offset)) << c.offset;
    const std::vector<std::uint8_t> colours(bytes.begin() + 88, bytes.begin() + 92);
    EXPECT_EQ((std::vector<std::uint8_t>{255, 255, 255, 0}), colours);
    const std::vector<std::uint8_t> readColour(bytes.begin() + 112, bytes.begin() + 116);
    EXPECT_EQ((std::vector<std::uint8_t>{0, 255, 255, 0}), readColour);
    EXPECT_EQ("ＭＳ ゴシック", platform::SjisToUtf8(persist::FieldText(record.fontName)));
    EXPECT_EQ("Aoi", persist::FieldText(record.speakerName[0]));
    EXPECT_EQ(std::string(259, 'n'), persist::FieldText(record.speakerName[1]));
    EXPECT_EQ("", persist::FieldText(record.speakerName[2]));
}

TEST(SystemDataRecordTest, ResettingKeepsProgressOnlyWhenAsked) {
    SystemData played;
    played.textSpeed = 9;
    played.saveSortKey = 2;
    played.saveSortDirection = 1;
    played.saveLastSlot = 12;
    played.extraFlags[5] = 1;
    played.variables[7] = 42;
    played.reserved10708 = 3;

    SystemData kept = played;
    // With progress kept, textSpeed, saveSortKey and reserved10708 return to their defaults.
    // saveSortDirection, saveLastSlot, extraFlags and variables keep the played values.
    persist::ApplySystemDataDefaults(kept, true, {});
    EXPECT_EQ(3, kept.textSpeed);
    EXPECT_EQ(0, kept.saveSortKey);
    EXPECT_EQ(0, kept.reserved10708);
    EXPECT_EQ(1, kept.saveSortDirection);
    EXPECT_EQ(12, kept.saveLastSlot);
    EXPECT_EQ(1u, kept.extraFlags[5]);
    EXPECT_EQ(42, kept.variables[7]);

    SystemData cleared = played;
    // Without kept progress, the result equals a fresh record given the same defaults.
    persist::ApplySystemDataDefaults(cleared, false, {});
    SystemData fresh;
    persist::ApplySystemDataDefaults(fresh, false, {});
    EXPECT_EQ(fresh, cleared);
    EXPECT_EQ(0u, cleared.extraFlags[5]);
    EXPECT_EQ(0, cleared.variables[7]);
}

TEST(SystemDataRecordTest, TextFieldsAreCutOnCharacterBoundaries) {
    std::array<char, 4> field{};
    // The 4-byte field holds three bytes of text and a NUL. The two-byte character would need
    // bytes 2 and 3 plus the NUL, so it is dropped and "ab" remains. In the next call, the
    // character and z fill the three bytes and ! is cut.
    persist::SetFieldText(field, "ab\x82\xA0");  // two ASCII bytes then a two-byte character
    EXPECT_EQ("ab", persist::FieldText(field));
    persist::SetFieldText(field, "\x82\xA0z!");
    EXPECT_EQ("\x82\xA0z", persist::FieldText(field));
}

TEST(SoundSettingsTest, EachChannelGroupTakesItsVolumeAndMute) {
    SystemData record;
    record.bgmVolume = 10;
    record.bgmMute = 1;
    record.seVolume = 100;
    record.voiceVolume = 250;  // damaged: taken as the quietest level
    record.voiceMute = 0;
    const auto settings = persist::ChannelSoundSettings(record);
    // Channels 0 and 1 take the BGM volume and mute. Volume 10 gives -700 and 100 gives -7000,
    // which both fit -70 per level, and the out-of-range 250 also gives -7000.
    const int volumes[] = {-700, -700, -7000, -7000, -7000, -7000, -7000, -7000};
    const int mutes[] = {1, 1, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(volumes[i], settings[i].volume) << i;
        EXPECT_EQ(mutes[i], settings[i].mute) << i;
    }
    std::array<CSoundChannel, 8> channels;
    // ApplySoundSettings puts the same values into each channel's buffer.
    persist::ApplySoundSettings(record, channels);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(volumes[i], channels[i].buffer.Volume()) << i;
        EXPECT_EQ(mutes[i], channels[i].buffer.IsMuted()) << i;
    }
}

}  // namespace
