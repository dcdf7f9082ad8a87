/*
 * Checks LzssDecode and LzssEncode. Hand-written streams pin down how the decoder treats the ring,
 * the output size and a short stream. Round trips over varied inputs check that decoding restores
 * every byte, and size bounds check that the encoder really finds matches.
 */
#include <gtest/gtest.h>

#include <random>

#include "resource/Lzss.h"
#include "tests/resource/ResourceTestSupport.h"

namespace {

// Prefills the output with 0xCC so any zero in the result must have been written by the decoder.
// The decoder's return value, the count of bytes it produced, goes to *produced when asked.
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& stream, std::size_t size,
                                 std::size_t* produced = nullptr) {
    std::vector<std::uint8_t> out(size, 0xCC);
    const std::size_t n = LzssDecode(stream, out);
    if (produced) *produced = n;
    return out;
}

// Fixed seeds keep the "random" inputs the same on every run.
std::vector<std::uint8_t> Random(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> data(size);
    for (auto& b : data) b = static_cast<std::uint8_t>(random());
    return data;
}

TEST(LzssTest, HandWrittenStreamsDecodeAsTheRingDictates) {
    struct Case {
        const char* what;
        std::string stream;
        std::size_t size;
        std::string expected;
        std::size_t produced;
    };
    const Case cases[] = {
        {"literals",
         "\xFF"
         "abc",
         3, "abc", 3},
        {"copy from the zero-filled ring", std::string("\x00\x00\x00", 3), 3, std::string(3, '\0'),
         3},
        {"overlapping copy repeats recent bytes",
         "\x03"
         "ab\xEE\xF3",
         8, "abababab", 8},
        // "ab" lands at ring positions 4078 and 4079; a copy from 4079 repeats "b".
        {"copy at distance one",
         "\x03"
         "ab\xEF\xF0",
         5, "abbbb", 5},
        {"copy cut at the size",
         "\x01"
         "a\xEE\xFF",
         10, std::string(10, 'a'), 10},
        {"stream ending early fills zeros",
         "\x01"
         "a\xEE",
         4, std::string("a\0\0\0", 4), 1},
        {"empty stream", "", 2, std::string(2, '\0'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t produced = 0;
        EXPECT_EQ(Text(Decode(Bytes(c.stream), c.size, &produced)), c.expected);
        EXPECT_EQ(produced, c.produced);
    }
}

TEST(LzssTest, EncodedDataDecodesToTheSameBytes) {
    std::vector<std::uint8_t> twice = Random(4096, 7);
    twice.insert(twice.end(), twice.begin(), twice.end());  // matches at the full ring distance
    std::vector<std::uint8_t> runs;
    // Long runs of zeros broken by slowly changing values, mixing long and short matches.
    for (int i = 0; i < 20000; ++i)
        runs.push_back(static_cast<std::uint8_t>((i / 37) % 3 == 0 ? 0 : i / 500));
    const std::vector<std::uint8_t> inputs[] = {
        {},
        Bytes("a"),
        Bytes("abcabcabcabcabcabcabcabcabc"),
        std::vector<std::uint8_t>(100000, 0),
        Random(50000, 1),
        twice,
        runs,
        Bytes(Sjis("吾輩は猫である。名前はまだ無い。\r\n")),
    };
    for (std::size_t i = 0; i < std::size(inputs); ++i) {
        SCOPED_TRACE(i);
        const auto stream = LzssEncode(inputs[i]);
        std::size_t produced = 0;
        EXPECT_EQ(Decode(stream, inputs[i].size(), &produced), inputs[i]);
        EXPECT_EQ(produced, inputs[i].size());
        // Each literal costs a byte plus one flag bit, so the worst case is one flag byte per 8
        // literals: 8 input bytes take at most 9.
        EXPECT_LE(stream.size(), inputs[i].size() + inputs[i].size() / 8 + 1);
    }
}

TEST(LzssTest, TheEncoderFindsRealMatches) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += Sjis("【ミレイ】\r\n「今日は" + std::to_string(i % 17) +
                     "日目の訓練ですね。」<KW>\r\n");
    }
    const auto textStream = LzssEncode(Bytes(text));
    // 200 lines differ only in a number from 0 to 16, so most of each line repeats an earlier one.
    EXPECT_LT(textStream.size() * 5, text.size()) << "repeated lines shrink to under a fifth";

    std::vector<std::uint8_t> twice = Random(4000, 3);
    twice.insert(twice.end(), twice.begin(), twice.end());
    // 4000 random bytes can't shrink, so the first copy costs up to 4500 bytes. The 600-byte
    // margin allows the second copy only a small cost.
    EXPECT_LT(LzssEncode(twice).size(), 4000 * 9 / 8 + 600) << "the second copy costs little";

    EXPECT_LT(LzssEncode(std::vector<std::uint8_t>(100000, 0)).size(), 100000 * 15 / 100);
}

}  // namespace
